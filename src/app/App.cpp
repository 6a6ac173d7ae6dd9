/*
 * Carries one run of the game from its options to an exit code. run prepares the data directory,
 * log and script, opens a backend, builds a runtime on it and hands both to run_loop, whose
 * settings loop_config has drawn from the options. Each pass of the loop takes real input, then
 * scripted input, steps once and then draws, so scripted events reach the same frame in a replay.
 * A failed picture or recording does not stop the frames; it is kept in LoopResult, and run turns
 * it into the exit code.
 */
#include "app/App.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cerrno>
#include <filesystem>
#include <memory>

#include "app/SceneStart.h"
#include "app/StateDump.h"
#include "app/StopSignals.h"
#include "engine/Platform.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/services/audio/AudioSource.h"
#include "engine/core/prefs.h"
#include "engine/services/prefs/SqlitePrefs.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/sdl/SdlPlatform.h"
#include "state/SharedState.h"

namespace qel::app {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kDemoFrames = 300;
// The least time a shown frame takes: after 4 ms of work the loop asks for 11 ms of sleep. It lies
// under the 16.7 ms of a 60 Hz refresh, so the sleep alone does not miss one.
constexpr double kMinFrameSeconds = 0.015;

// A headless run without a frame time gets 1/60 s, so its steps do not depend on the machine's
// speed; a windowed one leaves dt empty and follows the clock.
LoopConfig loop_config(const Options& options) {
    LoopConfig loop;
    loop.frames = options.frames;
    loop.dt = options.dt;
    if (options.headless && !loop.dt) loop.dt = 1.0f / 60.0f;
    loop.record = options.record;
    char dt_text[32];
    // Nine significant digits bring a float back exactly: 1/60 is written as 0.0166666675, and a
    // replay given that text steps by the same value.
    std::snprintf(dt_text, sizeof dt_text, "%.9g", loop.dt ? *loop.dt : 1.0f / 60.0f);
    std::string scene = options.scene.empty() ? "0" : options.scene;
    loop.record_header = {
        "same state needs the same scene, screen size, seed and frame time:",
        "--scene " + scene + " --window " + std::to_string(options.window_width) + "x" +
            std::to_string(options.window_height) + " --seed " + std::to_string(options.seed.value_or(1)) +
            (options.headless && options.dpi ? " --dpi " + std::to_string(static_cast<int>(*options.dpi)) : std::string()) +
            (loop.dt ? std::string(" --dt ") + dt_text : std::string(" (real-time frames; use --dt to fix them)"))};
    loop.final_screenshot = options.screenshot;
    loop.screenshot_every = options.screenshot_every;
    loop.screenshot_dir = options.screenshot_dir;
    return loop;
}

}  // namespace

// errno is cleared first so that a reason found afterwards belongs to this flush. ferror also
// catches an earlier write that failed; the flush may then succeed with errno still 0, which gives
// the plain "write error".
std::string flush_standard_output() {
    errno = 0;
    const bool written = std::fflush(stdout) == 0 && !std::ferror(stdout);
    const int why = errno;
    if (written) return {};
    // Reported once: the stream is usable again for whatever follows.
    std::clearerr(stdout);
    return why ? std::strerror(why) : "write error";
}

// A variable that is set but empty counts as no display.
bool display_available() {
    auto set = [](const char* v) {
        const char* s = std::getenv(v);
        return s != nullptr && *s != '\0';
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

LoopResult run_loop(Runtime& runtime, const LoopConfig& config, Platform& platform) {
    LoopResult result;
    ScriptPlayer player(config.script);
    ScriptRecorder recorder;
    recorder.set_header(config.record_header);
    // Tried once before the first frame; on failure the run goes on, but is reported as not ok.
    if (!config.screenshot_dir.empty() && config.screenshot_every > 0 && !paths::ensure_directory(config.screenshot_dir)) {
        log::error("cannot create screenshot folder " + config.screenshot_dir);
        result.ok = false;
    }
    auto shot = [&](const std::string& path) {
        if (platform.save_screenshot(frame_of(runtime, platform), path)) {
            result.screenshots.push_back(path);
        } else {
            result.ok = false;
        }
    };
    double last = platform.clock_seconds();
    bool quit = false;
    DrawList shown;  // kept across frames, so a frame reuses the last one's storage
    for (std::int64_t frame = 0; !quit; ++frame) {
        if (config.frames && frame >= *config.frames) break;
        double frame_start = platform.clock_seconds();
        PolledInput polled = platform.poll_input(runtime);
        // A close leaves before the step, so this frame is not counted and its polled events are
        // not recorded: closing during frame 10 leaves result.frames at 10, for frames 0 to 9.
        if (polled.close_requested) {
            runtime.quit();
            break;
        }
        for (ScriptEvent& e : polled.events) {
            e.frame = frame;
            if (!config.record.empty()) recorder.record(e);
        }
        std::vector<std::string> shots;
        // Pictures wait in shots until the step is done, and a quit lets the frame finish. Neither
        // is recorded here; the recording gets its own quit after the loop.
        for (ScriptEvent& e : player.events_for(frame)) {
            if (e.action == ScriptAction::Screenshot) {
                shots.push_back(e.file);
            } else if (e.action == ScriptAction::Quit) {
                quit = true;
            } else {
                e.frame = frame;
                apply_event(e, runtime.input());
                if (!config.record.empty()) recorder.record(e);
            }
        }
        float dt;
        if (config.dt) {
            dt = *config.dt;
        } else {
            // Measured from the same point of the previous frame, so drawing and sleeping count
            // towards the next step's time.
            double now = platform.clock_seconds();
            dt = static_cast<float>(now - last);
            last = now;
        }
        runtime.step(dt);
        result.frames = frame + 1;
        if (platform.shows_frames()) {
            frame_of(runtime, platform, shown);
            platform.present(shown);
            // Without vsync the loop would spin; hold it near 60 frames a second.
            platform.sleep_seconds(kMinFrameSeconds - (platform.clock_seconds() - frame_start));
        }
        for (const std::string& f : shots) shot(f);
        // Counts frames from one but names them from zero: with screenshot_every at 10, the first
        // picture is frame_000009.png.
        if (config.screenshot_every > 0 && (frame + 1) % config.screenshot_every == 0) {
            char name[32];
            std::snprintf(name, sizeof name, "frame_%06lld.png", static_cast<long long>(frame));
            shot((fs::path(config.screenshot_dir) / name).string());
        }
        if (runtime.quit_requested()) quit = true;
        if (int signal = StopSignals::received()) {
            result.stop_signal = signal;
            quit = true;
        }
    }
    if (!config.final_screenshot.empty()) shot(config.final_screenshot);
    if (!config.record.empty()) {
        // After 10 frames the quit goes on frame 9, so a replay also steps 10 times. With no
        // frames there is no last one to put it on.
        if (result.frames > 0) {
            // Ends the replay on the same frame as this run.
            ScriptEvent end;
            end.frame = result.frames - 1;
            end.action = ScriptAction::Quit;
            recorder.record(end);
        }
        const std::string problem = recorder.save(config.record);
        if (!problem.empty()) {
            log::error("recording: " + problem);
            result.ok = false;
        }
    }
    return result;
}

// Returns 2 for an input script that cannot be loaded, 1 for other failures, and 128 plus the
// number for a stop signal.
int run(Options options) {
    if (options.help) {
        std::fputs(usage_text(), stdout);
        return 0;
    }
    bool demo = false;
    if (!options.headless && !display_available()) {
        demo = true;
        options.headless = true;
    }
    StopSignals stop_signals;
    std::string data_dir = paths::resolve_data_dir(options.data_dir);
    if (!paths::ensure_directory(data_dir)) {
        log::error("cannot create the data directory " + data_dir);
        return 1;
    }
    // Must precede the data_file calls below, which place the log, demo picture and preferences in
    // this directory.
    paths::set_data_dir(data_dir);
    log::open_file(paths::data_file("qelvarin.log"));
    if (demo) {
        log::info("no display: running a short headless demo");
        if (options.screenshot.empty()) options.screenshot = paths::data_file("demo.png");
    }

    LoopConfig loop = loop_config(options);
    if (!options.input_script.empty()) {
        try {
            loop.script = load_input_script(options.input_script);
        } catch (const std::exception& e) {
            log::error(e.what());
            return 2;
        }
    }
    // A headless run ends at the script's quit, else after a fixed number of frames.
    bool script_quits = std::any_of(loop.script.begin(), loop.script.end(),
                                    [](const ScriptEvent& e) { return e.action == ScriptAction::Quit; });
    // The default of 300 frames gives way to a script that quits, so a quit on frame 900 is still
    // reached.
    if (options.headless && !loop.frames && !script_quits) loop.frames = kDemoFrames;

    std::unique_ptr<Platform> backend;
    if (options.headless)
        backend = std::make_unique<platform::HeadlessPlatform>();
    else
        backend = std::make_unique<platform::SdlPlatform>();
    PlatformConfig pc;
    pc.width = options.window_width;
    pc.height = options.window_height;
    pc.fullscreen = options.fullscreen;
    std::string error;
    if (!backend->open(pc, &error)) {
        log::error(error);
        return 1;
    }

    RuntimeOptions ro;
    ro.prefs = open_run_store(paths::data_file("prefs.sqlite"));
    ro.audio = backend->open_audio();
    ro.seed = options.seed.value_or(1);
    int exit_code = 0;
    {
        // The block destroys the runtime before the backend closes; the runtime uses the backend's
        // audio and its URL opener holds a plain pointer to it.
        Runtime runtime(std::move(ro));
        runtime.input().set_screen_size(backend->screen_width(), backend->screen_height());
        // A window reports its screen's density itself; headless, it is what a phone's would be.
        if (options.headless && options.dpi) runtime.input().set_screen_dpi(*options.dpi);
        runtime.set_url_opener([p = backend.get()](const std::string& url) { return p->open_url(url); });
        // Set before the first scene loads, so the scene already starts with the chosen value.
        if (options.gun) PlayerShootingShared::GUN = *options.gun;
        if (!load_first_scene(runtime, options.scene)) {
            log::error("no scene to show");
            exit_code = 1;
        } else {
            LoopResult r = run_loop(runtime, loop, *backend);
            if (!r.ok) exit_code = 1;
            log::info("ran " + std::to_string(r.frames) + " frames" +
                      (runtime.has_scene() ? " of '" + runtime.scene().name() + "'" : std::string()));
            for (const std::string& s : r.screenshots) std::printf("screenshot: %s\n", s.c_str());
            // A reader of a pipe learns of the pictures now, not when the process has wound down.
            if (const std::string problem = flush_standard_output(); !problem.empty()) {
                log::error("cannot write the standard output: " + problem);
                exit_code = 1;
            }
            // Comes before the dump, so preferences stored while quitting are included. After a
            // window close this is the second call, as the loop has already made one.
            runtime.quit();
            if (!options.dump_state.empty()) {
                const std::string problem = write_state_dump(options.dump_state, runtime.prefs());
                if (!problem.empty()) {
                    log::error("state dump: " + problem);
                    exit_code = 1;
                }
            }
            // Replaces an earlier 1, by the shell's convention: SIGINT (2) gives 130 and SIGTERM
            // (15) gives 143.
            if (r.stop_signal) {
                log::info("stopped by signal " + std::to_string(r.stop_signal));
                exit_code = 128 + r.stop_signal;
            }
        }
    }
    backend->close();
    log::close_file();
    return exit_code;
}

}  // namespace qel::app
