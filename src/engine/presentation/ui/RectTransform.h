#pragma once
// Layout of a UI element inside its parent's rectangle. Anchors are fractions
// of the parent rectangle from its lower-left corner; the entity's local
// position (x, y) is the anchored position: the offset of the pivot from the
// anchor point, in reference pixels. `size` is added to the anchor span, so
// with both anchors at one point it is the element's size; with stretched
// anchors it is the extra beyond the span (0 fills the span exactly).
// The entity's local scale scales the rectangle about the pivot. A positive
// `max_size` caps the width or height (before the local scale), so a panel
// stretched across the screen stops growing on a wide one. A child with a
// GridCell under a GridLayout is anchored in its cell instead of its parent.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/schema.h"

namespace qel {

class Canvas;

// A rectangle in screen pixels, lower-left origin. Half-open, so that a point
// on an edge shared by two rectangles belongs to one of them only.
struct ScreenRect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    bool contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    bool overlaps(const ScreenRect& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
    constexpr bool operator==(const ScreenRect&) const = default;
};

class RectTransform : public Component {
public:
    Vec2 anchor_min{0.5f, 0.5f};
    Vec2 anchor_max{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 size{100.0f, 100.0f};  // reference pixels
    Vec2 max_size{0.0f, 0.0f};  // reference pixels; 0 leaves that side unbounded

    Vec2 anchored_position() const;
    void set_anchored_position(Vec2 p);
    void set_anchors(Vec2 min, Vec2 max) {
        anchor_min = min;
        anchor_max = max;
    }

    // The nearest canvas at or above this entity; null outside a canvas.
    Canvas* canvas() const;
    // Where the element is on the screen now, in pixels from the lower-left.
    ScreenRect screen_rect() const;
    bool contains(Vec2 screen_point) const { return screen_rect().contains(screen_point); }

    // The layout rule alone: parent rectangle and scale factor in, rectangle out.
    ScreenRect layout(const ScreenRect& parent, float scale_factor) const;

    static void describe(Schema<RectTransform>& s);
};

}  // namespace qel
