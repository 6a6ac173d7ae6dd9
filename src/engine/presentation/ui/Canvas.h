#pragma once
// The root of a screen-space UI tree, laid out for a 1920 x 1080 reference
// screen. Scale factor = min(screen_w / 1920, screen_h / 1080): the whole
// reference layout stays on any screen, and anchors take up the extra width
// or height.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/schema.h"

namespace qel {

class Canvas : public Component {
public:
    static constexpr float kReferenceWidth = 1920.0f;
    static constexpr float kReferenceHeight = 1080.0f;

    int sorting_order = 0;  // higher canvases draw, and take touches, on top

    // Screen pixels per reference pixel, for the current screen size.
    static float scale_factor_for(int screen_width, int screen_height);
    float scale_factor() const;

    static void describe(Schema<Canvas>& s);
};

}  // namespace qel
