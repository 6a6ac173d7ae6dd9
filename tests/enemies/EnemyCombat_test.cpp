// End to end with the real figure, gun and enemy templates: the layers let the
// aim see the enemy, the shots reach it and not the figure, and the pistol
// wins an open fight against a brawler before it closes in.
#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "state/SharedState.h"
#include "support/case_name.h"
#include "support/sim.h"

namespace qel::test {
namespace {

struct FightCase {
    const char* enemy;
    int gun;
    float distance;
    float seconds;  // the fight must end within this
};

class OpenFight : public ::testing::TestWithParam<FightCase> {};

TEST_P(OpenFight, HeldFireKillsTheEnemyAndPaysItsReward) {
    const FightCase c = GetParam();
    Sim sim;
    PlayerShootingShared::GUN = c.gun;
    sim.load_json(R"({"entities": [
        {"name": "Hero", "template": "Player", "position": [0, 0]},
        {"name": "Foe", "template": ")" + std::string(c.enemy) + R"(", "position": [)" +
                  std::to_string(c.distance) + R"(, 0]}]})");
    sim.step();
    Entity* foe = sim.find("Foe");
    ASSERT_NE(foe, nullptr);
    sim.hold(Key::Space);
    int frames = 0;
    const bool killed = sim.step_until(
        [&] {
            ++frames;
            return sim.find("Foe") == nullptr;
        },
        static_cast<int>(c.seconds * 60));
    // For tuning: how long the fight took and what it cost the figure.
    RecordProperty("frames", frames);
    RecordProperty("hp_left", static_cast<int>(PlayerShared::HP));
    sim.release(Key::Space);
    EXPECT_TRUE(killed) << c.enemy;
    EXPECT_EQ(FinishShared::currentKills, 1);
    EXPECT_GT(MainMenuControllerShared::MONEY, 0);
    EXPECT_GT(PlayerShared::HP, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Fights, OpenFight,
                         ::testing::Values(FightCase{"Enemy Melee", 1, 4.5f, 2.5f},
                                           FightCase{"Enemy Rifleman", 1, 4.5f, 2.5f},
                                           FightCase{"Enemy Brute", 3, 4.5f, 3.0f},
                                           FightCase{"Enemy Sniper", 5, 4.5f, 2.0f}),
                         [](const auto& info) { return case_name(info.param.enemy); });

}  // namespace
}  // namespace qel::test
