// The shipped main menu laid out without any backend: its labels, read from
// the draw list, sit inside the screen on every screen shape.
#include <gtest/gtest.h>

#include <string>

#include "support/LayoutScreens.h"
#include "support/sim.h"

namespace qel::test {
namespace {

// Screen size in pixels, the parameter of each MenuLayout run.
struct Shape {
    int width;
    int height;
};

class MenuLayout : public ::testing::TestWithParam<Shape> {};

// Touching the edge counts as inside, but an empty rectangle does not, so a control collapsed to
// zero size cannot pass.
bool inside(const ScreenRect& r, int w, int h) {
    return r.w > 0.0f && r.h > 0.0f && r.x >= 0.0f && r.y >= 0.0f && r.x + r.w <= static_cast<float>(w) &&
           r.y + r.h <= static_cast<float>(h);
}

TEST_P(MenuLayout, PlaySettingsAndQuitAreInsideTheScreen) {
    const Shape shape = GetParam();
    Sim sim;
    sim.set_screen(shape.width, shape.height);
    sim.load_scene("MainMenu");
    sim.step(120);  // the buttons have slid in

    // The result owns the frame that the reference below points into, so it has to outlive the
    // loop.
    const auto sized = frame_at(sim, shape.width, shape.height);
    ASSERT_NE(sized, nullptr);
    const DrawList& frame = sized->frame;
    EXPECT_EQ(frame.width, shape.width);
    EXPECT_EQ(frame.height, shape.height);

    for (const std::string label : {"PLAY", "SETTINGS", "QUIT"}) {
        // A label may be drawn more than once. One copy with its control fully inside is enough,
        // and zero copies fail the check below.
        int shown = 0;
        for (const DrawCommand& c : frame.commands) {
            if (c.kind != DrawKind::Text || c.text != label) continue;
            ASSERT_TRUE(c.control) << label << " without the control it came from";
            if (inside(c.control_rect, shape.width, shape.height)) ++shown;
        }
        EXPECT_GE(shown, 1) << label << " is not inside a " << shape.width << " x " << shape.height << " screen";
    }
}

// Three landscape shapes and the same three turned upright, for example 2520 x 1080 and 1080 x
// 2520.
INSTANTIATE_TEST_SUITE_P(Shapes, MenuLayout,
                         ::testing::Values(Shape{1280, 720}, Shape{1024, 768}, Shape{2520, 1080}, Shape{768, 1024},
                                           Shape{720, 1280}, Shape{1080, 2520}));

}  // namespace
}  // namespace qel::test
