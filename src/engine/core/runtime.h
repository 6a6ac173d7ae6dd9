#pragma once
// The runtime: one per process (tests make and drop their own). It owns the
// project, the preference store, input, audio, templates, services, the clock,
// the random streams and the active scene, and runs one frame per step().
//
// The game's free calls (`scene()`, `time::delta()`, `random::range()`) reach
// the current runtime: the one made last that still lives; dropping it makes
// the one before current again. What stays process-wide, and why:
// - the behaviour types (`types::`) and the scene formats, filled by static
//   registration before any runtime exists;
// - the entity handle table (`handles::`), so a handle kept past its runtime
//   (a shared value) resolves to nothing rather than to another runtime's entity;
// - the log (`log::`), which writes to the process's standard error and one file,
//   and is written before the first runtime and after the last;
// - the game's shared values, reset by `shared_state::reset_all()`.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/audio_backend.h"
#include "engine/core/data_node.h"
#include "engine/core/input.h"
#include "engine/core/math.h"
#include "engine/core/prefs.h"
#include "engine/core/project.h"
#include "engine/core/random.h"
#include "engine/core/tag.h"

namespace qel {

class Entity;
class Scene;
class TemplateLibrary;
namespace time::detail {
struct TimeState;
}

// Per-frame work of the runtime itself (tweens, camera shake, overlays).
class FrameSystem {
public:
    virtual ~FrameSystem() = default;
    virtual void advance(float dt, float unscaled_dt) = 0;
    // Before the behaviours' frame ticks (UI touch routing).
    virtual void before_ticks() {}
    // Runs even while the application is paused (a full-screen ad overlay).
    virtual bool runs_while_paused() const { return false; }
    virtual void on_scene_unloaded() {}
};

struct RuntimeOptions {
    std::string project_file;  // default: project.json in the assets folder
    std::unique_ptr<PrefStore> prefs;  // default: in-memory
    std::unique_ptr<AudioBackend> audio;  // default: NullAudio
    std::uint64_t seed = 1;
    bool load_templates = true;
};

class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& get();
    static bool exists();

    const Project& project() const { return project_; }
    void set_project(Project project);
    PrefStore& prefs() { return *prefs_; }
    Input& input() { return input_; }
    AudioBackend& audio() { return *audio_; }
    void set_audio(std::unique_ptr<AudioBackend> audio);
    TemplateLibrary& templates() { return *templates_; }

    bool has_scene() const { return scene_ != nullptr; }
    Scene& scene() { return *scene_; }
    // Loads at once (start-up, tests). Throws LoadError for bad data.
    void load_scene_now(int build_index);
    void load_scene_now(const std::string& name);
    // Loads an inline scene document (tests, tools).
    void load_scene_document(const DataNode& document, const std::string& file = "<inline>");
    // Requests take effect at the end of the frame.
    void request_scene(int build_index);
    void request_scene(const std::string& name);
    // Asked at the end of a frame with a requested scene's file: false keeps
    // the request for a later frame (a platform still fetching the files).
    void set_scene_gate(std::function<bool(const std::string& file)> gate) { scene_gate_ = std::move(gate); }

    // One frame: starts, fixed physics steps, ticks, routines, removals, load.
    void step(float real_dt);

    void quit();
    bool quit_requested() const { return quit_requested_; }
    // Application pause (focus lost, full-screen ad): behaviours hear on_pause
    // and no game ticks run until it ends.
    void set_application_paused(bool paused);
    bool application_paused() const { return app_paused_; }
    // Whether the game keeps running while its window is in the background;
    // a platform pauses on focus loss only when this is off.
    void set_run_in_background(bool run) { run_in_background_ = run; }
    bool run_in_background() const { return run_in_background_; }

    void add_system(FrameSystem* system);
    void remove_system(FrameSystem* system);

    template <class T>
    T* service() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    template <class T>
    T& set_service(std::shared_ptr<T> s) {
        T& ref = *s;
        services_[std::type_index(typeid(T))] = std::move(s);
        return ref;
    }

    // Opens a web address through the platform; only http, https and market
    // addresses are passed on. Returns whether it was handed over.
    bool open_url(const std::string& url);
    void set_url_opener(std::function<bool(const std::string&)> opener) { url_opener_ = std::move(opener); }

    AudioClip find_clip(const std::string& name) const;
    TextureRef find_texture(const std::string& name) const;

    // Read through engine/core/time.h and engine/core/random.h.
    time::detail::TimeState& time_state() { return *time_; }
    random::Stream& game_random() { return game_random_; }
    random::Stream& effects_random() { return effects_random_; }

private:
    void do_load(const std::variant<int, std::string>& which);
    bool scene_files_ready(const std::variant<int, std::string>& which) const;
    void unload_scene();

    Runtime* previous_ = nullptr;  // current again when this one goes
    std::unique_ptr<time::detail::TimeState> time_;
    random::Stream game_random_;
    random::Stream effects_random_;
    Project project_;
    std::unique_ptr<PrefStore> prefs_;
    std::unique_ptr<AudioBackend> audio_;
    Input input_;
    std::unique_ptr<TemplateLibrary> templates_;
    std::unique_ptr<Scene> scene_;
    std::optional<std::variant<int, std::string>> pending_load_;
    std::vector<FrameSystem*> systems_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
    std::function<bool(const std::string&)> url_opener_;
    std::function<bool(const std::string&)> scene_gate_;
    double physics_debt_ = 0.0;
    bool quit_requested_ = false;
    bool app_paused_ = false;
    bool run_in_background_ = false;
};

// The calls game code makes, on the active scene of the runtime.
Scene& scene();
PrefStore& prefs();
Input& input();
Entity* find(const std::string& name);
Entity* find_with_tag(const std::string& tag);
Entity* find_with_tag(TagId tag);
std::vector<Entity*> find_all_with_tag(const std::string& tag);
void destroy(Entity& entity, float delay = 0.0f);
// Clones the template at a position and rotation (degrees). Null for an empty reference.
Entity* spawn(const TemplateRef& source, Vec3 position, float rotation);
void load_scene(int build_index);
void load_scene(const std::string& name);
const std::string& active_scene_name();
int active_scene_index();
void quit_application();

bool url_allowed(const std::string& url);

}  // namespace qel
