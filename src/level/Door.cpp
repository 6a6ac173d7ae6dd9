/*
 * Polls the trigger reference each frame and, while it resolves to nothing, keeps the locked
 * entity off and the unlocked one on.
 */
#include "level/Door.h"

#include "engine/core/entity.h"

void Door::frame_tick() {
    if (trigger.get()) return;
    if (auto* l = locked.get()) l->set_active(false);
    if (auto* u = unlocked.get()) u->set_active(true);
}

void Door::describe(qel::Schema<Door>& s) {
    s.field("trigger", &Door::trigger).field("locked", &Door::locked).field("unlocked", &Door::unlocked);
}

QEL_REGISTER_TYPE(Door);
