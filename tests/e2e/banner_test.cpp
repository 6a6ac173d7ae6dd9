// The simulated banner over the shipped scenes: shown in the menu, hidden in a
// level, shown again when the menu comes back.
#include <gtest/gtest.h>

#include <memory>

#include "engine/services/ads/SimulatedAdNetwork.h"
#include "support/sim.h"

namespace qel::test {
namespace {

TEST(Banner, ShownInTheMenuHiddenInALevelShownAgainInTheMenu) {
    Sim sim;
    auto net = std::make_shared<ads::SimulatedAdNetwork>();
    sim.runtime().set_service<ads::AdNetwork>(net);
    sim.load_scene("MainMenu");
    sim.step(180);  // past the load delay
    EXPECT_TRUE(net->banner_visible());
    sim.load_scene("Level1Tutorial");
    sim.step(180);
    EXPECT_FALSE(net->banner_visible());
    sim.load_scene("MainMenu");
    sim.step(180);
    EXPECT_TRUE(net->banner_visible());
}

}  // namespace
}  // namespace qel::test
