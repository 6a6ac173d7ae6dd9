#pragma once
// A particle effect described in data: a burst when it plays, an optional
// steady rate, particles that fly off around the entity's facing and change
// size and colour over their life. Particles live in world space, so a
// moving or removed emitter does not drag them along.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/schema.h"

namespace qel {

struct Particle {
    Vec2 position;  // world
    Vec2 velocity;  // world units per second
    float age = 0.0f;
    float lifetime = 1.0f;
    float life_fraction() const { return lifetime > 0.0f ? age / lifetime : 1.0f; }
};

class ParticleSystem : public Component {
public:
    // Live particles of one effect; the game's effects burst at most 40.
    static constexpr Cap kMaxParticles{10000};

    int burst = 10;             // particles at the start of each cycle
    float rate = 0.0f;          // extra particles per second while emitting (0: none)
    float duration = 1.0f;      // length of one emission cycle, seconds
    float lifetime = 1.0f;      // seconds
    float speed = 5.0f;         // world units per second
    float spread = 360.0f;      // degrees, centred on the entity's facing
    float start_size = 0.2f;    // world units
    float end_size = 0.0f;
    Colour start_colour{1.0f, 1.0f, 1.0f, 1.0f};
    Colour end_colour{1.0f, 1.0f, 1.0f, 0.0f};
    bool play_on_start = true;  // plays when the entity becomes active
    bool loop = false;          // repeats the cycle (and its burst) until stopped
    int sorting_order = 0;
    int max_particles = 1000;

    // Starts a cycle (a burst at once), here and in every child effect.
    void play();
    // Stops emitting, here and in every child effect; live particles fade out.
    void stop();
    // Removes every live particle at once.
    void clear();
    bool is_playing() const { return emitting_; }
    // Emitting or still showing particles.
    bool is_alive() const { return emitting_ || !particles_.empty(); }
    // Adds n particles now, at the entity's position.
    void emit(int n);

    const std::vector<Particle>& particles() const { return particles_; }
    float size_at(const Particle& p) const;
    Colour colour_at(const Particle& p) const;

    void on_attach() override;
    void on_active_changed(bool active) override;
    bool wants_runtime_tick() const override { return true; }
    void runtime_tick(float dt, float unscaled_dt) override;

    static void describe(Schema<ParticleSystem>& s);

private:
    void play_self();
    void stop_self();

    std::vector<Particle> particles_;
    bool emitting_ = false;
    bool start_pending_ = false;
    float cycle_time_ = 0.0f;
    float rate_debt_ = 0.0f;
};

}  // namespace qel
