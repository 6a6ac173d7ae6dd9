/*
 * Two behaviours that load the player: one steers it in the physics step, the other casts rays
 * from wherever it then stands in the frame step.
 */
#include "chase_drive.h"

#include "chase_scene.h"
#include "engine/core/entity.h"
#include "engine/core/physics/physics.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace qel::bench {

namespace {
constexpr float kAimLength = 20.0f;
constexpr std::uint32_t kAimMask = 513;  // walls and enemies
}  // namespace

void PathRider::physics_tick() {
    Body* body = entity().body();
    if (!body) return;
    const float h = time::fixed_delta();
    ++steps_;
    // The step is counted first, so the target is where the step should end; with h at 0.02, a gap
    // of 0.1 gives speed 5.
    const CirclePath target = player_path(static_cast<double>(steps_) * h);
    const Vec3 p = entity().position();
    body->set_velocity({(target.x - p.x) / h, (target.y - p.y) / h});
}

void EveryAim::start() {
    for (Entity* e : scene().find_all_with_tag("Enemy")) enemies_.emplace_back(e);
}

void EveryAim::frame_tick() {
    const Vec2 own = entity().position().xy();
    for (const Ref<Entity>& ref : enemies_) {
        Entity* enemy = ref.get();
        if (!enemy) continue;
        const Vec2 d = enemy->position().xy() - own;
        const auto hit = raycast(own, d, kAimLength, kAimMask);
        // A wall or another enemy in the way does not count.
        if (hit && hit->entity.get() == enemy) ++seen_;
    }
}

}  // namespace qel::bench
