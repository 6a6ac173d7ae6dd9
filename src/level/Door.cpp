#include "level/Door.h"

#include "engine/core/entity.h"
#include "engine/services/audio/AudioSource.h"
#include "state/SharedState.h"

void Door::frame_tick() {
    if (trigger.get()) {
        gated = true;
        return;
    }
    if (gated) {
        // Heard once, when the player's walk through the gate opens it; a door
        // without a gate stands open from the start, silently.
        gated = false;
        if (auto* a = entity().get_component<qel::AudioSource>())
            a->play_one_shot(openSound, static_cast<float>(MainMenuControllerShared::volume));
    }
    if (auto* l = locked.get()) l->set_active(false);
    if (auto* u = unlocked.get()) u->set_active(true);
}

void Door::describe(qel::Schema<Door>& s) {
    s.field("trigger", &Door::trigger)
        .field("locked", &Door::locked)
        .field("unlocked", &Door::unlocked)
        .field("openSound", &Door::openSound);
}

QEL_REGISTER_TYPE(Door);
