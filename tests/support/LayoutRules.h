#pragma once
// The layout rules a screen must keep, checked on one frame's draw list: what
// is seen lies inside the screen and clear of the banner, what belongs to a
// screen that is not open is out of view, no two reachable controls overlap,
// every reachable control is big enough to hit, and text fits its box.
#include <set>
#include <string>
#include <vector>

#include "engine/presentation/DrawList.h"

namespace qel::test {

struct LayoutExpectation {
    // Children of a canvas whose contents may be in view; everything else
    // under a canvas must be off the screen (or not drawn).
    std::set<std::string> open;
    // Smallest side, in pixels, of a control a touch can reach.
    float min_target_px = 0.0f;
    // Text that is not UI (world text) must lie inside the screen too.
    bool world_text_inside = false;
    // Highest opacity of a reachable control's own image (the HUD over play).
    float max_control_alpha = 1.0f;
    // Canvas children drawn over the play: their text, and all world text,
    // carries an outline that keeps 4.5:1 against the text on any ground.
    std::set<std::string> over_play;
    // The touch zone's drawing (the entity at this path and its children)
    // keeps this share of the screen's width clear around the screen's
    // centre, where the camera holds the figure; empty: not checked.
    std::string touch_zone;
    float touch_zone_clearance = 0.0f;
};

// The contrast ratio of two colours by their relative luminance, 1 to 21.
float contrast_ratio(Rgba8 a, Rgba8 b);
// The lowest contrast of a text colour against its outline laid over a white
// or a black ground (a translucent outline lets the ground through).
float outline_contrast(Rgba8 text, Rgba8 outline);

// One message per broken rule, naming the control and its rectangle.
std::vector<std::string> layout_faults(const DrawList& frame, AssetMetrics& metrics, const LayoutExpectation& expect);

// One message per control of a screen that is not open which a touch on the
// screen still reaches.
std::vector<std::string> hidden_control_faults(int screen_width, int screen_height, const LayoutExpectation& expect);

// A rectangle as text: "x,y wxh" in pixels from the lower-left.
std::string describe(const ScreenRect& r);

}  // namespace qel::test
