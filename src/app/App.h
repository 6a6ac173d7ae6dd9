#pragma once
// Runs the game: a session (data directory, log, store, sound, runtime and
// first scene), then the frame loop in a window or headless.
#include <cstdint>
#include <string>
#include <vector>

#include "app/Options.h"
#include "platform/headless/InputScript.h"

namespace qel {
class Runtime;
}

namespace qel::platform {
class EventPump;
class OffscreenCanvas;
class Renderer;
class SdlWindow;
}  // namespace qel::platform

namespace qel::app {

// What the frame loop does besides stepping.
struct LoopConfig {
    std::optional<std::int64_t> frames;       // stop after this many frames
    std::optional<float> dt;                  // fixed frame time; else the clock
    std::vector<platform::ScriptEvent> script;  // scripted input (and screenshots, quit)
    std::string record;                       // write the applied input here at the end
    std::vector<std::string> record_header;   // comment lines at the top of the recording
    std::string final_screenshot;
    int screenshot_every = 0;
    std::string screenshot_dir;
    int width = 1280;  // screenshot size without a window
    int height = 720;
};

// The window side of a loop (all null headless); screenshots without a
// window are drawn by the offscreen canvas, or by a temporary one.
struct Frontend {
    platform::SdlWindow* window = nullptr;
    platform::EventPump* pump = nullptr;
    platform::Renderer* renderer = nullptr;
    platform::OffscreenCanvas* offscreen = nullptr;
};

struct LoopResult {
    std::int64_t frames = 0;
    std::vector<std::string> screenshots;
    bool ok = true;  // every screenshot and the recording were written
    int stop_signal = 0;  // SIGINT or SIGTERM ended the run after its frame
};

// Frame f: real input of f, then scripted events of f, then one step, then the
// screenshots of f; a quit (script, game, window or a stop signal) ends the run
// after its frame.
LoopResult run_loop(Runtime& runtime, const LoopConfig& config, const Frontend& frontend);

bool display_available();

// The whole program; returns the process exit code.
int run(Options options);

}  // namespace qel::app
