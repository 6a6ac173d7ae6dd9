// Every screen of the shipped scenes, at every screen shape from 4:3 to 21:9
// in both orientations, read from the draw list: what is open is inside the
// screen, clear of the banner and big enough to hit; what is not open is out
// of view; reachable controls do not overlap; text fits its box; text over
// the play is outlined; the touch zone keeps clear of the screen's centre.
#include <gtest/gtest.h>

#include <string>

#include "engine/NullPlatform.h"
#include "engine/core/time.h"
#include "state/SharedState.h"
#include "support/LayoutScreens.h"

namespace qel::test {
namespace {

struct Case {
    const LayoutScreen* screen;
    LayoutShape shape;
};

std::vector<Case> every_case() {
    std::vector<Case> out;
    for (const LayoutScreen& s : layout_screens())
        for (const LayoutShape& shape : layout_shapes()) out.push_back({&s, shape});
    return out;
}

class ScreenLayout : public ::testing::TestWithParam<Case> {};

TEST_P(ScreenLayout, KeepsTheLayoutRules) {
    const Case c = GetParam();
    Sim sim(layout_store(*c.screen));
    show_screen(sim, *c.screen, c.shape);

    const auto sized = frame_at(sim, c.shape.width, c.shape.height);
    ASSERT_NE(sized, nullptr);
    const DrawList& frame = sized->frame;
    NullPlatform& none = sized->platform;
    const LayoutExpectation expect = expectation_for(*c.screen, c.shape);
    for (const std::string& f : layout_faults(frame, none, expect)) ADD_FAILURE() << f;
    sim.set_screen(c.shape.width, c.shape.height);
    for (const std::string& f : hidden_control_faults(c.shape.width, c.shape.height, expect)) ADD_FAILURE() << f;
    time::set_scale(1.0f);
}

// The HUD over each of the ten levels, upright and sideways: its labels and
// the world's texts keep their outline on every floor, and the touch zone at
// its default size keeps clear of the figure.
class LevelHudLayout : public ::testing::TestWithParam<int> {};

TEST_P(LevelHudLayout, KeepsTheLayoutRulesOverEveryLevel) {
    const std::string level = GetParam() == 1 ? "Level1Tutorial" : "Level" + std::to_string(GetParam());
    LayoutScreen screen = layout_screen("Hud");
    screen.scene = level.c_str();
    for (const LayoutShape& shape : {LayoutShape{1080, 2340, 400}, LayoutShape{2340, 1080, 0}, LayoutShape{800, 480, 0},
                                     LayoutShape{768, 1024, 132}}) {
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
        Sim sim;
        ASSERT_FLOAT_EQ(MainMenuControllerShared::joystickSize, 0.5f) << "the default zone size";
        show_screen(sim, screen, shape);
        const auto sized = frame_at(sim, shape.width, shape.height);
        ASSERT_NE(sized, nullptr);
        const DrawList& frame = sized->frame;
        NullPlatform& none = sized->platform;
        for (const std::string& f : layout_faults(frame, none, expectation_for(screen, shape))) ADD_FAILURE() << f;
    }
}

// Sideways the canvas of a dense phone grows until a finger can hit its
// controls, so the HUD has less room in height than on the reference screen:
// its column must still fit there.
TEST(HudLayout, KeepsTheLayoutRulesOnPhonesHeldSidewaysAtTheirDensity) {
    const LayoutScreen& screen = layout_screen("Hud");
    for (const LayoutShape& shape : {LayoutShape{1280, 720, 320}, LayoutShape{2340, 1080, 400},
                                     LayoutShape{1170, 540, 200}, LayoutShape{2560, 1080, 400},
                                     LayoutShape{1024, 768, 132}}) {
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
        Sim sim;
        show_screen(sim, screen, shape);
        const auto sized = frame_at(sim, shape.width, shape.height);
        ASSERT_NE(sized, nullptr);
        const DrawList& frame = sized->frame;
        NullPlatform& none = sized->platform;
        for (const std::string& f : layout_faults(frame, none, expectation_for(screen, shape))) ADD_FAILURE() << f;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelHudLayout, ::testing::Range(1, 11),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenLayout, ::testing::ValuesIn(every_case()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.screen->name) + "_" +
                                    std::to_string(info.param.shape.width) + "x" +
                                    std::to_string(info.param.shape.height);
                         });

}  // namespace
}  // namespace qel::test
