/*
 * Passes through stages in frame_tick, where an early return holds back the next: the gate, the
 * first delay, then the interval between enemies. With emergence 2, spawn_time 1, timer 0 and
 * limit 3, the first enemy comes about 2 seconds after the gate is gone and the others about 1
 * second apart.
 */
#include "level/SpawnerPoint.h"

#include "engine/core/entity.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"

void SpawnerPoint::frame_tick() {
    // An empty reference and a removed gate both read as null.
    if (trigger.get()) return;
    if (emergence > 0.0f) {
        emergence -= qel::time::delta();
        return;
    }
    if (timer > 0.0f) {
        timer -= qel::time::delta();
        return;
    }
    // limit is also the count still to come; at 0 the point stays idle.
    if (limit >= 1) {
        const qel::Vec3 p = entity().position();
        const float u = qel::random::range(-0.1f, 0.1f);
        const float w = qel::random::range(-0.1f, 0.1f);
        qel::spawn(Enemy, qel::Vec3{p.x + u, p.y + w, 0.0f}, entity().rotation());
        timer = spawn_time;
        limit -= 1;
    }
}

void SpawnerPoint::describe(qel::Schema<SpawnerPoint>& s) {
    s.field("emergence", &SpawnerPoint::emergence)
        .field("spawn_time", &SpawnerPoint::spawn_time)
        .field("limit", &SpawnerPoint::limit)
        .field("trigger", &SpawnerPoint::trigger)
        .field("Enemy", &SpawnerPoint::Enemy)
        .field("timer", &SpawnerPoint::timer);
}

QEL_REGISTER_TYPE(SpawnerPoint);
