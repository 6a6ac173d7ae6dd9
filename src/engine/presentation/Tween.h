#pragma once
// Moves an entity's local x or y to a target over a duration of game time
// (it stands still at time scale 0), reaching the target exactly at the end
// and then calling the completion callback once. A new tween on the same
// entity and axis replaces the running one, whose callback is then never
// called. Tweens of removed entities are dropped without a callback.
// A duration of 0 or less snaps at once and calls back at once.
#include <functional>

#include "engine/core/math.h"

namespace qel {
class Entity;
}

namespace qel::tween {

enum class Ease { Linear, OutQuad, InOutQuad, OutBack };

// Eased progress for t in [0, 1]; 0 and 1 map to 0 and 1.
float ease(Ease e, float t);

void move_x(Entity& entity, float target, float duration, std::function<void()> on_complete = {},
            Ease ease = Ease::OutQuad);
void move_y(Entity& entity, float target, float duration, std::function<void()> on_complete = {},
            Ease ease = Ease::OutQuad);
// Both axes together; one callback when both arrive.
void move_local(Entity& entity, Vec2 target, float duration, std::function<void()> on_complete = {},
                Ease ease = Ease::OutQuad);

// Drops the entity's tweens without calling back.
void cancel(Entity& entity);
bool is_tweening(const Entity& entity);
// Running tweens (an axis of move_local counts once per axis).
int active_count();

}  // namespace qel::tween
