/*
 * Each frame takes the last touch inside the zone, measures it from the zone's centre, and places
 * the knob at that offset in canvas units.
 */
#include "fx/TouchKnob.h"

#include "engine/core/input.h"
#include "engine/core/runtime.h"
#include "engine/presentation/ui/Canvas.h"
#include "engine/presentation/ui/RectTransform.h"
#include "state/SharedState.h"

void TouchKnob::describe(qel::Schema<TouchKnob>& s) { s.field("knob", &TouchKnob::knob).field("reach", &TouchKnob::reach); }

qel::Vec2 TouchKnob::knob_offset(qel::Vec2 offset, float scale) const {
    if (scale <= 0.0f) return {};
    const qel::Vec2 at = offset * (1.0f / scale);
    const float len = at.length();
    // Shortens the offset to the rim but keeps its direction: 400 pixels at scale 2 make 200
    // units, cut to 150 by the default reach.
    return len > reach && len > 0.0f ? at * (reach / len) : at;
}

void TouchKnob::frame_tick() {
    qel::RectTransform* rt = knob.get();
    if (!rt) return;
    const qel::Input& in = qel::input();
    const float c = MainMenuControllerShared::joystickSize;
    const float w = static_cast<float>(in.screen_width());
    const float h = static_cast<float>(in.screen_height());
    const qel::Vec2 centre{0.5f * c * w, 0.75f * c * h};
    // Stays zero when no touch qualifies, which brings the knob back to the centre.
    qel::Vec2 offset;
    for (const qel::Touch& t : in.touches())
        if (t.position.x / w < c && t.position.y / h < 1.5f * c) offset = t.position - centre;
    const qel::Canvas* canvas = rt->canvas();
    rt->set_anchored_position(knob_offset(offset, canvas ? canvas->scale_factor() : 1.0f));
}

QEL_REGISTER_TYPE(TouchKnob);
