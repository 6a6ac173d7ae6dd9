// The largest touch zone leaves every HUD button free on every screen shape:
// a press on FIRE must never also steer the figure.
#include <gtest/gtest.h>

#include <string>

#include "engine/presentation/ui/Button.h"
#include "menu/MainMenuController.h"
#include "support/LayoutScreens.h"
#include "support/sim.h"

namespace qel::test {
namespace {

struct Shape {
    int width;
    int height;
};

class TouchZoneClearance : public ::testing::TestWithParam<Shape> {};

TEST_P(TouchZoneClearance, TheZoneAtItsCapTouchesNoHudButton) {
    const Shape shape = GetParam();
    Sim sim;
    sim.set_screen(shape.width, shape.height);
    MainMenuControllerShared::joystickSize = MainMenuController::kJoystickSizeCap;
    sim.load_scene("Level3");
    sim.step(3);

    const auto sized = frame_at(sim, shape.width, shape.height);
    ASSERT_NE(sized, nullptr);
    const DrawList& frame = sized->frame;

    // The zone as the figure reads touches: u < c and v < 1.5 c.
    const float c = MainMenuController::kJoystickSizeCap;
    const float zone_w = c * static_cast<float>(shape.width);
    const float zone_h = 1.5f * c * static_cast<float>(shape.height);
    int buttons = 0;
    for (const DrawCommand& cmd : frame.commands) {
        const Entity* control = cmd.control.get();
        if (!control || !control->get_component<Button>()) continue;
        ++buttons;
        const ScreenRect& r = cmd.control_rect;
        const bool overlaps = r.x < zone_w && r.y < zone_h && r.x + r.w > 0.0f && r.y + r.h > 0.0f;
        EXPECT_FALSE(overlaps) << control->name() << " at x " << r.x << " lies in a zone " << zone_w << " wide";
    }
    EXPECT_GE(buttons, 5);  // fire, reload, mine, turret, pause
}

INSTANTIATE_TEST_SUITE_P(Shapes, TouchZoneClearance,
                         ::testing::Values(Shape{1280, 720}, Shape{800, 480}, Shape{1024, 768}, Shape{2520, 1080},
                                           Shape{2340, 1080}, Shape{768, 1024}, Shape{1080, 2340}, Shape{540, 1170}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace qel::test
