// The shipped level's controls answer: the turret and mine buttons look as
// live as they are, the back key pauses and resumes and does nothing on the
// panels that wait for a choice, doors and hits are heard, and the game-over
// box sums up the level.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/audio_backend.h"
#include "engine/core/entity.h"
#include "engine/core/input.h"
#include "engine/core/time.h"
#include "engine/presentation/ui/Image.h"
#include "engine/presentation/ui/Text.h"
#include "level/GameController.h"
#include "level/UI.h"
#include "state/PrefKeys.h"
#include "state/SharedState.h"
#include "support/sim.h"

namespace qel::test {
namespace {

// The screen size is set before the scene loads, and three frames let start-up finish. Tests
// change shared values after this call, so that start-up cannot overwrite them.
void open_level(Sim& sim) {
    sim.set_screen(1280, 720);
    sim.load_scene("Level3");
    sim.step(3);
}

// Relies on the lookup finding no closed panel: the tests expect null for the pause panel's path
// once it has been resumed.
bool shown(Sim& sim, const std::string& path) { return sim.find(path) != nullptr; }

// Counts what was recorded since the last clear, so expectations that follow one another are
// running totals.
int played(Sim& sim, const std::string& clip) {
    int n = 0;
    for (const auto& p : sim.audio().one_shots())
        if (p.clip == clip) ++n;
    return n;
}

TEST(HudControls, TurretAndMineButtonsAreDimUntilThereIsSomethingToDeploy) {
    Sim sim;
    open_level(sim);
    // The alpha is read anew on each call, so the same helper serves before and after a step.
    auto face = [&sim](const char* button) {
        return sim.get(std::string("Canvas/HUD/") + button).get_component<Image>()->colour.a;
    };
    auto label = [&sim](const char* button) {
        return sim.get(std::string("Canvas/HUD/") + button + "/Label").get_component<Text>()->colour.a;
    };
    const Text& count = *sim.get("Canvas/HUD/MineBtn/Count").get_component<Text>();

    PlayerShootingShared::turret = false;
    PlayerShootingShared::curmine = 0;
    sim.step();
    const float dim_turret = face("TurretBtn");
    const float dim_mine = face("MineBtn");
    const float dim_label = label("MineBtn");
    EXPECT_EQ(count.text, "0 LEFT");

    PlayerShootingShared::turret = true;
    PlayerShootingShared::curmine = 2;
    sim.step();
    // Compared with the dim value rather than a fixed alpha, so the shades may be retuned as long
    // as a live button is more than twice as opaque.
    EXPECT_GT(face("TurretBtn"), 2.0f * dim_turret);
    EXPECT_GT(face("MineBtn"), 2.0f * dim_mine);
    EXPECT_GT(label("MineBtn"), 1.5f * dim_label);
    EXPECT_FLOAT_EQ(label("TurretBtn"), 1.0f);
    EXPECT_EQ(count.text, "2 LEFT");

    // Each button follows its own device.
    PlayerShootingShared::turret = false;
    sim.step();
    // The two mines are still there, so only the turret button may dim. One state shared by both
    // buttons would fail here.
    EXPECT_FLOAT_EQ(face("TurretBtn"), dim_turret);
    EXPECT_GT(face("MineBtn"), 2.0f * dim_mine);
}

TEST(HudControls, EscapePausesAndResumes) {
    Sim sim;
    open_level(sim);
    sim.press(Key::Escape);
    EXPECT_TRUE(shown(sim, "Canvas/PausePanel"));
    EXPECT_FLOAT_EQ(time::scale(), 0.0f);
    sim.press(Key::Escape);
    EXPECT_FALSE(shown(sim, "Canvas/PausePanel"));
    EXPECT_FLOAT_EQ(time::scale(), 1.0f);
    // A third press shows that resuming leaves the key able to pause again.
    sim.press(Key::Escape);
    EXPECT_TRUE(shown(sim, "Canvas/PausePanel"));
    // The level is still paused at this point, and the time scale does not belong to the
    // simulation object, so it is put back by hand.
    time::set_scale(1.0f);
}

TEST(HudControls, EscapeDoesNothingOnPanelsThatWaitForAChoice) {
    // The openers capture nothing and so convert to plain function pointers. The time scale is the
    // one the panel itself leaves: 0 for the tutorial panels, 1 for the others.
    struct Case {
        const char* panel;
        void (*open)(GameController&);
        float time_scale;
    };
    const Case cases[] = {
        {"Canvas/ContinuePanel",
         [](GameController& gc) {
             // Forces the offer open without a death or a loaded video, setting the flag along
             // with the panel.
             gc.DeathFlag = true;
             gc.WatchVideoToContinuePanel->set_active(true);
         },
         1.0f},
        {"Canvas/GameOverPanel", [](GameController& gc) { gc.GameOver(); }, 1.0f},
        {"Canvas/CompletePanel", [](GameController& gc) { gc.LevelCompleteDeath(); }, 1.0f},
        {"Canvas/TestMinePanel", [](GameController& gc) { gc.TestMinePanelPause(); }, 0.0f},
        {"Canvas/TestTurretPanel", [](GameController& gc) { gc.TestTurretPanelPause(); }, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        Sim sim;
        open_level(sim);
        c.open(*GameControllerShared::instance);
        sim.step();
        ASSERT_TRUE(shown(sim, c.panel));
        sim.press(Key::Escape);
        // If the key still toggled the pause, two presses would end on a resume and leave the
        // scale at 1, which the tutorial cases would notice because they expect 0.
        sim.press(Key::Escape);
        EXPECT_TRUE(shown(sim, c.panel));
        EXPECT_FALSE(shown(sim, "Canvas/PausePanel"));
        EXPECT_FLOAT_EQ(time::scale(), c.time_scale);
        // Checks that the key is absent, not that it is zero, so even a saved count of 0 would
        // fail.
        EXPECT_FALSE(sim.prefs().has_key(PrefKeys::NoThanksCount)) << "no refusal counted";
        time::set_scale(1.0f);
    }
}

TEST(HudControls, HitsOnTheFigureAreHeardAtTheSoundSetting) {
    // At volume 0 the hit is still expected as a recorded sound, played at zero volume rather than
    // left out.
    for (const int volume : {1, 0}) {
        SCOPED_TRACE(volume);
        Sim sim;
        open_level(sim);
        MainMenuControllerShared::volume = volume;
        PlayerShared::delayTimer = 100.0f;  // no regeneration in between
        // Drops whatever sounded while the level opened, so the counts below start from zero.
        sim.audio().clear();
        // Lowering the health is all that is needed: the sound answers the drop itself, with no
        // enemy involved.
        PlayerShared::HP -= 10.0f;
        sim.step();
        ASSERT_EQ(played(sim, "hit_player"), 1);
        for (const auto& p : sim.audio().one_shots())
            if (p.clip == "hit_player") {
                EXPECT_FLOAT_EQ(p.volume, static_cast<float>(volume));
            }
        // A foe in contact bites every step: heard again only after a short quiet.
        for (int i = 0; i < 5; ++i) {
            PlayerShared::HP -= 1.0f;
            sim.step();
        }
        EXPECT_EQ(played(sim, "hit_player"), 1);
        // Half a second without damage is enough for the next hit to be heard, which brings the
        // total to 2.
        sim.step(30);
        PlayerShared::HP -= 10.0f;
        sim.step();
        EXPECT_EQ(played(sim, "hit_player"), 2);
    }
    MainMenuControllerShared::volume = 1;
}

TEST(HudControls, ADoorIsHeardOnceWhenItsGateOpensItAndNotWhenItStandsOpen) {
    Sim sim;
    // The first door names a gate and the second has none, so the second stands open from the
    // start. Both carry the same sound, so one count covers them.
    sim.load_json(R"({"entities": [
        {"name": "Gated", "components": [{"type": "Door", "trigger": "Gate", "locked": "Gated/Locked",
            "unlocked": "Gated/Unlocked", "openSound": "door_open"}, {"type": "AudioSource"}],
         "children": [{"name": "Locked"}, {"name": "Unlocked", "active": false}]},
        {"name": "Gate", "tag": "Trigger"},
        {"name": "Open", "components": [{"type": "Door", "locked": "Open/Locked", "unlocked": "Open/Unlocked",
            "openSound": "door_open"}, {"type": "AudioSource"}],
         "children": [{"name": "Locked"}, {"name": "Unlocked", "active": false}]}]})");
    MainMenuControllerShared::volume = 1;
    sim.step(10);
    EXPECT_EQ(played(sim, "door_open"), 0);
    // Removing the gate entity is what opens the door. The 30 frames afterwards would also reveal
    // a sound that repeats while it stays open.
    destroy(sim.get("Gate"));
    sim.step(30);
    ASSERT_EQ(played(sim, "door_open"), 1);
    EXPECT_FLOAT_EQ(sim.audio().one_shots().back().volume, 1.0f);
}

TEST(HudControls, TheGameOverBoxShowsTheLevelsKillsAndMoney) {
    Sim sim;
    open_level(sim);
    FinishShared::currentKills = 3;
    // Added to whatever amount is held once the level is open, because the box reports what was
    // earned in the level.
    MainMenuControllerShared::MONEY += 25;
    GameControllerShared::instance->GameOver();
    sim.step();
    EXPECT_EQ(sim.get("Canvas/GameOverPanel/GameOverPanelBG/Summary").get_component<Text>()->text,
              "KILLS 3\nEARNED $25");
}

}  // namespace
}  // namespace qel::test
