// Every screen of the shipped scenes, at every screen shape from 4:3 to 21:9
// in both orientations, read from the draw list: what is open is inside the
// screen, clear of the banner and big enough to hit; what is not open is out
// of view; reachable controls do not overlap; text fits its box.
#include <gtest/gtest.h>

#include <string>

#include "engine/NullPlatform.h"
#include "engine/core/time.h"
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

    NullPlatform none;
    PlatformConfig config;
    config.width = c.shape.width;
    config.height = c.shape.height;
    ASSERT_TRUE(none.open(config, nullptr));
    const DrawList frame = frame_of(sim.runtime(), none);
    const LayoutExpectation expect = expectation_for(*c.screen, c.shape);
    for (const std::string& f : layout_faults(frame, none, expect)) ADD_FAILURE() << f;
    sim.set_screen(c.shape.width, c.shape.height);
    for (const std::string& f : hidden_control_faults(c.shape.width, c.shape.height, expect)) ADD_FAILURE() << f;
    time::set_scale(1.0f);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenLayout, ::testing::ValuesIn(every_case()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.screen->name) + "_" +
                                    std::to_string(info.param.shape.width) + "x" +
                                    std::to_string(info.param.shape.height);
                         });

}  // namespace
}  // namespace qel::test
