/*
 * Moves its entity up in local space while scaling the text's alpha by the share of lifetime left,
 * and destroys the entity when that share reaches zero.
 */
#include "fx/FloatingText.h"

#include <algorithm>

#include "engine/core/entity.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/presentation/render/WorldText.h"

void FloatingText::describe(qel::Schema<FloatingText>& s) {
    s.field("rise", &FloatingText::rise).field("lifetime", &FloatingText::lifetime);
}

void FloatingText::start() {
    // Kept as the base of the fade, so a half-transparent text starts from its own alpha.
    if (auto* text = entity().get_component_in_children<qel::WorldText>()) startAlpha = text->colour.a;
}

void FloatingText::frame_tick() {
    const float dt = qel::time::delta();
    age += dt;
    qel::Vec3 p = entity().local_position();
    p.y += rise * dt;
    entity().set_local_position(p);
    // A lifetime of zero or less gives 0, which removes the entity on its first tick.
    const float left = lifetime > 0.0f ? std::clamp(1.0f - age / lifetime, 0.0f, 1.0f) : 0.0f;
    if (auto* text = entity().get_component_in_children<qel::WorldText>()) text->colour.a = startAlpha * left;
    if (left <= 0.0f) qel::destroy(entity());
}

QEL_REGISTER_TYPE(FloatingText);
