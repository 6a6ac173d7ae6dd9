#pragma once
// Runs the game: a session (data directory, log, store, sound, runtime and
// first scene), then the frame loop in a window or headless.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/Options.h"
#include "engine/core/input_script.h"

namespace qel {
class Platform;
class Runtime;
}  // namespace qel

namespace qel::app {

// What the frame loop does besides stepping.
struct LoopConfig {
    std::optional<std::int64_t> frames;       // stop after this many frames
    std::optional<float> dt;                  // fixed frame time; else the clock
    std::vector<ScriptEvent> script;          // scripted input (and screenshots, quit)
    std::string record;                       // write the applied input here at the end
    std::vector<std::string> record_header;   // comment lines at the top of the recording
    std::string final_screenshot;
    int screenshot_every = 0;
    std::string screenshot_dir;
};

struct LoopResult {
    std::int64_t frames = 0;
    std::vector<std::string> screenshots;
    bool ok = true;  // every screenshot and the recording were written
    int stop_signal = 0;  // SIGINT, SIGTERM or SIGHUP ended the run after its frame
};

// Frame f: real input of f, then scripted events of f, then one step, then the
// screenshots of f; a quit (script, game, window or a stop signal) ends the run
// after its frame. Everything the loop needs from outside goes through the platform.
LoopResult run_loop(Runtime& runtime, const LoopConfig& config, Platform& platform);

bool display_available();
// Writes out what the standard output holds; the reason when any of it was
// lost (a full disk, a reader that went away), else empty.
std::string flush_standard_output();

// The whole program; returns the process exit code.
int run(Options options);

}  // namespace qel::app
