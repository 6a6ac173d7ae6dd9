#include "fx/Blinking.h"

#include "engine/core/log.h"
#include "engine/core/time.h"

void Blinking::describe(qel::Schema<Blinking>& s) { s.field("go", &Blinking::go).field("time", &Blinking::time); }

void Blinking::frame_tick() {
    timer -= qel::time::delta();
    if (timer > 0.0f) return;
    if (qel::Entity* target = go.get()) {
        // Active in the scene, parents included: a target under an inactive
        // parent is switched on at every toggle and never shows.
        target->set_active(!target->active());
    } else if (!warned_) {
        warned_ = true;
        qel::log::warn("Blinking on '" + entity().path() + "' has no entity to blink");
    }
    timer = time;
}

QEL_REGISTER_TYPE(Blinking);
