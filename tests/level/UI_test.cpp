/*
 * Checks the HUD in both directions: gauges must follow the shared player and gun state, and
 * button handlers must act on the gun, the time scale and the panels. All tests but the last build
 * a LevelSim, change state or press a button, and read the outcome from the UI component or the
 * shared fields. The last one loads shipped scenes on a bare Sim to follow a scene change. The
 * time scale is global, so a test that changes it has it back at 1 before it ends.
 */
#include "level/UI.h"

#include <gtest/gtest.h>

#include "engine/presentation/Shake.h"
#include "engine/core/time.h"
#include "engine/presentation/ui/Image.h"
#include "level/LevelFixture.h"
#include "state/PrefKeys.h"
#include "weapons/PlayerShooting.h"

namespace qel::test {
namespace {

// Bullet 1 is the template that the fixture's gun is given. Bullets waiting for removal are left
// out, so one that is already spent does not count.
int live_bullets(Sim& sim) {
    int n = 0;
    for (Entity* e : sim.scene().all_entities())
        if (e->template_name() == "Bullet 1" && !e->removal_pending()) ++n;
    return n;
}

// Taking a pointer to member lets one helper read any gauge, as in fill(ui, &UI::HP). The gauge's
// reference must be wired in the scene, as it is dereferenced unchecked.
float fill(UI& ui, Ref<Image> UI::*gauge) { return (ui.*gauge)->fill_amount(); }

TEST(UI, GaugesShowTheSharedPlayerAndGunState) {
    LevelSim L;
    using S = PlayerShootingShared;
    S::KD = 0.2f;
    S::curKD = 0.05f;
    S::Reload = 0.7f;
    S::curReload = 0.0f;
    S::Magazine = 12;
    S::curMagazine = 3;
    S::Ammo = 100;
    S::curAmmo = 25;
    S::turret = true;
    S::mines = 3;
    S::curmine = 2;
    PlayerShared::HP = 75.0f;
    PlayerShared::delayTimer = 100.0f;  // no regeneration during the check
    time::set_scale(0.0f);  // the gun's own timers stand still; the HUD still draws
    L.sim.step();
    UI& ui = L.ui();
    // The gauge fills as the wait runs out: 1 - 0.05 / 0.2 = 0.75.
    EXPECT_NEAR(fill(ui, &UI::cooldown), 0.75f, 1e-4f);
    // curReload is 0, so no reload is running and this gauge shows the magazine instead: 3 / 12 =
    // 0.25.
    EXPECT_NEAR(fill(ui, &UI::reload), 0.25f, 1e-4f);
    // A health of 75 fills half the gauge, so the full gauge stands for 150.
    EXPECT_NEAR(fill(ui, &UI::HP), 0.5f, 1e-4f);
    EXPECT_NEAR(fill(ui, &UI::Ammo), 0.25f, 1e-4f);
    EXPECT_FLOAT_EQ(fill(ui, &UI::Turret), 1.0f);
    EXPECT_NEAR(fill(ui, &UI::Mine), 2.0f / 3.0f, 1e-4f);
    // A running reload takes the gauge over from the magazine and shows its progress: 1 - 0.175 /
    // 0.7 = 0.75.
    S::curReload = 0.175f;
    S::turret = false;
    L.sim.step();
    EXPECT_NEAR(fill(ui, &UI::reload), 0.75f, 1e-4f);
    EXPECT_FLOAT_EQ(fill(ui, &UI::Turret), 0.0f);
    time::set_scale(1.0f);
}

TEST(UI, TheMagazineGaugeShowsOnlyShotsTheAmmunitionCovers) {
    LevelSim L;
    using S = PlayerShootingShared;
    // The expected fill is the smaller of the two counts over a magazine of 12. 8 loaded with none
    // carried gives 0, 12 with 3 gives 3 / 12 = 0.25, and 6 with 100 gives 6 / 12 = 0.5.
    struct Case {
        int curMagazine;
        int curAmmo;
        float fill;
    };
    // The gun refills an empty magazine whatever the ammunition holds.
    for (const Case c : {Case{8, 0, 0.0f}, Case{12, 3, 0.25f}, Case{6, 100, 0.5f}, Case{12, 12, 1.0f}}) {
        SCOPED_TRACE(testing::Message() << c.curMagazine << " in the magazine, " << c.curAmmo << " carried");
        time::set_scale(0.0f);  // the gun's own tick changes nothing while the HUD draws
        L.sim.step();
        S::Magazine = 12;
        S::curMagazine = c.curMagazine;
        S::curAmmo = c.curAmmo;
        S::curReload = 0.0f;
        L.sim.step();
        EXPECT_NEAR(fill(L.ui(), &UI::reload), c.fill, 1e-4f);
        EXPECT_EQ(S::curMagazine, c.curMagazine);  // the gauge only reads
    }
    time::set_scale(1.0f);
}

TEST(UI, TheCameraShakesInEveryFrameOfTheCooldownWhileTheGameRuns) {
    LevelSim L;
    // A long cooldown stays above 0 over the few frames of each case.
    PlayerShootingShared::KD = 10.0f;
    // new_shakes covers three frames. A running cooldown adds one shake per frame, so 3; a
    // finished cooldown or a stopped clock adds none.
    struct Case {
        float curKD;
        float time_scale;
        int new_shakes;
    };
    for (const Case c : {Case{5.0f, 1.0f, 3}, Case{0.0f, 1.0f, 0}, Case{5.0f, 0.0f, 0}}) {
        SCOPED_TRACE(testing::Message() << "curKD " << c.curKD << ", time scale " << c.time_scale);
        time::set_scale(c.time_scale);
        // Shakes outlast the frame that adds them, so without this the ones from the case before
        // would still be counted.
        shake::clear();
        PlayerShootingShared::curKD = c.curKD;
        L.sim.step(3);
        EXPECT_EQ(shake::active_count(), c.new_shakes);
        // Paused behind the panel, the view stands still.
        if (c.time_scale == 0.0f) {
            EXPECT_EQ(shake::offset(), Vec3{});
        }
    }
    time::set_scale(1.0f);
}

TEST(UI, HeldFireButtonFiresUntilReleased) {
    LevelSim L;
    L.ui().OnPointerDown();
    L.sim.step(30);  // half a second of pistol fire, 0.2 s cooldown
    // Ammunition starts full, so the difference is the number of shots. With a 0.2 s cooldown they
    // fall near 0, 0.2 and 0.4 s, and the lower bound leaves room for one fewer.
    const int fired = PlayerShootingShared::Ammo - PlayerShootingShared::curAmmo;
    EXPECT_GE(fired, 2);
    EXPECT_LE(fired, 3);
    L.ui().OnPointerUp();
    const int ammo = PlayerShootingShared::curAmmo;
    L.sim.step(30);
    EXPECT_EQ(PlayerShootingShared::curAmmo, ammo);
}

TEST(UI, AtTimeScaleZeroTheHeldButtonStillShootsButTheCooldownStandsStill) {
    LevelSim L;
    L.sim.step();
    time::set_scale(0.0f);
    const int ammo = PlayerShootingShared::curAmmo;
    L.ui().OnPointerDown();
    L.sim.step(30);
    // The first shot needs no waiting, but it sets curKD to the full KD. At scale 0 that never
    // counts down, so the other held frames fire nothing.
    EXPECT_EQ(PlayerShootingShared::curAmmo, ammo - 1);
    EXPECT_FLOAT_EQ(PlayerShootingShared::curKD, PlayerShootingShared::KD);
    L.ui().OnPointerUp();
    time::set_scale(1.0f);
}

TEST(UI, TheHudFreezesWhileDead) {
    LevelSim L;
    L.sim.step();
    L.kill_player();
    ASSERT_FALSE(L.player().inControl);
    UI& ui = L.ui();
    // Read after the death, so this is the value that has to stay. Halving the ammunition below
    // would move the gauge if it were still being updated.
    const float ammo_fill = fill(ui, &UI::Ammo);
    const int bullets = live_bullets(L.sim);
    PlayerShootingShared::curAmmo = PlayerShootingShared::Ammo / 2;
    PlayerShootingShared::curmine = 2;
    const int mines = PlayerShootingShared::curmine;
    // The handlers are called directly while the figure is dead. None of them may have an effect:
    // no bullet, no mine used and no change in ammunition.
    ui.OnPointerDown();
    ui.ReloadBtn();
    ui.MineBtn();
    ui.TurrentBtn();
    L.sim.step(20);
    EXPECT_FLOAT_EQ(fill(ui, &UI::Ammo), ammo_fill);
    EXPECT_EQ(live_bullets(L.sim), bullets);
    EXPECT_EQ(PlayerShootingShared::curAmmo, PlayerShootingShared::Ammo / 2);
    EXPECT_EQ(PlayerShootingShared::curmine, mines);
    ui.OnPointerUp();
}

TEST(UI, TheHudStaysLiveAtLevelComplete) {
    LevelSim W;
    W.sim.step();
    // Unlike the death in the test above, this ending leaves both the gauges and the fire button
    // working.
    W.gc().LevelCompleteDeath();
    PlayerShootingShared::curAmmo = PlayerShootingShared::Ammo / 4;
    W.sim.step();
    EXPECT_NEAR(fill(W.ui(), &UI::Ammo), 0.25f, 1e-3f);
    W.ui().OnPointerDown();
    W.sim.step(5);
    EXPECT_LT(PlayerShootingShared::curAmmo, PlayerShootingShared::Ammo / 4);
}

TEST(UI, PauseAndResumeSwitchTimeAndThePanel) {
    LevelSim L;
    UI& ui = L.ui();
    // Drops the sounds recorded so far, so that the two clicks counted below belong to PauseBtn
    // and ResumeBtn.
    L.sim.audio().clear();
    ui.PauseBtn();
    // The handler changes the scale itself, so no frame has to pass before the check.
    EXPECT_EQ(time::scale(), 0.0f);
    EXPECT_TRUE(ui.PausePanel->active_self());
    L.sim.step(5);
    ui.ResumeBtn();
    EXPECT_EQ(time::scale(), 1.0f);
    EXPECT_FALSE(ui.PausePanel->active_self());
    int clicks = 0;
    for (const auto& s : L.sim.audio().one_shots()) clicks += s.clip == "click" ? 1 : 0;
    EXPECT_EQ(clicks, 2);
}

TEST(UI, TheVictoryPanelSlidesIn) {
    LevelSim L;
    MainMenuControllerShared::volume = 1;
    L.sim.audio().clear();
    L.ui().LevelCompletePanelMoveIn();
    EXPECT_TRUE(L.ui().CompletePanel->active_self());
    ASSERT_FALSE(L.sim.audio().one_shots().empty());
    EXPECT_EQ(L.sim.audio().one_shots().back().clip, "victory");
    EXPECT_FLOAT_EQ(L.sim.audio().one_shots().back().volume, 1.0f);
    L.sim.step(15);
    // The scene places the background at x = -1920. After 15 frames it must be on its way, and
    // after 45 it must rest exactly at 0, with the character, which started at 1920, at -414.
    const float mid = L.ui().CompletePanelBG->local_position().x;
    EXPECT_GT(mid, -1920.0f);
    EXPECT_LT(mid, 0.0f);
    L.sim.step(30);
    EXPECT_FLOAT_EQ(L.ui().CompletePanelBG->local_position().x, 0.0f);
    EXPECT_FLOAT_EQ(L.ui().CompletePanelBGCharacter->local_position().x, -414.0f);
}

}  // namespace
}  // namespace qel::test

namespace qel::test {
namespace {

TEST(UI, RestartAndMainMenuLeaveTimeScaleOneInTheNextScene) {
    struct Case {
        // A pointer to member function, so both buttons go through the same steps.
        void (UI::*button)();
        const char* next_scene;
        int return_code;  // stored under "MainMenuController"; -1: nothing stored
    };
    const Case cases[] = {{&UI::RestartBtn, "Level1Tutorial", -1}, {&UI::MainMenuBtn, "MainMenu", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.next_scene);
        Sim sim;
        // For the restart case this is also the expected next scene, so the name alone cannot
        // prove that a reload took place. The null handle and the kill count show it.
        sim.load_scene("Level1Tutorial");
        sim.step();
        // Both values are set to see what a restart does with them: the money stays at 25, while
        // the kills return to 0.
        MainMenuControllerShared::MONEY = 25;
        FinishShared::currentKills = 2;
        // By handle: the next scene's HUD may stand at the old one's address.
        const Ref<UI> old_ui = UIShared::instance;
        // This pointer is only good until the scene changes; after that the test asks old_ui
        // instead.
        UI* ui = old_ui.get();
        ASSERT_NE(ui, nullptr);
        // Pausing first puts the scale at 0, so the button under test has to restore it. Otherwise
        // the next scene would start with its clock stopped.
        ui->PauseBtn();
        ASSERT_EQ(time::scale(), 0.0f);
        (ui->*c.button)();
        EXPECT_EQ(time::scale(), 1.0f);
        // Two frames let the scene change take place and the new scene start up.
        sim.step(2);
        EXPECT_EQ(active_scene_name(), c.next_scene);
        EXPECT_EQ(time::scale(), 1.0f);
        // The handle is null once the old HUD is destroyed, even when the same level has been
        // loaded again.
        EXPECT_EQ(old_ui.get(), nullptr);
        if (c.return_code < 0) {
            EXPECT_NE(UIShared::instance.get(), nullptr);  // the restarted level's own HUD
            EXPECT_FALSE(sim.prefs().has_key(PrefKeys::MainMenuController));
            EXPECT_EQ(FinishShared::currentKills, 0);  // the restarted level counts afresh
            EXPECT_EQ(MainMenuControllerShared::MONEY, 25);
        } else {
            EXPECT_EQ(sim.prefs().get_int(PrefKeys::MainMenuController), c.return_code);
        }
        // Neither button saves the money earned in the level.
        EXPECT_FALSE(sim.prefs().has_key(PrefKeys::money));
    }
}

}  // namespace
}  // namespace qel::test
