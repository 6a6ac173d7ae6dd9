/*
 * Rebuilds a run from the recording's text alone. The text is read twice: header_options() takes
 * the settings from the header comment, and parse_input_script() takes the events. A runtime then
 * steps through the frames with the same dt each time, and the dump is made from its store and the
 * process-wide shared values. Those shared values are not reset here; the page does that before
 * each call.
 */
#include "app/ReplayRun.h"

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "app/Options.h"
#include "app/SceneStart.h"
#include "app/StateDump.h"
#include "engine/core/input_script.h"
#include "engine/core/runtime.h"
#include "engine/services/prefs/SqlitePrefs.h"
#include "state/SharedState.h"

namespace qel::app {
namespace {

constexpr const char* kHeader = "# --scene ";
// A headless run whose script never quits ends here, as on the desktop.
constexpr std::int64_t kFramesWithoutQuit = 300;

// The options of the header line, parsed as the game's command line parses them.
Options header_options(const std::string& recording) {
    std::istringstream lines(recording);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(kHeader, 0) != 0) continue;
        // Dropping the first two characters, "# ", leaves words such as "--scene 3 --dt 0.02".
        std::istringstream words(line.substr(2));
        std::vector<std::string> args;
        for (std::string w; words >> w;) args.push_back(w);
        Options o = parse_options(args);
        o.headless = true;
        if (!o.dt) throw std::runtime_error("the recording's header line has no fixed frame time (--dt)");
        return o;
    }
    throw std::runtime_error("the recording has no '# --scene ...' header line");
}

}  // namespace

std::string replayed_state(const std::string& recording, const std::string& prefs_file) {
    const Options options = header_options(recording);
    std::vector<ScriptEvent> events = parse_input_script(recording);
    // Worked out before the events are moved into the player.
    const bool quits = std::any_of(events.begin(), events.end(), [](const ScriptEvent& e) { return e.action == ScriptAction::Quit; });
    const std::int64_t frames = options.frames.value_or(quits ? kMaxFrames : kFramesWithoutQuit);
    ScriptPlayer player(std::move(events));
    RuntimeOptions ro;
    ro.prefs = open_run_store(prefs_file);
    ro.seed = options.seed.value_or(1);
    Runtime runtime(std::move(ro));
    runtime.input().set_screen_size(options.window_width, options.window_height);
    if (options.dpi) runtime.input().set_screen_dpi(*options.dpi);
    if (options.gun) PlayerShootingShared::GUN = *options.gun;
    if (!load_first_scene(runtime, options.scene)) throw std::runtime_error("no scene '" + options.scene + "' to replay");
    bool quit = false;
    for (std::int64_t frame = 0; !quit && frame < frames; ++frame) {
        for (ScriptEvent& e : player.events_for(frame)) {
            // Quit does not break out: the frame's other events still apply and the frame is
            // stepped before the loop ends.
            if (e.action == ScriptAction::Quit) quit = true;
            else if (e.action != ScriptAction::Screenshot) apply_event(e, runtime.input());
        }
        runtime.step(*options.dt);
        if (runtime.quit_requested()) quit = true;
    }
    // The quit hooks may still save, so they run before the store is read.
    runtime.quit();
    return dump_state_json(runtime.prefs());
}

}  // namespace qel::app
