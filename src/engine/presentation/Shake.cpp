/*
 * Keeps the running shakes in one system that the Runtime holds as a service, and turns them into
 * an offset on request. shake_once() and the influence setters create that system on first use;
 * the readers and clear() only look it up, and fall back to a default or do nothing. Each
 * advance() ages the shakes and drops the ended ones, while sum() computes from the stored state
 * without changing it, so position and rotation can be read repeatedly between two advances with
 * the same result.
 */
#include "engine/presentation/Shake.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/time.h"

namespace qel::shake {

float noise(float x, int seed) {
    auto lattice = [seed](std::int64_t i) {
        // Integer hash of the lattice point: a repeatable value in [-1, 1].
        std::uint64_t h = static_cast<std::uint64_t>(i) * 0x9E3779B97F4A7C15ull ^
                          (static_cast<std::uint64_t>(seed) + 0x632BE59BD9B4E019ull) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
        h *= 0x94D049BB133111EBull;
        h ^= h >> 29;
        // The top 24 bits fit a float exactly; divided by 2^23 they span 0 to just under 2, so the
        // value runs from -1 to just under 1.
        return static_cast<float>(h >> 40) / static_cast<float>(1ull << 23) - 1.0f;
    };
    // Floor rather than a plain cast keeps f from going negative below zero: x = -0.25 gives
    // lattice point -1 and f = 0.75.
    float fl = std::floor(x);
    auto i = static_cast<std::int64_t>(fl);
    float f = x - fl;
    float s = f * f * f * (f * (f * 6.0f - 15.0f) + 10.0f);  // smootherstep: no kinks at lattice points
    float a = lattice(i);
    float b = lattice(i + 1);
    return a + (b - a) * s;
}

namespace {

struct Instance {
    float magnitude = 0.0f;
    float roughness = 0.0f;
    float fade_in = 0.0f;
    float fade_out = 0.0f;
    float age = 0.0f;
    float tick = 0.0f;  // noise position
    int seed = 0;
    // Strength at the current age. With fade_in 0.1 and fade_out 0.4, age 0.05 gives 0.5 on the
    // way up, and age 0.3 gives 1 - 0.2 / 0.4 = 0.5 on the way down.
    float fade() const {
        if (age < fade_in) return fade_in > 0.0f ? age / fade_in : 1.0f;
        float out = age - fade_in;
        if (fade_out <= 0.0f) return 0.0f;
        return std::max(0.0f, 1.0f - out / fade_out);
    }
    bool done() const { return age >= fade_in + fade_out; }
};

class ShakeSystem : public FrameSystem {
public:
    static ShakeSystem* find() { return Runtime::exists() ? Runtime::get().service<ShakeSystem>() : nullptr; }
    static ShakeSystem& get() {
        if (ShakeSystem* s = find()) return *s;
        Runtime& rt = Runtime::get();
        ShakeSystem& s = rt.set_service(std::make_shared<ShakeSystem>());
        rt.add_system(&s);
        return s;
    }

    void add(float magnitude, float roughness, float fade_in, float fade_out) {
        // A stopped game shows a still picture: a shake asked for at time scale 0
        // adds nothing, so none waits to jolt the camera on resume.
        if (time::scale() <= 0.0f) return;
        Instance in;
        in.magnitude = magnitude;
        in.roughness = roughness;
        in.fade_in = std::max(0.0f, fade_in);
        in.fade_out = std::max(0.0f, fade_out);
        in.seed = next_seed_;
        // sum() uses seed, seed + 1 and seed + 2 for the three axes, so a step of 3 keeps
        // neighbouring shakes from sharing a noise curve.
        next_seed_ += 3;
        in.tick = static_cast<float>(next_seed_ % 97) * 7.31f;
        if (in.done() && in.fade_in <= 0.0f) return;  // no time to show at all
        shakes_.push_back(in);
    }

    void advance(float, float unscaled_dt) override {
        // The clamp limits how much of a shake a single long frame can use up.
        float dt = std::min(unscaled_dt, time::kMaxFrameDelta);
        for (Instance& s : shakes_) {
            s.age += dt;
            s.tick += dt * s.roughness;
        }
        std::erase_if(shakes_, [](const Instance& s) { return s.done(); });
    }

    void on_scene_unloaded() override { shakes_.clear(); }

    // The influence is applied on reading, not stored in the shake, so changing it also affects
    // shakes already running.
    Vec3 sum(Vec3 influence) const {
        Vec3 out;
        for (const Instance& s : shakes_) {
            float k = s.magnitude * s.fade();
            out += Vec3{noise(s.tick, s.seed) * k * influence.x, noise(s.tick, s.seed + 1) * k * influence.y,
                        noise(s.tick, s.seed + 2) * k * influence.z};
        }
        return out;
    }

    std::vector<Instance> shakes_;
    Vec3 position_influence = kDefaultPositionInfluence;
    Vec3 rotation_influence = kDefaultRotationInfluence;
    int next_seed_ = 11;
};

}  // namespace

void shake_once(float magnitude, float roughness, float fade_in, float fade_out) {
    ShakeSystem::get().add(magnitude, roughness, fade_in, fade_out);
}

Vec3 offset() {
    ShakeSystem* s = ShakeSystem::find();
    return s ? s->sum(s->position_influence) : Vec3{};
}

Vec3 rotation_offset() {
    ShakeSystem* s = ShakeSystem::find();
    return s ? s->sum(s->rotation_influence) : Vec3{};
}

int active_count() {
    ShakeSystem* s = ShakeSystem::find();
    return s ? static_cast<int>(s->shakes_.size()) : 0;
}

void clear() {
    if (ShakeSystem* s = ShakeSystem::find()) s->shakes_.clear();
}

void set_position_influence(Vec3 v) { ShakeSystem::get().position_influence = v; }
void set_rotation_influence(Vec3 v) { ShakeSystem::get().rotation_influence = v; }
Vec3 position_influence() {
    ShakeSystem* s = ShakeSystem::find();
    return s ? s->position_influence : kDefaultPositionInfluence;
}
Vec3 rotation_influence() {
    ShakeSystem* s = ShakeSystem::find();
    return s ? s->rotation_influence : kDefaultRotationInfluence;
}

}  // namespace qel::shake
