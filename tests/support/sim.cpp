/*
 * Drives a Runtime frame by frame at a fixed frame time, with input, scenes and services supplied
 * by the test. Key and touch calls only change the input state; the game reacts when step runs.
 * Shared state and the log observer belong to the whole process, so Sims should live one after
 * another, not side by side.
 */
#include "support/sim.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/json_node.h"
#include "engine/core/shared_reset.h"
#include "support/FakeAdNetwork.h"
#include "support/RecordingAnalytics.h"

namespace qel::test {

Sim::Sim(float frame_time, bool load_templates) : Sim(make_memory_store(), frame_time, load_templates) {}

Sim::Sim(std::unique_ptr<PrefStore> store, float frame_time, bool load_templates) : frame_time_(frame_time) {
    // Comes first so that statics left by an earlier test do not reach the new runtime.
    shared_state::reset_all();
    RuntimeOptions options;
    auto audio = std::make_unique<NullAudio>();
    // The plain pointer is taken before ownership moves into the options.
    audio_ = audio.get();
    options.audio = std::move(audio);
    options.prefs = std::move(store);
    options.load_templates = load_templates;
    runtime_ = std::make_unique<Runtime>(std::move(options));
    // Tests drive the ads themselves and keep analytics in memory.
    runtime_->set_service<ads::AdNetwork>(std::make_shared<ads::FakeAdNetwork>());
    runtime_->set_service<analytics::Analytics>(std::make_shared<analytics::RecordingAnalytics>());
    log::set_observer([this](log::Level level, const std::string& text) {
        log_.push_back(text);
        if (level == log::Level::Error) errors_.push_back(text);
    });
}

Sim::~Sim() {
    // The observer captures this, so it must be gone before the Sim is. Messages from the
    // runtime's shutdown are therefore not recorded.
    log::set_observer({});
    runtime_.reset();
}

void Sim::load_json(const std::string& scene_json) {
    runtime_->load_scene_document(data_node(nlohmann::json::parse(scene_json)), "<fixture>");
}

void Sim::load_scene(const std::string& name) { runtime_->load_scene_now(name); }

void Sim::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        runtime_->step(frame_time_);
        // Lifts taps after the first frame that saw them: after a tap, step(3) has the finger down
        // in frame one and up in the other two.
        for (int id : taps_to_lift_) runtime_->input().touch_up(id);
        taps_to_lift_.clear();
    }
}

void Sim::hold(Key k) { runtime_->input().set_key(k, true); }
void Sim::release(Key k) { runtime_->input().set_key(k, false); }

// One frame sees the key held and the next sees it released.
void Sim::press(Key k) {
    hold(k);
    step();
    release(k);
    step();
}

// Takes shares of the screen: 0.5, 0.5 at 800x480 becomes 400, 240.
void Sim::touch_down(int id, float u, float v) {
    Input& in = runtime_->input();
    in.touch_down(id, {u * static_cast<float>(in.screen_width()), v * static_cast<float>(in.screen_height())});
}

void Sim::touch_move(int id, float u, float v) {
    Input& in = runtime_->input();
    in.touch_move(id, {u * static_cast<float>(in.screen_width()), v * static_cast<float>(in.screen_height())});
}

void Sim::touch_up(int id) { runtime_->input().touch_up(id); }

void Sim::tap(float u, float v) {
    // A fresh id per tap keeps several taps before one step apart as separate fingers.
    int id = next_tap_id_++;
    touch_down(id, u, v);
    taps_to_lift_.push_back(id);
}

void Sim::set_screen(int width, int height) { runtime_->input().set_screen_size(width, height); }

Entity* Sim::find(const std::string& name) const { return runtime_->scene().find(name); }

// Throws after recording the failure, since a reference cannot stand for a missing entity.
Entity& Sim::get(const std::string& name) const {
    Entity* e = find(name);
    if (!e) {
        ADD_FAILURE() << "no active entity named '" << name << "'";
        throw std::runtime_error("missing entity " + name);
    }
    return *e;
}

bool Sim::logged(const std::string& part) const {
    for (const auto& l : log_)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace qel::test
