/*
 * Plays whole shipped levels with a scripted player and no display, then checks the victory and
 * the unlocked level it saved. Both tests go through one helper, which loads the scene, plays it
 * from the matching map file and prints the outcome.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/core/runtime.h"
#include "level/UI.h"
#include "state/PrefKeys.h"
#include "state/SharedState.h"
#include "support/ScriptedPlayer.h"

namespace qel::test {
namespace {

PlayResult play(Sim& sim, const std::string& scene) {
    sim.load_scene(scene);
    ScriptedPlayer player(sim, "levels/" + scene + ".tmj");
    // The limit is 14400 frames, 240 s at 60 frames a second, so a run that gets stuck still ends,
    // with its cause in stopped_by.
    const PlayResult r = player.play(60 * 240);
    std::printf("%s: %s in %d frames, kills %d/%d\n", scene.c_str(), r.victory ? "victory" : r.stopped_by.c_str(),
                r.frames, r.kills, r.quota);
    return r;
}

TEST(ScriptedPlayer, FinishesTheTutorialLevelHeadless) {
    Sim sim;
    const PlayResult r = play(sim, "Level1Tutorial");
    EXPECT_TRUE(r.victory) << r.stopped_by << " after " << r.frames << " frames, kills " << r.kills << "/" << r.quota;
    EXPECT_GE(r.kills, r.quota);
    EXPECT_EQ(r.tutorial_panels, 2);  // the mine and the turret panel
    EXPECT_EQ(sim.prefs().get_int(PrefKeys::levels), 2);
}

TEST(ScriptedPlayer, FinishesLevelTwoWithThePistol) {
    Sim sim;
    ASSERT_EQ(PlayerShootingShared::GUN, 1);
    const PlayResult r = play(sim, "Level2");
    EXPECT_TRUE(r.victory) << r.stopped_by << " after " << r.frames << " frames, kills " << r.kills << "/" << r.quota;
    EXPECT_EQ(sim.prefs().get_int(PrefKeys::levels), 3);
}

}  // namespace
}  // namespace qel::test
