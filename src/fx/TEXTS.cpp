/*
 * Sets the text's character size each frame from the distance between its entity and the player,
 * whose z is taken as 0.
 */
#include "fx/TEXTS.h"

#include "engine/core/entity.h"
#include "engine/core/math.h"
#include "engine/presentation/render/WorldText.h"
#include "state/SharedState.h"

void TEXTS::describe(qel::Schema<TEXTS>&) {}

float TEXTS::size_at(float d) const {
    const float half = vis_dist * 0.5f;
    if (d >= vis_dist) return 0.0f;
    if (d <= half) return 0.1f;
    // With vis_dist 1.5, a distance of 1.2 gives 0.04. At half range the formula yields 0.1, so it
    // meets the fixed near size without a jump.
    return (1.0f - d / vis_dist) * 0.2f;
}

void TEXTS::frame_tick() {
    const qel::Vec3 player{PlayerShared::Player_Pos.x, PlayerShared::Player_Pos.y, 0.0f};
    const float d = qel::distance(entity().position(), player);
    if (auto* mesh = entity().get_component<qel::WorldText>()) mesh->character_size = size_at(d);
}

QEL_REGISTER_TYPE(TEXTS);
