// The browser's start-up: one session on the page, then frames that the
// browser calls for. The page's address may name the first scene
// (?scene=3, a build index or a name) as --scene does on the desktop. The
// page reads the game's state through Module.qelState(): the state dump's
// values, the scene, the frame count and times, the controls on screen with
// their rectangles (pixels, lower-left origin) and texts, and other text lines.
// A page opened with ?replay starts no session: Module.qelReplay(text) replays
// a recording as the desktop's headless game does and returns the state dump.
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <emscripten/emscripten.h>
#include <nlohmann/json.hpp>

#include "app/ReplayRun.h"
#include "app/SceneStart.h"
#include "app/StateDump.h"
#include "engine/Platform.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/prefs.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/shared_reset.h"
#include "platform/web/PageCards.h"
#include "platform/web/PageFullscreen.h"
#include "platform/web/PageStore.h"
#include "platform/web/WebPlatform.h"

namespace {

using namespace qel;
using nlohmann::ordered_json;

// The folder page_start.js mounts on the browser's database before main() runs.
constexpr const char* kSavesFolder = "/saves";
// A replay's own preference store, in memory's file system and fresh each time.
constexpr const char* kReplayFolder = "/tmp/replay";

// A control drawn this frame, with the texts drawn for it.
struct ShownControl {
    std::string path;
    ScreenRect rect;
    std::string text;
};

struct Session {
    std::unique_ptr<platform::WebPlatform> platform;
    std::unique_ptr<Runtime> runtime;
    double last = 0.0;
    std::int64_t frames = 0;
    double step_ms = 0.0;  // running means over the last frames
    double draw_ms = 0.0;
    DrawList last_frame;  // read by the state hook
};

Session& session() {
    static Session s;
    return s;
}

int& replays() {
    static int count = 0;
    return count;
}

double mean(double average, double sample) { return average + (sample - average) * 0.05; }

std::vector<ShownControl> shown_controls(const DrawList& frame) {
    std::vector<ShownControl> controls;
    std::map<std::string, std::size_t> seen;
    for (const DrawCommand& c : frame.commands) {
        const Entity* control = c.control.get();
        if (!control) continue;
        const std::string path = control->path();
        auto [at, added] = seen.emplace(path, controls.size());
        if (added) controls.push_back({path, c.control_rect, std::string()});
        ShownControl& shown = controls[at->second];
        if (c.kind == DrawKind::Text && !c.text.empty()) shown.text += (shown.text.empty() ? "" : " ") + c.text;
    }
    return controls;
}

bool frame() {
    Session& s = session();
    Platform& platform = *s.platform;
    Runtime& runtime = *s.runtime;
    const PolledInput polled = platform.poll_input(runtime);
    const double start = platform.clock_seconds();
    runtime.step(static_cast<float>(start - s.last));
    s.last = start;
    const double stepped = platform.clock_seconds();
    frame_of(runtime, platform, s.last_frame);
    platform.present(s.last_frame);
    const double drawn = platform.clock_seconds();
    s.step_ms = mean(s.step_ms, (stepped - start) * 1000.0);
    s.draw_ms = mean(s.draw_ms, (drawn - stepped) * 1000.0);
    ++s.frames;
    if (polled.close_requested || runtime.quit_requested()) {
        // A page cannot close itself: the quit hooks run (their saves are
        // written back as every save is), the sound stops and the page says
        // goodbye, offering a fresh launch.
        runtime.quit();
        runtime.audio().set_paused(true);
        platform::page_cards::show_thanks();
        return false;
    }
    return true;
}

std::string page_state() {
    Session& s = session();
    Runtime& runtime = *s.runtime;
    ordered_json doc;
    doc["scene"] = runtime.has_scene() ? runtime.scene().name() : std::string();
    doc["frames"] = s.frames;
    doc["screen"] = {s.platform->screen_width(), s.platform->screen_height()};
    doc["pixel_density"] = s.platform->pixel_density();
    doc["paused"] = runtime.application_paused();
    const ScreenInsets& safe = runtime.input().safe_insets();
    doc["safe_insets"] = {safe.left, safe.top, safe.right, safe.bottom};
    doc["step_ms"] = s.step_ms;
    doc["draw_ms"] = s.draw_ms;
    doc["bullets"] = runtime.has_scene() ? runtime.scene().find_all_with_tag("Bullet").size() : 0;
    ordered_json controls = ordered_json::array();
    for (const ShownControl& c : shown_controls(s.last_frame))
        controls.push_back({{"path", c.path}, {"text", c.text}, {"rect", {c.rect.x, c.rect.y, c.rect.w, c.rect.h}}});
    doc["controls"] = std::move(controls);
    // Text drawn by no control (the ad overlay's, say): its top-left corner in
    // pixels from the screen's top-left corner, as the rasteriser draws it.
    ordered_json lines = ordered_json::array();
    for (const DrawCommand& c : s.last_frame.commands)
        if (c.kind == DrawKind::Text && !c.control && !c.text.empty())
            lines.push_back({{"text", c.text}, {"at", {c.at.x, c.at.y}}, {"height", c.line_height}});
    doc["lines"] = std::move(lines);
    doc["dump"] = ordered_json::parse(app::dump_state_json(runtime.prefs()));
    return doc.dump();
}

int start() {
    if (!platform::WebPlatform::page_parameter("replay").empty()) {
        log::info("replay page: waiting for Module.qelReplay");
        return 0;
    }
    paths::set_data_dir(kSavesFolder);
    Session& s = session();
    s.platform = std::make_unique<platform::WebPlatform>();
    std::string error;
    if (!s.platform->open(PlatformConfig{}, &error)) {
        log::error(error);
        platform::page_cards::failed("The game cannot start here: " + error + ".");
        return 1;
    }
    RuntimeOptions options;
    options.prefs = platform::open_page_store(kSavesFolder);
    options.audio = s.platform->open_audio();
    s.runtime = std::make_unique<Runtime>(std::move(options));
    s.runtime->input().set_screen_size(s.platform->screen_width(), s.platform->screen_height());
    s.runtime->set_url_opener([p = s.platform.get()](const std::string& url) { return p->open_url(url); });
    s.runtime->set_scene_gate(platform::page_cards::scene_files_ready);
    if (std::shared_ptr<FullscreenSwitch> fullscreen = platform::page_fullscreen())
        s.runtime->set_service<FullscreenSwitch>(std::move(fullscreen));
    if (!app::load_first_scene(*s.runtime, platform::WebPlatform::page_parameter("scene"))) {
        log::error("no scene to show");
        platform::page_cards::failed("The game's data has no scene to show.");
        return 1;
    }
    s.platform->set_state_hook(page_state);
    s.last = s.platform->clock_seconds();
    s.platform->run_frames(frame);
    return 0;
}

}  // namespace

// Module.qelReplay's work: `recording` is the page's copy of the text, freed here.
extern "C" EMSCRIPTEN_KEEPALIVE const char* qel_replay(char* recording) {
    static std::string dump;
    const std::string text = recording ? recording : "";
    std::free(recording);
    if (session().runtime) {
        log::error("a replay needs a page opened with ?replay");
        return "";
    }
    try {
        std::string folder = kReplayFolder;
        folder += "/" + std::to_string(replays()++);
        if (!paths::ensure_directory(folder)) throw std::runtime_error("cannot create " + folder);
        paths::set_data_dir(folder);
        shared_state::reset_all();
        dump = app::replayed_state(text, paths::data_file("prefs.sqlite"));
    } catch (const std::exception& e) {
        log::error(std::string("replay: ") + e.what());
        dump.clear();
    }
    return dump.c_str();
}

int main() {
    try {
        return start();
    } catch (const std::exception& e) {
        log::error(e.what());
        platform::page_cards::failed(std::string("The game cannot start: ") + e.what() + ".");
        return 1;
    }
}
