/*
 * Keeps track of the current runtime, loads and unloads its scene, and drives it one frame at a
 * time. step() moves the clock first, then runs the scene's phases, the frame systems, the scene's
 * removals and last a requested load, so a request made by game code swaps the scene only after
 * the old one's phases have ended. The free functions that look up the scene, input or preferences
 * go through the current runtime, so one must exist, and those that read the scene need one
 * loaded.
 */
#include "engine/core/runtime.h"

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/hidden_chars.h"
#include "engine/core/json_node.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/physics/physics.h"
#include "engine/core/prefs.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"
#include "engine/core/template.h"
#include "engine/core/time.h"
#include "engine/core/time_state.h"

namespace qel {
namespace {
// Head of a chain that runs through previous_ from the newest living runtime to the oldest.
Runtime* g_runtime = nullptr;
}

// previous_ takes the old head before the body replaces it. The body makes this runtime current
// first, so anything called while the project and templates load finds this one through get(). The
// effects stream is seeded with the inverted bits, so the two streams get different seeds: seed 1
// gives 0xFFFFFFFFFFFFFFFE for effects.
Runtime::Runtime(RuntimeOptions options)
    : previous_(g_runtime),
      time_(std::make_unique<time::detail::TimeState>()),
      game_random_(options.seed),
      effects_random_(~options.seed),
      templates_(std::make_unique<TemplateLibrary>()) {
    g_runtime = this;
    prefs_ = options.prefs ? std::move(options.prefs) : make_memory_store();
    audio_ = options.audio ? std::move(options.audio) : std::make_unique<NullAudio>();
    std::string project_file =
        options.project_file.empty() ? paths::asset_path("project.json") : options.project_file;
    if (std::filesystem::exists(project_file)) project_ = Project::load(project_file);
    if (options.load_templates) templates_->load_folder(paths::asset_path("templates"));
}

// The scene goes first, while the members its components may use still exist. With A, B and C made
// in that order, dropping B leaves C current and points C's previous_ at A, so dropping C later
// makes A current.
Runtime::~Runtime() {
    unload_scene();
    if (g_runtime == this) {
        g_runtime = previous_;
        return;
    }
    // Dropped out of order: the one made after this one falls back past it.
    for (Runtime* r = g_runtime; r; r = r->previous_)
        if (r->previous_ == this) r->previous_ = previous_;
}

Runtime& Runtime::get() {
    if (!g_runtime) throw std::logic_error("no runtime");
    return *g_runtime;
}

bool Runtime::exists() { return g_runtime != nullptr; }

void Runtime::set_project(Project project) { project_ = std::move(project); }

void Runtime::set_audio(std::unique_ptr<AudioBackend> audio) {
    audio_ = audio ? std::move(audio) : std::make_unique<NullAudio>();
}

void Runtime::unload_scene() {
    if (!scene_) return;
    // reset() clears the pointer before it deletes the scene, so has_scene() is already false
    // while the detach hooks run.
    scene_.reset();
    // Walks a copy, because a system may add or remove systems from inside its callback. One
    // removed during the walk is still called, so it must outlive the loop.
    for (FrameSystem* s : std::vector<FrameSystem*>(systems_)) s->on_scene_unloaded();
}

// Skips the scene gate and lets a build error reach the caller, whereas step() asks the gate first
// and logs the error.
void Runtime::load_scene_now(int build_index) { do_load(build_index); }
void Runtime::load_scene_now(const std::string& name) { do_load(name); }

void Runtime::load_scene_document(const DataNode& node, const std::string& file) {
    const nlohmann::json& document = json_of(node);
    unload_scene();
    std::string name = document.is_object() && document.contains("name") && document["name"].is_string()
                           ? document["name"].get<std::string>()
                           : file;
    // A document whose name the project does not list gets build index -1.
    int index = project_.index_of(name).value_or(-1);
    scene_ = std::make_unique<Scene>(*this, name, index);
    try {
        build_scene(*scene_, document, file);
    } catch (...) {
        scene_.reset();  // never leave a half-built scene behind
        throw;
    }
    scene_->physics().forget_moves();
}

// The index or name is checked before anything is unloaded, so a wrong one is logged and the
// running scene stays.
void Runtime::do_load(const std::variant<int, std::string>& which) {
    const SceneEntry* entry = nullptr;
    int index = -1;
    if (std::holds_alternative<int>(which)) {
        index = std::get<int>(which);
        if (index < 0 || index >= static_cast<int>(project_.build_list().size())) {
            log::error("no scene at build index " + std::to_string(index));
            return;
        }
        entry = &project_.build_list()[static_cast<std::size_t>(index)];
    } else {
        const std::string& name = std::get<std::string>(which);
        entry = project_.find_scene(name);
        if (!entry) {
            log::error("no scene named '" + name + "' in the project");
            return;
        }
        index = project_.index_of(name).value_or(-1);
    }
    // entry points into project_. Unloading runs hooks that could call set_project, so the entry
    // is copied before they get the chance.
    SceneEntry chosen = *entry;
    unload_scene();
    scene_ = std::make_unique<Scene>(*this, chosen.name, index);
    // The old scene is already gone here, so a failed build leaves the runtime without any scene.
    try {
        build_scene_file(*scene_, chosen.file);
    } catch (...) {
        scene_.reset();  // never leave a half-built scene behind
        throw;
    }
    scene_->physics().forget_moves();
    log::info("scene '" + chosen.name + "' loaded");
}

// Holds one request at a time: a later one in the same frame replaces the earlier.
void Runtime::request_scene(int build_index) { pending_load_ = build_index; }
void Runtime::request_scene(const std::string& name) { pending_load_ = name; }

void Runtime::step(float real_dt) {
    auto& ts = *time_;
    // With the arguments in this order a NaN also becomes 0, since the comparison with it is
    // false.
    real_dt = std::max(0.0f, real_dt);
    ts.frame += 1;
    ts.unscaled_delta = real_dt;
    ts.unscaled_now += real_dt;
    // A paused frame still counts and still adds unscaled time, but game time stands still, no
    // removals run, and a requested load waits until the pause ends.
    if (app_paused_) {
        ts.delta = 0.0f;
        for (FrameSystem* s : std::vector<FrameSystem*>(systems_))
            if (s->runs_while_paused()) s->advance(0.0f, real_dt);
        input_.end_frame();
        return;
    }
    // The cap is applied before the scale and bounds how many physics steps a long stall can owe.
    // The unscaled delta is not capped.
    ts.delta = std::min(real_dt, time::kMaxFrameDelta) * ts.scale;
    ts.now += ts.delta;
    if (scene_) {
        Scene& s = *scene_;
        s.run_pending_starts();
        physics_debt_ += ts.delta;
        // Game time owes physics steps; at time scale 0 nothing is owed.
        const double step_size = time::kFixedStep;
        // Time left over carries to the next frame: were the step 0.02, a frame of 0.05 would run
        // two steps and keep 0.01. The small tolerance lets a debt that rounding left just under
        // one step still count, so the debt can end slightly below zero.
        while (physics_debt_ + 1e-6 >= step_size) {
            ts.in_physics = true;
            s.physics_step();
            ts.in_physics = false;
            physics_debt_ -= step_size;
        }
        // Runs again so that behaviours spawned during the physics steps are started before this
        // frame's ticks, which skip any that are not.
        s.run_pending_starts();
        for (FrameSystem* sys : std::vector<FrameSystem*>(systems_)) sys->before_ticks();
        s.frame_ticks();
        s.resume_routines();
        s.late_ticks();
        s.runtime_ticks(ts.delta, real_dt);
        s.gui_pass();
        // Contacts along this frame's paths arrive before the next frame's ticks, however many steps it has.
        s.sweep_moved_triggers();
    }
    for (FrameSystem* sys : std::vector<FrameSystem*>(systems_)) sys->advance(ts.delta, real_dt);
    // Reads scene_ again instead of reusing the reference above, as a system's advance could have
    // changed it.
    if (scene_) scene_->end_of_frame();
    input_.end_frame();
    if (pending_load_ && scene_files_ready(*pending_load_)) {
        // Copied and cleared before loading, so a request made while the new scene is being built
        // is kept for a later frame. The old scene's physics debt is dropped with it.
        auto which = *pending_load_;
        pending_load_.reset();
        physics_debt_ = 0.0;
        try {
            do_load(which);
        } catch (const std::exception& e) {
            log::error(std::string("scene load failed: ") + e.what());
        }
    }
}

bool Runtime::scene_files_ready(const std::variant<int, std::string>& which) const {
    if (!scene_gate_) return true;
    const SceneEntry* entry = nullptr;
    if (const int* index = std::get_if<int>(&which)) {
        if (*index >= 0 && *index < static_cast<int>(project_.build_list().size()))
            entry = &project_.build_list()[static_cast<std::size_t>(*index)];
    } else {
        entry = project_.find_scene(std::get<std::string>(which));
    }
    // A scene the project lacks is refused by the load itself, with its reason.
    return !entry || scene_gate_(entry->file);
}

void Runtime::quit() {
    if (quit_requested_) return;
    // Set before the broadcast, so an on_quit handler that calls quit() again returns at once and
    // the hook is not sent twice.
    quit_requested_ = true;
    if (scene_) scene_->broadcast_quit();
}

void Runtime::set_application_paused(bool paused) {
    if (paused == app_paused_) return;
    app_paused_ = paused;
    if (scene_) scene_->broadcast_pause(paused);
}

void Runtime::add_system(FrameSystem* system) {
    // Systems run in the order they were added, and adding one twice has no effect. The list does
    // not own them, so a system must be removed before it is destroyed.
    if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
}

void Runtime::remove_system(FrameSystem* system) { std::erase(systems_, system); }

bool url_allowed(const std::string& url) {
    // Matches at position 0 only and minds case, so a scheme in capitals is refused.
    auto starts = [&](const char* p) { return url.rfind(p, 0) == 0; };
    bool scheme_ok = starts("http://") || starts("https://") || starts("market://");
    bool clean = url.find_first_of(" \"'<>`") == std::string::npos && !has_hidden_char(url);
    return scheme_ok && clean && url.size() < 2048;
}

bool Runtime::open_url(const std::string& url) {
    if (!url_allowed(url)) {
        log::warn("refused to open an address that is not http, https or market");
        return false;
    }
    if (!url_opener_) {
        log::info("open address (no platform to open it): " + url);
        return false;
    }
    return url_opener_(url);
}

AudioClip Runtime::find_clip(const std::string& name) const {
    namespace fs = std::filesystem;
    for (const char* ext : {"", ".wav", ".ogg"}) {
        std::string rel = "sounds/" + name + ext;
        std::string p = paths::asset_path(rel);
        if (!name.empty() && name.find("..") == std::string::npos && fs::is_regular_file(p)) return {name, p};
    }
    return {};
}

TextureRef Runtime::find_texture(const std::string& name) const {
    namespace fs = std::filesystem;
    for (const char* ext : {"", ".png", ".gif"}) {
        std::string p = paths::asset_path("textures/" + name + ext);
        if (!name.empty() && name.find("..") == std::string::npos && fs::is_regular_file(p)) return {name, p};
    }
    return {};
}

Scene& scene() { return Runtime::get().scene(); }
PrefStore& prefs() { return Runtime::get().prefs(); }
Input& input() { return Runtime::get().input(); }
Entity* find(const std::string& name) { return scene().find(name); }
Entity* find_with_tag(const std::string& tag) { return scene().find_with_tag(tag); }
Entity* find_with_tag(TagId tag) { return scene().find_with_tag(tag); }
std::vector<Entity*> find_all_with_tag(const std::string& tag) { return scene().find_all_with_tag(tag); }
// Goes through the entity's own scene, not through the current runtime.
void destroy(Entity& entity, float delay) { entity.scene().destroy(entity, delay); }

Entity* spawn(const TemplateRef& source, Vec3 position, float rotation) {
    if (!source.target) {
        log::warn("spawn of an empty template reference");
        return nullptr;
    }
    return &scene().spawn(*source.target, position, rotation);
}

void load_scene(int build_index) { Runtime::get().request_scene(build_index); }
void load_scene(const std::string& name) { Runtime::get().request_scene(name); }
const std::string& active_scene_name() { return scene().name(); }
int active_scene_index() { return scene().build_index(); }
void quit_application() { Runtime::get().quit(); }

}  // namespace qel
