#pragma once
// The root of a screen-space UI tree, laid out for a 1920 x 1080 reference
// screen on a landscape screen and a 1080 x 1920 one on a portrait screen.
// Scale factor = min(screen_w / ref_w, screen_h / ref_h), so the whole
// reference layout stays on any screen and anchors take up the extra width or
// height; on a screen whose density the platform reports it grows until the
// smallest control the layouts are drawn with (kDesignTarget reference
// pixels) is big enough for a finger.
// A canvas lays out inside the screen's safe area (clear of a notch), and one
// that keeps clear of the banner lays out above the banner's strip too;
// what lies wholly outside a canvas's rectangle is out of view: it is not
// drawn and takes no touch.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/schema.h"
#include "engine/presentation/ui/RectTransform.h"

namespace qel {

class Canvas : public Component {
public:
    static constexpr float kReferenceLong = 1920.0f;
    static constexpr float kReferenceShort = 1080.0f;
    // The smallest side of a control in the shipped layouts, in reference pixels.
    static constexpr float kDesignTarget = 150.0f;

    int sorting_order = 0;  // higher canvases draw, and take touches, on top
    bool clear_of_banner = false;

    // Screen pixels per reference pixel, for a screen size and density (0: unknown).
    static float scale_factor_for(int screen_width, int screen_height, float dpi = 0.0f);
    float scale_factor() const;
    // Where the canvas lays its children out, in pixels from the lower-left.
    ScreenRect rect() const;

    static void describe(Schema<Canvas>& s);
};

}  // namespace qel
