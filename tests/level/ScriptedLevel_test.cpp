#include <gtest/gtest.h>

#include "engine/runtime.h"
#include "level/UI.h"
#include "state/PrefKeys.h"
#include "state/SharedState.h"
#include "support/ScriptedPlayer.h"

namespace qel::test {
namespace {

TEST(ScriptedPlayer, FinishesTheTutorialLevelHeadless) {
    Sim sim;
    sim.load_scene("Level1Tutorial");
    ScriptedPlayer player(sim, "levels/Level1Tutorial.tmj");
    const PlayResult r = player.play(60 * 240);
    EXPECT_TRUE(r.victory) << r.stopped_by << " after " << r.frames << " frames, kills " << r.kills << "/" << r.quota;
    EXPECT_GE(r.kills, r.quota);
    EXPECT_EQ(r.tutorial_panels, 2);  // the mine and the turret panel
    EXPECT_GE(PlayerShootingShared::curmine, 1);
    EXPECT_EQ(sim.prefs().get_int(PrefKeys::levels), 2);
    std::printf("Level1Tutorial: %s in %d frames, kills %d/%d\n", r.victory ? "victory" : r.stopped_by.c_str(),
                r.frames, r.kills, r.quota);
}

}  // namespace
}  // namespace qel::test
