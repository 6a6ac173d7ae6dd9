/*
 * Picks the nearest enemy in sight each frame, turns its entity towards it and publishes
 * HasTarget. Without a target it follows the heading that Player left in PlayerShared::Move_Angle.
 * frame_tick() stores the choice in nearest, and late_tick() reads it to place the marker, then
 * moves the camera.
 */
#include "player/PlayerAIM.h"

#include <algorithm>
#include <cmath>

#include "engine/core/entity.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/trig.h"

QEL_REGISTER_TYPE(PlayerAIM);

namespace {
constexpr float kSightLength = 20.0f;
// 513 is 1 + 512, that is bits 0 and 9.
constexpr std::uint32_t kSightMask = 513;  // layers 0 (walls) and 9 (enemies)
const qel::TagId kEnemyTag{"Enemy"};
const qel::TagId kWallTag{"Wall"};
}  // namespace

void PlayerAIM::describe(qel::Schema<PlayerAIM>& s) {
    s.field("Marker", &PlayerAIM::Marker).field("maxdist", &PlayerAIM::maxdist);
}

void PlayerAIM::start() {
    if (auto* marker = Marker.get()) marker->set_active(false);
    Camera = qel::Ref<qel::Entity>(qel::find_with_tag("MainCamera"));
}

void PlayerAIM::frame_tick() {
    nearest.reset();
    // Acts as a second range limit beside maxdist until a target is chosen; then it holds that
    // target's distance.
    mindist = 100.0f;

    // Nearest first, and only those in range: the first one in sight is the
    // one a ray to every enemy would have chosen (ties keep the scene's order).
    const qel::Vec3 own = entity().position();
    candidates_.clear();
    for (qel::Entity* enemy : qel::scene().tagged(kEnemyTag)) {
        if (!enemy->active()) continue;
        const float d = qel::distance(own, enemy->position());
        if (d < mindist && d < maxdist) candidates_.push_back({d, enemy});
    }
    std::stable_sort(candidates_.begin(), candidates_.end(),
                     [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
    for (const Candidate& c : candidates_) {
        // Rays are cast only until one succeeds. With an enemy at 4 behind a wall and another at 6
        // in the open, the first ray ends at the wall and the second enemy is chosen.
        hit2 = qel::raycast(own.xy(), c.enemy->position().xy() - own.xy(), kSightLength, kSightMask);
        if (!hit2) continue;
        qel::Entity* first = hit2->entity.get();
        if (!first || first->compare_tag(kWallTag)) continue;
        mindist = c.distance;
        nearest = qel::Ref<qel::Entity>(c.enemy);
        break;
    }

    if (qel::Entity* target = nearest.get()) {
        HasTarget = true;
        if (auto* marker = Marker.get()) marker->set_active(true);
        const qel::Vec3 delta = target->position() - own;
        if (delta.x == 0.0f && delta.y == 0.0f && delta.z == 0.0f) return;
        // The angle counts from straight up, like Move_Angle, and 90 is added in both branches. A
        // target to the right gives -90, so the rotation is 0.
        entity().set_rotation(qel::trig::atan2(-delta.x, delta.y) * qel::kRadToDeg + 90.0f);
    } else {
        HasTarget = false;
        if (auto* marker = Marker.get()) marker->set_active(false);
        entity().set_rotation(PlayerShared::Move_Angle + 90.0f);
    }
}

void PlayerAIM::late_tick() {
    qel::Entity* marker = Marker.get();
    qel::Entity* target = nearest.get();
    if (marker && target && marker->active()) marker->set_position(target->position());
    const qel::Vec3 own = entity().position();
    if (auto* camera = Camera.get()) camera->set_position({own.x, own.y, -3.0f});
}
