/*
 * Exercises a level's spawner, door and finish zone, each in a small scene assembled from JSON
 * text. Spawner and door tests run on a bare Sim and wait in frames, 60 to the second; finish
 * tests use LevelSim and call the zone's trigger handler directly. Kills, money and unlocked
 * levels are static shared state, and Finish zeroes the kill count as it starts, so a test that
 * needs a certain count sets it after the scene is up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "enemies/Enemy.h"
#include "engine/core/runtime.h"
#include "engine/core/prefs.h"
#include "level/Door.h"
#include "level/Finish.h"
#include "level/LevelFixture.h"
#include "level/SpawnerPoint.h"
#include "state/PrefKeys.h"
#include "support/FailingStore.h"

namespace qel::test {
namespace {

// Finds live instances by the template they came from. Entities marked for removal can still be in
// the scene's list, so they are skipped. The pointers are not owned and should be used before the
// next step.
std::vector<Entity*> spawned(Sim& sim, const std::string& template_name) {
    std::vector<Entity*> out;
    for (Entity* e : sim.scene().all_entities())
        if (e->template_name() == template_name && !e->removal_pending()) out.push_back(e);
    return out;
}

// settings lands inside the component object after a comma, so it must be a bare list of key and
// value pairs. When gated, the component names Gate as its trigger and the Gate entity follows as
// a second list entry; otherwise the key is left out altogether.
std::string spawner(const std::string& settings, bool gated) {
    std::string s = R"({"name": "Spawn", "position": [4, -2], "rotation": 30,
        "components": [{"type": "SpawnerPoint", "Enemy": "Lvl Dummy", )" + settings +
                    (gated ? R"(, "trigger": "Gate"}]}, {"name": "Gate", "tag": "Trigger"})" : "}]}");
    return s;
}

TEST(SpawnerPoint, ReleasesOnScheduleOnceItsGateIsGone) {
    Sim sim;
    add_level_test_templates(sim);
    sim.load_json(R"({"entities": [)" +
                  spawner(R"("emergence": 2, "timer": 0, "spawn_time": 3, "limit": 2)", true) + "]}");
    sim.step(120);  // gated: nothing happens, not even the emergence countdown
    EXPECT_TRUE(spawned(sim, "Lvl Dummy").empty());
    EXPECT_FLOAT_EQ(sim.get("Spawn").get_component<SpawnerPoint>()->emergence, 2.0f);

    destroy(sim.get("Gate"));
    sim.step();  // the gate is gone at the end of this frame
    std::vector<int> release_frames;
    // Frames are counted from the gate's removal. With emergence 2 and spawn_time 3 the releases
    // fall near frames 120 and 300; running on to 600 shows that the limit of 2 holds back a third
    // one, which would be due near 480.
    for (int f = 1; f <= 600; ++f) {
        const std::size_t before = spawned(sim, "Lvl Dummy").size();
        sim.step();
        if (spawned(sim, "Lvl Dummy").size() > before) release_frames.push_back(f);
    }
    ASSERT_EQ(release_frames.size(), 2u);
    EXPECT_NEAR(release_frames[0] / 60.0, 2.0, 0.05);
    EXPECT_NEAR((release_frames[1] - release_frames[0]) / 60.0, 3.0, 0.05);
    // The component counts its own limit down, here from 2 to 0 over two releases.
    EXPECT_EQ(sim.get("Spawn").get_component<SpawnerPoint>()->limit, 0);
    for (Entity* e : spawned(sim, "Lvl Dummy")) {
        // The spawner stands at (4, -2), so these are the distances from it: a release may scatter
        // by 0.1 on each axis, and 1e-5 allows for float rounding.
        EXPECT_LE(std::fabs(e->position().x - 4.0f), 0.1f + 1e-5f);
        EXPECT_LE(std::fabs(e->position().y + 2.0f), 0.1f + 1e-5f);
        EXPECT_FLOAT_EQ(e->position().z, 0.0f);
        EXPECT_NEAR(e->rotation(), 30.0f, 1e-3f);
    }
}

TEST(SpawnerPoint, EmptyGateStartsAtOnceAndLimitZeroReleasesNothing) {
    struct Case {
        const char* settings;
        int expected;
    };
    // The run lasts 180 frames, or 3 s. The first case releases near 0.5, 1.0 and 1.5 s and is
    // then stopped by its limit; in the last, a spawn_time of 10 s leaves room for a single
    // release although the limit is 5.
    const Case cases[] = {
        {R"("emergence": 0.5, "timer": 0, "spawn_time": 0.5, "limit": 3)", 3},
        {R"("emergence": 0, "timer": 0, "spawn_time": 1, "limit": 0)", 0},
        {R"("emergence": 0, "timer": 1, "spawn_time": 10, "limit": 5)", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        Sim sim;
        add_level_test_templates(sim);
        sim.load_json(R"({"entities": [)" + spawner(c.settings, false) + "]}");
        sim.step(180);
        EXPECT_EQ(static_cast<int>(spawned(sim, "Lvl Dummy").size()), c.expected);
    }
}

// Locked starts active and Unlocked inactive, which is the shut state the door has to swap. The
// explicit std::string is needed because two character literals cannot be joined with +.
std::string door(bool gated) {
    return std::string(R"({"name": "Door", "components": [{"type": "Door", "locked": "Door/Locked",
        "unlocked": "Door/Unlocked")") + (gated ? R"(, "trigger": "Gate")" : "") +
           R"(}], "children": [{"name": "Locked"}, {"name": "Unlocked", "active": false}]})" +
           (gated ? R"(, {"name": "Gate", "tag": "Trigger"})" : "");
}

TEST(Door, AnEmptyGateOpensInTheFirstFrame) {
    Sim sim;
    sim.load_json(R"({"entities": [)" + door(false) + "]}");
    Door& d = *sim.get("Door").get_component<Door>();
    sim.step();
    EXPECT_FALSE(d.locked->active_self());
    EXPECT_TRUE(d.unlocked->active_self());
}

TEST(Door, OpensOnceItsGateIsRemovedAndStaysOpen) {
    Sim sim;
    sim.load_json(R"({"entities": [)" + door(true) + "]}");
    Door& d = *sim.get("Door").get_component<Door>();
    sim.step(30);
    EXPECT_TRUE(d.locked->active_self());
    EXPECT_FALSE(d.unlocked->active_self());
    destroy(sim.get("Gate"));
    // The gate is gone only at the end of the first frame, so the door can react in the second.
    sim.step(2);
    EXPECT_FALSE(d.locked->active_self());
    EXPECT_TRUE(d.unlocked->active_self());
    // Level data that shows the leaf again is overruled every frame.
    d.locked->set_active(true);
    sim.step();
    EXPECT_FALSE(d.locked->active_self());
}

// The finish zone with a player-tagged visitor; the scene's name gives its build index.
struct FinishSim {
    LevelSim L;
    explicit FinishSim(const std::string& scene_name)
        : L(R"({"name": "Zone", "components": [{"type": "Finish", "Kills": 2}]},
               {"name": "Visitor", "tag": "Player"}, {"name": "Stranger", "tag": "Enemy"},
               {"name": "Foe", "template": "Enemy Melee", "position": [20, 20]})",
            scene_name) {}
    Finish& zone() { return *L.sim.get("Zone").get_component<Finish>(); }
    // No collider or physics step is involved, so the effects can be checked as soon as the call
    // returns.
    void enter(const char* who) { zone().on_trigger_begin(L.sim.get(who)); }
};

TEST(Finish, StartUpResetsTheKillCount) {
    // Written before the scene is built, so the zero below has to come from starting up.
    FinishShared::currentKills = 7;
    FinishSim F("LvlFixture");
    EXPECT_EQ(FinishShared::currentKills, 0);
    EXPECT_EQ(FinishShared::instance.get(), &F.zone());
}

TEST(Finish, NeedsThePlayerAndTheQuota) {
    FinishSim F("Level2");
    MainMenuControllerShared::MONEY = 30;
    // Equal to the index of Level2, so completing the level raises it to 3.
    MainMenuControllerShared::LEVELS = 2;
    FinishShared::currentKills = 1;
    F.enter("Visitor");
    // The store starts without a money key, so its absence shows that nothing has been saved.
    EXPECT_FALSE(F.L.sim.prefs().has_key(PrefKeys::money));
    EXPECT_FALSE(F.L.ui().CompletePanel->active_self());
    FinishShared::currentKills = 2;
    // The quota is met now, so only the visitor's tag can keep the level from completing.
    F.enter("Stranger");
    EXPECT_FALSE(F.L.sim.prefs().has_key(PrefKeys::money));
    Enemy& foe = *F.L.sim.get("Foe").get_component<Enemy>();
    EXPECT_TRUE(foe.enabled());
    F.enter("Visitor");
    EXPECT_FALSE(foe.enabled());
    EXPECT_EQ(F.L.sim.prefs().get_int(PrefKeys::money), 30);
    EXPECT_EQ(F.L.sim.prefs().get_int(PrefKeys::levels), 3);
    EXPECT_TRUE(F.L.ui().CompletePanel->active_self());
    // Completion sets this flag on the figure although the test never lowers its health.
    EXPECT_TRUE(F.L.player().isDeadinReal);
    EXPECT_TRUE(F.L.sim.logged("2 2"));
    // Every further entry completes again and writes the money again.
    MainMenuControllerShared::MONEY = 35;
    F.enter("Visitor");
    EXPECT_EQ(F.L.sim.prefs().get_int(PrefKeys::money), 35);
}

TEST(Finish, UnlocksTheNextLevelOnlyFromTheHighestUnlocked) {
    struct Case {
        int levels_before;
        int levels_after;
        bool written;
    };
    // The scene's index is 3, so its completion unlocks 4. A value of 3 becomes 4, and 1 also goes
    // straight to 4, because the result is the index plus one and not the old value plus one. 5 is
    // already beyond it, so it stays and no key is written.
    const Case cases[] = {{3, 4, true}, {5, 5, false}, {1, 4, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levels_before);
        FinishSim F("Level3");
        // The expected values rest on this index, so a changed scene order stops the test here.
        ASSERT_EQ(active_scene_index(), 3);
        MainMenuControllerShared::LEVELS = c.levels_before;
        FinishShared::currentKills = 2;
        F.enter("Visitor");
        EXPECT_EQ(MainMenuControllerShared::LEVELS, c.levels_after);
        EXPECT_EQ(F.L.sim.prefs().has_key(PrefKeys::levels), c.written);
        if (c.written) {
            EXPECT_EQ(F.L.sim.prefs().get_int(PrefKeys::levels), c.levels_after);
        }
    }
}

TEST(Finish, TheLevelsMoneyAndItsUnlockAreSavedTogether) {
    // The passes hand the store 2 and 3. Commit 1 is the seeding, so the first pass fails the
    // first write of the level's end. Were money and unlock written separately, the second pass
    // would lose just the later one.
    for (int fail_at = 1; fail_at <= 2; ++fail_at) {
        SCOPED_TRACE("write " + std::to_string(fail_at) + " of the level's end fails");
        auto store = std::make_unique<FailingStore>(fail_at + 1);  // the first commit seeds the store
        store->commit(PrefBatch().set_int(PrefKeys::money, 10).set_int(PrefKeys::levels, 3));
        // A quota of 0 is met at once, so no kills have to be set up.
        LevelSim L(R"({"name": "Zone", "components": [{"type": "Finish", "Kills": 0}]},
                      {"name": "Visitor", "tag": "Player"})",
                   "Level3", std::move(store));
        MainMenuControllerShared::MONEY = 90;
        MainMenuControllerShared::LEVELS = 3;
        L.sim.get("Zone").get_component<Finish>()->on_trigger_begin(L.sim.get("Visitor"));
        const int money = L.sim.prefs().get_int(PrefKeys::money);
        const int levels = L.sim.prefs().get_int(PrefKeys::levels);
        // Both old values or both new ones are accepted; 90 with 3, or 10 with 4, would be a
        // half-saved level.
        EXPECT_TRUE((money == 10 && levels == 3) || (money == 90 && levels == 4))
            << "money " << money << ", levels " << levels;
    }
}

}  // namespace
}  // namespace qel::test
