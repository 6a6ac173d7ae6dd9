/*
 * Each enable sets the sprite opaque and restarts the wait; once that has run out, every frame
 * lowers the alpha until it reaches zero, where the entity is destroyed if so set.
 */
#include "fx/Fade.h"

#include <algorithm>

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/presentation/render/Sprite.h"

void Fade::describe(qel::Schema<Fade>& s) {
    s.field("sprite", &Fade::sprite).field("speed", &Fade::speed).field("wait", &Fade::wait).field("destroy", &Fade::destroy);
}

void Fade::on_enable() {
    if (qel::Sprite* sp = sprite.get()) sp->colour.a = 1.0f;
    waittimer = wait;
}

void Fade::frame_tick() {
    // The frame that ends the wait already fades by its whole step.
    waittimer -= qel::time::delta();
    if (waittimer > 0.0f) return;
    qel::Sprite* sp = sprite.get();
    if (!sp) {
        if (!warned_) qel::log::warn("Fade on '" + entity().path() + "' has no sprite to fade");
        warned_ = true;
        return;
    }
    const float alpha = std::clamp(sp->colour.a - speed * qel::time::delta(), 0.0f, 1.0f);
    sp->colour.a = alpha;
    if (alpha <= 0.0f && destroy) qel::destroy(entity());
}

QEL_REGISTER_TYPE(Fade);
