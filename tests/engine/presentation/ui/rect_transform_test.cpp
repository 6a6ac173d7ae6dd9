// Rect transform layout: anchors in parent fractions, pivot, size in
// reference pixels, the local position as the anchored position.
#include <gtest/gtest.h>

#include "engine/presentation/ui/Canvas.h"
#include "engine/presentation/ui/RectTransform.h"
#include "support/sim.h"

namespace qel::test {
namespace {

// Runs layout() on a parent that does not start at 0, 0, so an offset left out of the sum would
// show. The anchors take fractions of the parent and are not scaled; size and position are
// multiplied by the scale. In "offset" the anchor point is 100 + 400 = 500 across and 50 + 200 =
// 250 up; less half the size that is 400, 200, and the position moves it to 430, 180.
TEST(RectTransform, LayoutTable) {
    struct Case {
        const char* what;
        // Where the two anchors differ, the size is added to the span between them, so a negative
        // one makes a margin: 800 - 40 * 0.5 = 780 wide, starting at 110. The pivot is the point
        // of the element that sits on the anchor: with pivot 1 at the top edge, 450, a height of
        // 80 and a position of -10 give y = 360.
        Vec2 amin, amax, pivot, size, pos;
        float scale;
        ScreenRect expected;
    };
    const ScreenRect parent{100.0f, 50.0f, 800.0f, 400.0f};
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0}, 1.0f, {400, 200, 200, 100}},
        {"centred, scaled", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0}, 0.5f, {450, 225, 100, 50}},
        {"offset", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {30, -20}, 1.0f, {430, 180, 200, 100}},
        {"lower-left corner, pivot 0", {0, 0}, {0, 0}, {0, 0}, {100, 60}, {10, 5}, 1.0f, {110, 55, 100, 60}},
        {"top-right corner, pivot 1", {1, 1}, {1, 1}, {1, 1}, {100, 60}, {0, 0}, 1.0f, {800, 390, 100, 60}},
        {"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, 1.0f, {100, 50, 800, 400}},
        {"stretched with margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -20}, {0, 0}, 0.5f, {110, 55, 780, 390}},
        {"touch zone anchors", {0, 0}, {0.3f, 0.45f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, 1.0f, {100, 50, 240, 180}},
        {"selected marker", {0.2f, 0.41f}, {0.35f, 0.7f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, 1.0f, {260, 214, 120, 116}},
        {"top stretch, pivot top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 80}, {0, -10}, 1.0f, {100, 360, 800, 80}},
    };
    for (const Case& c : cases) {
        Sim sim(1.0f / 60.0f, false);
        sim.load_json(R"({"name": "R", "entities": [{"name": "E", "components": [{"type": "RectTransform"}]}]})");
        Entity& e = sim.get("E");
        auto* rt = e.get_component<RectTransform>();
        rt->set_anchors(c.amin, c.amax);
        rt->pivot = c.pivot;
        rt->size = c.size;
        rt->set_anchored_position(c.pos);
        ScreenRect r = rt->layout(parent, c.scale);
        EXPECT_NEAR(r.x, c.expected.x, 1e-3) << c.what;
        EXPECT_NEAR(r.y, c.expected.y, 1e-3) << c.what;
        EXPECT_NEAR(r.w, c.expected.w, 1e-3) << c.what;
        EXPECT_NEAR(r.h, c.expected.h, 1e-3) << c.what;
    }
}

TEST(RectTransform, ScreenRectFollowsCanvasScaleAndParents) {
    struct Case {
        int w, h;
        // Zero stands for an unknown density, and then the screen's size alone sets the scale.
        float dpi;
        // At 720 x 1280 and 320 dpi the size gives 0.667, but 9 mm is about 113 pixels, and 113 /
        // 150 = 0.756 wins. At 480 x 270 and 96 dpi 9 mm is only 34 pixels, so the floor of 44
        // applies: 44 / 150 = 0.293 against 0.25.
        float scale;
    };
    // Landscape min(w / 1920, h / 1080), portrait min(w / 1080, h / 1920); with a
    // known density at least what makes 150 reference pixels 9 mm (44 px at least).
    const Case cases[] = {
        {1920, 1080, 0, 1.0f},       {1280, 720, 0, 2.0f / 3.0f}, {2400, 1080, 0, 1.0f},
        {960, 1080, 0, 0.5625f},     {1080, 2340, 0, 1.0f},       {768, 1024, 0, 1024.0f / 1920.0f},
        {1080, 1080, 0, 0.5625f},    {1920, 1080, 96, 1.0f},      {1080, 2340, 400, 1.0f},
        {720, 1280, 320, 9.0f / 25.4f * 320.0f / 150.0f},         {480, 270, 96, 44.0f / 150.0f},
    };
    for (const Case& c : cases) {
        Sim sim(1.0f / 60.0f, false);
        sim.set_screen(c.w, c.h);
        sim.runtime().input().set_screen_dpi(c.dpi);
        sim.load_json(R"({"name": "R", "entities": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Panel", "position": [0, 100], "components": [{"type": "RectTransform", "size": [800, 400]}],
             "children": [{"name": "Btn", "position": [10, 10], "scale": [2, 1, 1], "components": [
                {"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [0, 0], "pivot": [0, 0], "size": [50, 40]}]}]}]}]})");
        EXPECT_FLOAT_EQ(sim.get("Canvas").get_component<Canvas>()->scale_factor(), c.scale) << c.w << " x " << c.h;
        ScreenRect panel = sim.get("Canvas/Panel").get_component<RectTransform>()->screen_rect();
        float s = c.scale;
        EXPECT_NEAR(panel.x, c.w / 2.0f - 400 * s, 1e-2);
        // The panel is centred on the screen, then lifted by its position of 100; half its height,
        // 200, leads from the centre to its bottom edge. All three are scaled alike.
        EXPECT_NEAR(panel.y, c.h / 2.0f + 100 * s - 200 * s, 1e-2);
        ScreenRect btn = sim.get("Canvas/Panel/Btn").get_component<RectTransform>()->screen_rect();
        // The button hangs from the panel's lower-left corner, so its position counts from there
        // and not from the screen.
        EXPECT_NEAR(btn.x, panel.x + 10 * s, 1e-2);
        EXPECT_NEAR(btn.y, panel.y + 10 * s, 1e-2);
        // The entity's local scale of 2 applies to x only: 50 becomes 100 while the height stays
        // 40. With the pivot at 0 the left edge does not move.
        EXPECT_NEAR(btn.w, 100 * s, 1e-2) << "local scale x 2";
        EXPECT_NEAR(btn.h, 40 * s, 1e-2);
        auto* brt = sim.get("Canvas/Panel/Btn").get_component<RectTransform>();
        // One pixel inside the corner is hit and one pixel left of it is not, so the touch area
        // agrees with the drawn rectangle.
        EXPECT_TRUE(brt->contains({btn.x + 1, btn.y + 1}));
        EXPECT_FALSE(brt->contains({btn.x - 1, btn.y + 1}));
    }
}

}  // namespace
}  // namespace qel::test
