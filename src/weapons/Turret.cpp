/*
 * Each frame the turret picks a target, turns towards it and fires when its timer and ammunition
 * allow. frame_tick collects the active enemies in range, sorts them by distance and casts rays in
 * that order until no wall comes first. The choice is kept in nearest, which target() reads and
 * late_tick uses to put the marker on the enemy. Volley does the firing and is the one place that
 * restarts the timer and spends ammunition.
 */
#include "weapons/Turret.h"

#include <algorithm>
#include <cmath>

#include "engine/core/entity.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/trig.h"
#include "engine/presentation/render/ParticleSystem.h"
#include "engine/services/audio/AudioSource.h"
#include "state/SharedState.h"

namespace {
const qel::TagId kEnemyTag{"Enemy"};
const qel::TagId kWallTag{"Wall"};
}  // namespace

void Turret::describe(qel::Schema<Turret>& s) {
    s.field("maxdist", &Turret::maxdist)
        .field("Marker", &Turret::Marker)
        .field("cooldown", &Turret::cooldown)
        .field("ammo", &Turret::ammo)
        .field("accuracy", &Turret::accuracy)
        .field("Bullet_1", &Turret::Bullet_1)
        .field("shoot", &Turret::shoot)
        .field("shootpoint_1", &Turret::shootpoint_1)
        .field("shootpoint_2", &Turret::shootpoint_2)
        .field("Flash", &Turret::Flash);
}

void Turret::start() { audio = entity().get_component<qel::AudioSource>(); }

void Turret::frame_tick() {
    if (cur_cooldown > 0.0f) cur_cooldown -= qel::time::delta();

    const qel::Vec3 own = entity().position();
    // Cleared first, so a frame in which no candidate is visible ends without a target instead of
    // keeping the last one.
    nearest.reset();
    mindist = 100.0f;
    // Nearest first, and only those in range: the first one in sight is the
    // one a ray to every enemy would have chosen (ties keep the scene's order).
    candidates_.clear();
    for (qel::Entity* enemy : qel::scene().tagged(kEnemyTag)) {
        if (!enemy->active()) continue;
        const float d = qel::distance(enemy->position(), own);
        if (d < mindist && d < maxdist) candidates_.push_back({d, enemy});
    }
    std::stable_sort(candidates_.begin(), candidates_.end(),
                     [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
    for (const Candidate& c : candidates_) {
        hit = qel::raycast(own.xy(), c.enemy->position().xy() - own.xy(), 20.0f, 513u);
        if (!hit) continue;
        const qel::Entity* first = hit->entity.get();
        // Only a wall as the first hit blocks the view. Another enemy standing in front does not,
        // and the candidate itself, not the entity hit, becomes the target.
        if (first && first->compare_tag(kWallTag)) continue;
        mindist = c.distance;
        nearest = qel::Ref<qel::Entity>(c.enemy);
        break;
    }

    qel::Entity* target = nearest.get();
    if (!target) {
        HasTarget = false;
        if (auto* m = Marker.get()) m->set_active(false);
        return;
    }
    HasTarget = true;
    if (auto* m = Marker.get()) m->set_active(true);
    const qel::Vec3 d = target->position() - own;
    // Rotation 0 points along +x: d = (1, 0) gives -90 + 90 = 0, and d = (0, 1) gives 0 + 90 = 90.
    // A zero d has no direction, so the old rotation stays.
    if (!(d == qel::Vec3{})) entity().set_rotation(qel::trig::atan2(-d.x, d.y) * qel::kRadToDeg + 90.0f);
    if (cur_cooldown <= 0.0f && ammo > 0) Volley();
}

void Turret::Volley() {
    const float z = entity().rotation();
    const qel::Entity* first = shootpoint_1.get();
    const qel::Vec3 p1 = first ? first->position() : entity().position();
    qel::spawn(Bullet_1, {p1.x, p1.y, 0.0f}, z + qel::random::range(-accuracy, accuracy));
    if (const qel::Entity* second = shootpoint_2.get()) {
        const qel::Vec3 p2 = second->position();
        qel::spawn(Bullet_1, {p2.x, p2.y, 0.0f}, z + qel::random::range(-accuracy, accuracy));
    }
    if (auto* flash = Flash.get()) flash->play();
    if (audio) audio->play_one_shot(shoot, static_cast<float>(MainMenuControllerShared::volume) * 0.6f);
    // One volley costs one round, with one muzzle or two. The timer restarts at the full cooldown,
    // dropping any overshoot below zero.
    cur_cooldown = cooldown;
    ammo -= 1;
}

void Turret::late_tick() {
    qel::Entity* m = Marker.get();
    qel::Entity* target = nearest.get();
    if (m && m->active() && target) m->set_position(target->position());
}

QEL_REGISTER_TYPE(Turret);
