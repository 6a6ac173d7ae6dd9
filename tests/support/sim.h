#pragma once
// Test harness: a runtime with an in-memory store, silent audio and a fixed
// frame time; scenes from data or inline JSON; keys, touches and frame steps.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/entity.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/template.h"
#include "engine/services/audio/AudioSource.h"

namespace qel::test {

class Sim {
public:
    explicit Sim(float frame_time = 1.0f / 60.0f, bool load_templates = true);
    // With a given preference store (a file store reopened to act as a restart).
    explicit Sim(std::unique_ptr<PrefStore> store, float frame_time = 1.0f / 60.0f, bool load_templates = true);
    ~Sim();

    // Scene from inline JSON text (a scene document) or by name from the project.
    void load_json(const std::string& scene_json);
    void load_scene(const std::string& name);

    void step(int frames = 1);
    // Steps until the condition holds or max_frames pass; returns whether it held.
    template <class F>
    bool step_until(F&& condition, int max_frames) {
        for (int i = 0; i < max_frames; ++i) {
            if (condition()) return true;
            step();
        }
        return condition();
    }

    void hold(Key k);
    void release(Key k);
    // Held for one frame, then let go for one.
    void press(Key k);
    // Touch positions in screen fractions, lower-left origin.
    void touch_down(int id, float u, float v);
    void touch_move(int id, float u, float v);
    void touch_up(int id);
    // Down now, up after the next frame.
    void tap(float u, float v);
    void set_screen(int width, int height);

    Entity* find(const std::string& name) const;
    // Fails the test if absent.
    Entity& get(const std::string& name) const;

    Runtime& runtime() { return *runtime_; }
    Scene& scene() { return runtime_->scene(); }
    PrefStore& prefs() { return runtime_->prefs(); }
    NullAudio& audio() { return *audio_; }
    float frame_time() const { return frame_time_; }

    // Log lines seen since construction (or since clear_log()).
    const std::vector<std::string>& log_lines() const { return log_; }
    bool logged(const std::string& part) const;
    // Lines logged at error level.
    const std::vector<std::string>& errors() const { return errors_; }
    void clear_log() { log_.clear(); }
    void clear_errors() { errors_.clear(); }

private:
    float frame_time_;
    NullAudio* audio_ = nullptr;
    std::unique_ptr<Runtime> runtime_;
    std::vector<std::string> log_;
    std::vector<std::string> errors_;
    int next_tap_id_ = 1000;
    std::vector<int> taps_to_lift_;
};

}  // namespace qel::test
