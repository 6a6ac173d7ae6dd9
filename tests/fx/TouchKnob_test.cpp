// The touch zone's knob shows where the steering thumb lies: offset from the
// zone's centre as the figure measures it, clamped to the pad's rim, back at
// the centre when no touch lies in the zone.
#include <gtest/gtest.h>

#include "engine/presentation/ui/Canvas.h"
#include "engine/presentation/ui/RectTransform.h"
#include "fx/TouchKnob.h"
#include "state/SharedState.h"
#include "support/sim.h"

namespace qel::test {
namespace {

struct KnobCase {
    const char* what;
    float u, v;           // the touch, in screen fractions
    bool inside_reach;    // the knob sits under the thumb
    bool at_centre;       // the knob stays at the zone's centre
};

TEST(TouchKnob, FollowsTheSteeringThumbWithinThePad) {
    const KnobCase cases[] = {
        {"a little right of the centre", 0.27f, 0.375f, true, false},
        {"down and left, near", 0.22f, 0.35f, true, false},
        {"the zone's far corner, beyond the rim", 0.01f, 0.01f, false, false},
        {"outside the zone", 0.8f, 0.5f, false, true},
        {"just past the zone's right edge", 0.5f, 0.2f, false, true},
    };
    for (const KnobCase& c : cases) {
        Sim sim;
        sim.set_screen(1080, 2340);
        MainMenuControllerShared::joystickSize = 0.5f;
        sim.load_scene("Level3");
        sim.step(2);
        auto* rt = sim.get("Canvas/HUD/TouchZone/Knob").get_component<RectTransform>();
        const TouchKnob* knob = sim.get("Canvas/HUD/TouchZone").get_component<TouchKnob>();
        ASSERT_NE(rt, nullptr);
        ASSERT_NE(knob, nullptr);
        const ScreenRect rest = rt->screen_rect();
        sim.touch_down(1, c.u, c.v);
        sim.step();
        const ScreenRect at = rt->screen_rect();
        const Vec2 centre{0.25f * 1080.0f, 0.375f * 2340.0f};
        const Vec2 thumb{c.u * 1080.0f, c.v * 2340.0f};
        const Vec2 knob_at{at.x + at.w * 0.5f, at.y + at.h * 0.5f};
        EXPECT_NEAR(rest.x + rest.w * 0.5f, centre.x, 0.5f) << c.what << ": at rest on the zone's centre";
        EXPECT_NEAR(rest.y + rest.h * 0.5f, centre.y, 0.5f) << c.what;
        const float scale = rt->canvas()->scale_factor();
        if (c.at_centre) {
            EXPECT_LT((knob_at - centre).length(), 0.5f) << c.what;
        } else if (c.inside_reach) {
            EXPECT_LT((knob_at - thumb).length(), 0.5f) << c.what;
        } else {
            EXPECT_NEAR((knob_at - centre).length(), knob->reach * scale, 0.5f) << c.what << ": on the rim";
            const Vec2 want = (thumb - centre) * (1.0f / (thumb - centre).length());
            const Vec2 got = (knob_at - centre) * (1.0f / (knob_at - centre).length());
            EXPECT_NEAR(want.x, got.x, 1e-3f) << c.what << ": towards the thumb";
            EXPECT_NEAR(want.y, got.y, 1e-3f) << c.what;
        }
        sim.touch_up(1);
        sim.step(2);  // a lifted touch still counts in the frame it ends, for the knob as for the figure
        const ScreenRect back = rt->screen_rect();
        EXPECT_NEAR(back.x, rest.x, 0.5f) << c.what << ": back at the centre";
        EXPECT_NEAR(back.y, rest.y, 0.5f) << c.what;
    }
}

}  // namespace
}  // namespace qel::test
