/*
 * Simulates the particles of one effect. A start, whether from play or from play_on_start, ends in
 * play_self, which resets the cycle and emits the burst. runtime_tick then ages and moves the
 * particles, drops the dead ones, and adds new ones by rate and by cycle. Drawing code can read
 * the particles with size_at and colour_at, which work from a particle's age.
 */
#include "engine/presentation/render/ParticleSystem.h"

#include <algorithm>

#include "engine/core/entity.h"
#include "engine/core/random.h"

namespace qel {

void ParticleSystem::describe(Schema<ParticleSystem>& s) {
    s.field("burst", &ParticleSystem::burst, kMaxParticles)
        .field("rate", &ParticleSystem::rate)
        .field("duration", &ParticleSystem::duration, Limit::NonNegative)
        .field("lifetime", &ParticleSystem::lifetime, Limit::NonNegative)
        .field("speed", &ParticleSystem::speed)
        .field("spread", &ParticleSystem::spread)
        .field("start_size", &ParticleSystem::start_size)
        .field("end_size", &ParticleSystem::end_size)
        .field("start_colour", &ParticleSystem::start_colour)
        .field("end_colour", &ParticleSystem::end_colour)
        .field("play_on_start", &ParticleSystem::play_on_start)
        .field("loop", &ParticleSystem::loop)
        .field("sorting_order", &ParticleSystem::sorting_order)
        .field("max_particles", &ParticleSystem::max_particles, kMaxParticles);
}

namespace {
void for_each_in_tree(Entity& e, void (ParticleSystem::*fn)()) {
    for (ParticleSystem* p : e.get_components<ParticleSystem>()) (p->*fn)();
    for (Entity* c : e.children()) for_each_in_tree(*c, fn);
}
float lerp(float a, float b, float t) { return a + (b - a) * t; }
}  // namespace

void ParticleSystem::play() { for_each_in_tree(entity(), &ParticleSystem::play_self); }
void ParticleSystem::stop() { for_each_in_tree(entity(), &ParticleSystem::stop_self); }

void ParticleSystem::play_self() {
    // An explicit play replaces a waiting automatic start, which would otherwise burst a second
    // time on the next tick.
    start_pending_ = false;
    emitting_ = true;
    cycle_time_ = 0.0f;
    rate_debt_ = 0.0f;
    emit(burst);
}

void ParticleSystem::stop_self() {
    // Also cancels a start that is still waiting for its first tick.
    start_pending_ = false;
    emitting_ = false;
}

void ParticleSystem::clear() { particles_.clear(); }

// Stops silently at max_particles; the rest of n is dropped, not queued. A spread of 90 gives
// angles from 45 degrees below to 45 above the facing, and a spread of 0 or less sends all
// particles straight ahead.
void ParticleSystem::emit(int n) {
    Vec2 origin = entity().position().xy();
    float facing = entity().rotation();
    float half = std::max(0.0f, spread) * 0.5f;
    for (int i = 0; i < n && static_cast<int>(particles_.size()) < max_particles; ++i) {
        float angle = facing + (half > 0.0f ? random::effects().range(-half, half) : 0.0f);
        Particle p;
        p.position = origin;
        p.velocity = rotate(Vec2{1.0f, 0.0f}, angle) * speed;
        // Copied per particle, so a later change of the setting affects new particles only.
        p.lifetime = lifetime;
        particles_.push_back(p);
    }
}

float ParticleSystem::size_at(const Particle& p) const {
    return lerp(start_size, end_size, clamp01(p.life_fraction()));
}

Colour ParticleSystem::colour_at(const Particle& p) const {
    float t = clamp01(p.life_fraction());
    return {lerp(start_colour.r, end_colour.r, t), lerp(start_colour.g, end_colour.g, t),
            lerp(start_colour.b, end_colour.b, t), lerp(start_colour.a, end_colour.a, t)};
}

void ParticleSystem::on_attach() {
    // Deferred to the first tick: a spawned clone gets its pose after attach.
    if (play_on_start) start_pending_ = true;
}

void ParticleSystem::on_active_changed(bool active) {
    if (active) {
        if (play_on_start) start_pending_ = true;
    } else {
        emitting_ = false;
        start_pending_ = false;
        particles_.clear();
    }
}

void ParticleSystem::runtime_tick(float dt, float) {
    // Existing particles move before any are emitted, so new ones begin at the emitter with age 0.
    for (Particle& p : particles_) {
        p.age += dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (start_pending_) {
        play_self();
        return;
    }
    if (!emitting_) return;
    cycle_time_ += dt;
    if (rate > 0.0f) {
        // Carries the fraction of a particle between ticks. At rate 10 and dt 0.0625 the debt goes
        // 0.625, then 1.25, which emits one and keeps 0.25. Without it, low rates would round down
        // to nothing.
        rate_debt_ += rate * dt;
        int n = static_cast<int>(rate_debt_);
        rate_debt_ -= static_cast<float>(n);
        emit(n);
    }
    // A duration of 0 emits without end.
    if (duration > 0.0f && cycle_time_ >= duration) {
        if (loop) {
            // Subtracting instead of zeroing keeps the overshoot, so cycles do not drift: 1.05 of
            // a 1 second cycle leaves 0.05. At most one cycle ends per tick.
            cycle_time_ -= duration;
            emit(burst);
        } else {
            emitting_ = false;
        }
    }
}

QEL_REGISTER_TYPE(ParticleSystem);

}  // namespace qel
