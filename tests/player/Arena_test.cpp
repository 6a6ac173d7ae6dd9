// The player's sandbox scene: it loads, the figure steers, the camera follows,
// and the chosen gun is the one model shown.
#include <gtest/gtest.h>

#include "player/Player.h"
#include "support/case_name.h"
#include "support/sim.h"

namespace qel::test {
namespace {

// A gun number and the name of the model that must be visible for it; the two numbers need not
// agree.
struct ArenaCase {
    int gun;
    const char* model;
};

class ArenaScene : public ::testing::TestWithParam<ArenaCase> {};

TEST_P(ArenaScene, LoadsAndPlaysWithOneGunModel) {
    const ArenaCase c = GetParam();
    Sim sim;
    // A static value, set before loading so that the scene starts with this gun.
    PlayerShootingShared::GUN = c.gun;
    sim.load_scene("Arena");
    sim.step();
    ASSERT_NE(Player::instance.get(), nullptr);
    Entity& guns = sim.get("Player/Aim/Guns");
    int shown = 0;
    for (Entity* model : guns.children())
        if (model->name().rfind("Gun", 0) == 0 && model->active_self()) {
            ++shown;
            EXPECT_EQ(model->name(), c.model);
        }
    // The count catches a scene that shows no model, which the name check inside the loop would
    // let through.
    EXPECT_EQ(shown, 1);

    const Vec3 start = sim.get("Player").position();
    sim.hold(Key::W);
    sim.step(60);
    const Vec3 now = sim.get("Player").position();
    EXPECT_GT(now.y - start.y, 1.0f);
    const Vec3 aim = sim.get("Player/Aim").position();
    EXPECT_EQ(sim.get("Main Camera").position(), (Vec3{aim.x, aim.y, -3.0f}));
}

// Gun 5 expects the model Gun2, so the model can't be derived from the number.
INSTANTIATE_TEST_SUITE_P(Guns, ArenaScene,
                         ::testing::Values(ArenaCase{1, "Gun1"}, ArenaCase{2, "Gun2"}, ArenaCase{3, "Gun3"},
                                           ArenaCase{4, "Gun4"}, ArenaCase{5, "Gun2"}, ArenaCase{6, "Gun6"}),
                         [](const auto& info) { return case_name("Gun", info.param.gun); });

}  // namespace
}  // namespace qel::test
