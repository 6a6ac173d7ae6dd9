#pragma once
// The touch zone's knob follows the thumb that steers: it shows the offset
// from the zone's centre, where steering is measured from, clamped to the
// pad's rim, and goes back to the centre when no touch lies in the zone.
// It reads touches by the same rule as the figure (x below c, y below 1.5 c
// of the screen, the last such touch deciding) and steers nothing itself.
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/schema.h"

namespace qel {
class RectTransform;
}

class TouchKnob : public qel::Behaviour {
public:
    qel::Ref<qel::RectTransform> knob;  // anchored at the zone's centre
    float reach = 150.0f;               // the pad's radius, in reference pixels

    void frame_tick() override;

    // The knob's offset from the zone's centre in reference pixels, for a
    // thumb `offset` pixels from it on a canvas of that scale.
    qel::Vec2 knob_offset(qel::Vec2 offset, float scale) const;

    static void describe(qel::Schema<TouchKnob>& s);
};
