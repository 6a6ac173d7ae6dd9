// The menu controller: start-up, the return codes, level selection, settings,
// reset, and the intro and start routines.
#include <gtest/gtest.h>

#include <memory>

#include "support/RecordingAnalytics.h"
#include "engine/presentation/render/Animator.h"
#include "engine/core/runtime.h"
#include "engine/presentation/ui/Image.h"
#include "engine/presentation/ui/Text.h"
#include "menu/MainMenuController.h"
#include "menu/MenuFixture.h"
#include "state/PrefKeys.h"
#include "support/sim.h"

namespace qel::test {
namespace {

// The colour a level button carries while its number is above LEVELS. An unlocked one is plain
// white, so the picture shows untinted.
constexpr Colour kLocked{0.0f, 0.3f, 0.3f, 1.0f};
constexpr Colour kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// The object must carry an Image. The name goes into the failure message so that a helper called
// from a loop still tells which button lacked one.
Image& image(Sim& sim, const std::string& name) {
    Image* i = menu::entity(sim, name).get_component<Image>();
    EXPECT_NE(i, nullptr) << name;
    return *i;
}

// Local positions are what the slides change. Read them after menu::settle to compare resting
// places, or before it to see where a slide begins.
float x_of(Sim& sim, const std::string& name) { return menu::entity(sim, name).local_position().x; }
float y_of(Sim& sim, const std::string& name) { return menu::entity(sim, name).local_position().y; }

// Counts every one-shot recorded since the Sim was made, whatever its clip, so the expected
// numbers add up over a whole test. The cast lets them be compared with plain int literals.
int clicks(Sim& sim) { return static_cast<int>(sim.audio().one_shots().size()); }

// Looks the component up anew on each call. A test that loads the menu a second time thus goes on
// with the component of the present scene, not with a reference kept from the former one.
MainMenuController& controller(Sim& sim) { return *menu::entity(sim, "Menu").get_component<MainMenuController>(); }

// Compares whole lines, so "3 1" does not also count a line such as "3 10".
int count_lines(const Sim& sim, const std::string& line) {
    int n = 0;
    for (const auto& l : sim.log_lines()) n += l == line ? 1 : 0;
    return n;
}

// Call this before the menu loads, or the initialisation at start-up goes to another service and
// is not counted. The returned reference outlives the local pointer because the runtime keeps its
// own share of it.
analytics::RecordingAnalytics& record_analytics(Sim& sim) {
    auto rec = std::make_shared<analytics::RecordingAnalytics>();
    sim.runtime().set_service<analytics::Analytics>(rec);
    return *rec;
}

TEST(MainMenuController, FirstLaunchShowsDefaultsAndSlidesInTheMainButtons) {
    Sim sim;
    auto& rec = record_analytics(sim);
    menu::load_menu(sim);
    EXPECT_EQ(MainMenuControllerShared::MONEY, 0);
    EXPECT_EQ(MainMenuControllerShared::LEVELS, 1);
    EXPECT_EQ(MainMenuControllerShared::volume, 1);
    EXPECT_EQ(MainMenuControllerShared::instance.get(), &controller(sim));
    EXPECT_EQ(rec.initialisations, 1);
    EXPECT_TRUE(image(sim, "SoundOn").image_enabled());
    EXPECT_FALSE(image(sim, "SoundOff").image_enabled());
    EXPECT_TRUE(menu::entity(sim, "BGSound").active_self());
    EXPECT_EQ(image(sim, "L1").colour, kWhite);
    // LEVELS is 1 on an empty store, so the lock begins at L2.
    for (int n = 2; n <= 10; ++n) EXPECT_EQ(image(sim, "L" + std::to_string(n)).colour, kLocked) << n;
    // The gate object covers a gun until enough levels are unlocked. Gate 2 goes at LEVELS 2, so
    // it still stands here.
    EXPECT_TRUE(menu::entity(sim, "a2R2").active_self());
    // Gun 1 is chosen: its picture only, and its two marks.
    EXPECT_TRUE(image(sim, "PicPistol").image_enabled());
    EXPECT_FALSE(image(sim, "PicKar").image_enabled());
    EXPECT_TRUE(menu::entity(sim, "a1").child(2)->active_self());
    EXPECT_TRUE(menu::entity(sim, "a1").child(3)->active_self());
    EXPECT_FALSE(menu::entity(sim, "a4").child(2)->active_self());
    // Child 0 shows while no "true" is stored under the gun's number. The reset test below covers
    // the other case with gun 2.
    EXPECT_TRUE(menu::entity(sim, "a4").child(0)->active_self());
    // The preview's scale is twice the stored size, so the default 0.5 gives 1.0.
    EXPECT_FLOAT_EQ(menu::entity(sim, "Joy").local_scale().x, 1.0f);
    EXPECT_EQ(menu::entity(sim, "Money").get_component<Text>()->text, "$0");
    EXPECT_EQ(menu::entity(sim, "MoneyW").get_component<Text>()->text, "$0");
    // The checks above hold as soon as the menu has loaded. The slide to -724 takes time, so its
    // end is read only after settling.
    menu::settle(sim);
    for (const char* b : {"PlayBtn", "SettingsBtn", "QuitBtn"}) EXPECT_FLOAT_EQ(x_of(sim, b), -724.0f) << b;
    // The opening slide is silent, unlike the screens that return codes 2 and 3 open.
    EXPECT_EQ(clicks(sim), 0);
}

TEST(MainMenuController, StartUpReadsStoredProgress) {
    Sim sim;
    // The values must be in the store before the menu loads, since start-up copies them into the
    // shared statics.
    sim.prefs().set_int(PrefKeys::money, 275);
    sim.prefs().set_int(PrefKeys::levels, 6);
    sim.prefs().set_int(PrefKeys::sound, 0);
    sim.prefs().set_float(PrefKeys::joystick, 0.9f);
    menu::load_menu(sim);
    EXPECT_EQ(MainMenuControllerShared::MONEY, 275);
    EXPECT_EQ(MainMenuControllerShared::LEVELS, 6);
    EXPECT_EQ(MainMenuControllerShared::volume, 0);
    EXPECT_FLOAT_EQ(MainMenuControllerShared::joystickSize, MainMenuController::kJoystickSizeCap);  // 0.9 capped
    EXPECT_FALSE(image(sim, "SoundOn").image_enabled());
    EXPECT_TRUE(image(sim, "SoundOff").image_enabled());
    // The background sound follows the stored volume: 0 switches its object off at start-up, with
    // no press needed.
    EXPECT_FALSE(menu::entity(sim, "BGSound").active_self());
    EXPECT_EQ(menu::entity(sim, "Money").get_component<Text>()->text, "$275");
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(image(sim, "L" + std::to_string(n)).colour, n <= 6 ? kWhite : kLocked) << n;
}

TEST(MainMenuController, ReturnCodeChoosesTheOpeningScreen) {
    // The stored flag separates a missing key from a stored 0. Both must open on the main buttons.
    struct Case {
        bool stored;
        int code;
        float play_x;
        float level_x;
        float weapon_x;
        int clicks;
    };
    // Starting positions: main buttons -1500, level panel -1000, weapon panel 1000.
    const Case cases[] = {
        {false, 0, -724.0f, -1000.0f, 1000.0f, 0},
        {true, 0, -724.0f, -1000.0f, 1000.0f, 0},
        {true, 1, -724.0f, -1000.0f, 1000.0f, 0},
        {true, 2, -2370.0f, 0.0f, 1000.0f, 1},
        {true, 3, -1500.0f, -2200.0f, 0.0f, 1},
        {true, 7, -1500.0f, -1000.0f, 1000.0f, 0},
    };
    // Codes 0 and 1 slide in the main buttons, 2 opens the level panel and 3 the weapon panel, the
    // last two with a click. 7 matches none of these, so nothing moves and all three x values stay
    // at their starting positions.
    for (const Case& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code) + (c.stored ? " stored" : " absent"));
        // A new Sim for each case brings an empty store, so the case without a stored code really
        // has no key.
        Sim sim;
        if (c.stored) sim.prefs().set_int(PrefKeys::MainMenuController, c.code);
        menu::load_menu(sim);
        menu::settle(sim);
        EXPECT_FLOAT_EQ(x_of(sim, "PlayBtn"), c.play_x);
        EXPECT_FLOAT_EQ(x_of(sim, "QuitBtn"), c.play_x);
        EXPECT_FLOAT_EQ(x_of(sim, "LevelPanel"), c.level_x);
        EXPECT_FLOAT_EQ(x_of(sim, "WeaponPanel"), c.weapon_x);
        EXPECT_EQ(clicks(sim), c.clicks);
        // The code is read, not cleared.
        EXPECT_EQ(sim.prefs().has_key(PrefKeys::MainMenuController), c.stored);
    }
}

TEST(MainMenuController, LevelSelectionWithThreeLevelsEndsAtThreeAndShowsLocks) {
    Sim sim;
    sim.prefs().set_int(PrefKeys::levels, 3);
    menu::load_menu(sim);
    // Drops what start-up logged, so the counts below belong to this one call.
    sim.clear_log();
    controller(sim).LevelSelection();
    // Level counts up through the unlocked levels while their buttons are coloured and keeps its
    // last value. Opening the panel therefore also chooses the highest unlocked level: 1, 2, then
    // 3.
    EXPECT_EQ(MainMenuControllerShared::Level, 3);
    // One Colorise per unlocked level, each logging "LEVELS Level".
    EXPECT_EQ(count_lines(sim, "3 1"), 1);
    EXPECT_EQ(count_lines(sim, "3 2"), 1);
    EXPECT_EQ(count_lines(sim, "3 3"), 1);
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(image(sim, "L" + std::to_string(n)).colour, n <= 3 ? kWhite : kLocked) << n;
    EXPECT_FALSE(menu::entity(sim, "a2R2").active_self());
    // Gate 3 needs LEVELS 4 and the later ones more, so at 3 they all still stand.
    for (const char* gate : {"a3R3", "a4R4", "a5R5", "a6R6"}) EXPECT_TRUE(menu::entity(sim, gate).active_self()) << gate;
    EXPECT_TRUE(menu::entity(sim, "a1R1").active_self());
    EXPECT_EQ(clicks(sim), 1);
    menu::settle(sim);
    EXPECT_FLOAT_EQ(x_of(sim, "PlayBtn"), -2370.0f);
    EXPECT_FLOAT_EQ(x_of(sim, "LevelPanel"), 0.0f);
    // The back button has a vertical slide of its own. -518 is its height when shown, the same as
    // for the settings panel's back button.
    EXPECT_FLOAT_EQ(y_of(sim, "LevelBack"), -518.0f);

    // A locked level ignores the press: no level, no click, no motion.
    controller(sim).Level1Selection(5);
    // Settling gives a slide that was started by mistake the time to show in the position checked
    // below.
    menu::settle(sim);
    EXPECT_EQ(MainMenuControllerShared::Level, 3);
    EXPECT_EQ(clicks(sim), 1);
    EXPECT_FLOAT_EQ(x_of(sim, "WeaponPanel"), 1000.0f);

    // An unlocked one chooses it, clicks, and the weapon panel adds its own click.
    controller(sim).Level1Selection(2);
    EXPECT_EQ(MainMenuControllerShared::Level, 2);
    // One click from opening the selection, one from the level button and one from the weapon
    // panel.
    EXPECT_EQ(clicks(sim), 3);
    menu::settle(sim);
    EXPECT_FLOAT_EQ(x_of(sim, "WeaponPanel"), 0.0f);
    // The level panel leaves to -2200 and not to its starting place at -1000, so the two values
    // tell a panel that was dismissed from one never opened.
    EXPECT_FLOAT_EQ(x_of(sim, "LevelPanel"), -2200.0f);
}

TEST(MainMenuController, GunGatesOpenAtTheirThresholds) {
    struct Case {
        int levels;
        bool open[6];  // a1R1 … a6R6 deactivated
    };
    // Gate 2 opens at LEVELS 2 and gates 3 to 6 at 4, 5, 6 and 7, one level later than their own
    // number. LEVELS 3 therefore opens nothing new, and gate 1 stands in every row.
    const Case cases[] = {
        {1, {false, false, false, false, false, false}}, {2, {false, true, false, false, false, false}},
        {3, {false, true, false, false, false, false}},  {4, {false, true, true, false, false, false}},
        {5, {false, true, true, true, false, false}},    {6, {false, true, true, true, true, false}},
        {7, {false, true, true, true, true, true}},      {10, {false, true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("LEVELS " + std::to_string(c.levels));
        Sim sim;
        sim.prefs().set_int(PrefKeys::levels, c.levels);
        menu::load_menu(sim);
        for (int k = 1; k <= 6; ++k) {
            const std::string gate = "a" + std::to_string(k) + "R" + std::to_string(k);
            // An open gate is a deactivated object, hence the negation. The gates are numbered
            // from 1 and the array from 0.
            EXPECT_EQ(menu::entity(sim, gate).active_self(), !c.open[k - 1]) << gate;
        }
    }
}

TEST(MainMenuController, LevelTenEventIsSentOnOpeningTheSelection) {
    struct Case {
        int levels;
        int expected_level;
        int events_per_opening;
    };
    // With LEVELS 0 no level is walked through and Level stays at 1. 9 is the last count without
    // the event, and 11 is held to Level 10 but still sends it.
    const Case cases[] = {{0, 1, 0}, {9, 9, 0}, {10, 10, 1}, {11, 10, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("LEVELS " + std::to_string(c.levels));
        Sim sim;
        auto& rec = record_analytics(sim);
        sim.prefs().set_int(PrefKeys::levels, c.levels);
        menu::load_menu(sim);
        // The selection is opened repeatedly without going back. The event has no once-only guard,
        // so at LEVELS 10 the count runs 1, 2, 3.
        for (int opening = 1; opening <= 3; ++opening) {
            controller(sim).LevelSelection();
            EXPECT_EQ(MainMenuControllerShared::Level, c.expected_level);
            EXPECT_EQ(rec.count("Level 10 Button Press"), opening * c.events_per_opening);
        }
        // Where no event is expected this loop checks nothing. The counts above already cover that
        // case.
        for (const auto& e : rec.events) {
            EXPECT_EQ(e.status, analytics::ProgressionStatus::Complete);
            EXPECT_EQ(e.score, 1);
        }
    }
}

TEST(MainMenuController, SoundToggleClicksAtTheNewVolumeAndStoresIt) {
    Sim sim;
    menu::load_menu(sim);
    controller(sim).SoundBtn();
    EXPECT_EQ(MainMenuControllerShared::volume, 0);
    EXPECT_TRUE(image(sim, "SoundOff").image_enabled());
    EXPECT_FALSE(image(sim, "SoundOn").image_enabled());
    EXPECT_FALSE(menu::entity(sim, "BGSound").active_self());
    // An assertion and not an expectation, because the next lines index the list.
    ASSERT_EQ(clicks(sim), 1);
    EXPECT_EQ(sim.audio().one_shots()[0].clip, "click");
    // The volume changes before the click plays, so the press that mutes is recorded at 0 and the
    // one that restores the sound at 1.
    EXPECT_FLOAT_EQ(sim.audio().one_shots()[0].volume, 0.0f);
    EXPECT_EQ(sim.prefs().get_int(PrefKeys::sound), 0);
    // A stored 0 and a default of 0 would read alike, so the key's presence is checked as well.
    EXPECT_TRUE(sim.prefs().has_key(PrefKeys::sound));

    controller(sim).SoundBtn();
    EXPECT_EQ(MainMenuControllerShared::volume, 1);
    EXPECT_TRUE(menu::entity(sim, "BGSound").active_self());
    ASSERT_EQ(clicks(sim), 2);
    EXPECT_FLOAT_EQ(sim.audio().one_shots()[1].volume, 1.0f);
    EXPECT_EQ(sim.prefs().get_int(PrefKeys::sound), 1);
}

TEST(MainMenuController, NegativeVolumeStaysAsItIs) {
    Sim sim;
    // The toggle turns 1 into 0 and 0 into 1. A value of -1 is neither, so it passes through
    // unchanged, is stored again as -1 and keeps the sound-on picture.
    sim.prefs().set_int(PrefKeys::sound, -1);
    menu::load_menu(sim);
    controller(sim).SoundBtn();
    EXPECT_EQ(MainMenuControllerShared::volume, -1);
    EXPECT_TRUE(image(sim, "SoundOn").image_enabled());
    EXPECT_EQ(sim.prefs().get_int(PrefKeys::sound), -1);
}

TEST(MainMenuController, TouchZonePressesGrowTheZoneUpToTheCap) {
    struct Case {
        int presses;
        float size;
    };
    const float cap = MainMenuController::kJoystickSizeCap;
    // Each press adds 0.05 to the starting 0.5: one gives 0.55, three give 0.65. The fourth
    // reaches the cap, and the fifth and twelfth show that further presses stay there.
    for (const Case c : {Case{1, 0.55f}, Case{3, 0.65f}, Case{4, cap}, Case{5, cap}, Case{12, cap}}) {
        SCOPED_TRACE(c.presses);
        Sim sim;
        menu::load_menu(sim);
        for (int i = 0; i < c.presses; ++i) controller(sim).JoyStickSize();
        // The tolerance allows for 0.05 having no exact binary form, so repeated additions drift a
        // little.
        EXPECT_NEAR(MainMenuControllerShared::joystickSize, c.size, 1e-5f);
        // The tolerance above would also accept a value just over the cap. This line does not.
        EXPECT_LE(MainMenuControllerShared::joystickSize, cap);
        const Vec3 s = menu::entity(sim, "Joy").local_scale();
        EXPECT_NEAR(s.x, 2.0f * c.size, 1e-5f);
        EXPECT_NEAR(s.y, 2.0f * c.size, 1e-5f);
        EXPECT_FLOAT_EQ(s.z, 0.0f);
        EXPECT_FLOAT_EQ(sim.prefs().get_float(PrefKeys::joystick), MainMenuControllerShared::joystickSize);
        // A press at the cap changes no size but still clicks, so twelve presses give twelve
        // clicks.
        EXPECT_EQ(clicks(sim), c.presses);
    }
}

TEST(MainMenuController, StoredTouchZoneSizeIsReadAtTheFirstStartUpOfALaunch) {
    struct Case {
        const char* what;
        bool stored;
        float value;
        float size;
    };
    const float cap = MainMenuController::kJoystickSizeCap;
    // A stored size is taken as it is, even 0.3, which lies below the menu's own starting size.
    // 0.9 is lowered to the cap, and -0.2 falls back to 0.5 just as a missing key does.
    for (const Case c : {Case{"absent", false, 0.0f, 0.5f}, Case{"saved by the menu", true, 0.65f, 0.65f},
                         Case{"saved by the legacy menu", true, 0.3f, 0.3f}, Case{"above the cap", true, 0.9f, cap},
                         Case{"not positive", true, -0.2f, 0.5f}}) {
        SCOPED_TRACE(c.what);
        // The stored size is read only at the first start-up of a launch, so every case needs a
        // Sim of its own.
        Sim sim;
        if (c.stored) sim.prefs().set_float(PrefKeys::joystick, c.value);
        menu::load_menu(sim);
        EXPECT_FLOAT_EQ(MainMenuControllerShared::joystickSize, c.size);
        EXPECT_NEAR(menu::entity(sim, "Joy").local_scale().x, 2.0f * c.size, 1e-5f);
    }
}

TEST(MainMenuController, TouchZoneSizeSurvivesARelaunchAndAResetLastsUntilTheNext) {
    Sim sim;
    menu::use_fixture_project(sim);
    menu::load_menu(sim);
    controller(sim).JoyStickSize();
    controller(sim).JoyStickSize();
    // Later start-ups of the same launch keep the size in memory.
    sim.prefs().set_float(PrefKeys::joystick, 0.5f);
    menu::load_menu(sim);
    // Two presses made 0.5 + 2 × 0.05 = 0.6. The 0.5 just put in the store is passed over, because
    // memory already holds a size.
    EXPECT_NEAR(MainMenuControllerShared::joystickSize, 0.6f, 1e-5f);
    // This press saves 0.65 and so overwrites the 0.5 planted in the store. The relaunch below
    // depends on it.
    controller(sim).JoyStickSize();

    reset_shared_state();  // the next launch, same store
    menu::load_menu(sim);
    // Memory is empty now, so this 0.65 can only have come from the store.
    EXPECT_NEAR(MainMenuControllerShared::joystickSize, 0.65f, 1e-5f);

    controller(sim).ResetBtn();
    sim.step(2);  // the menu scene reloads and starts
    // Checked after the reload, so it also shows that the new start-up does not write the size
    // back.
    EXPECT_FALSE(sim.prefs().has_key(PrefKeys::joystick));
    EXPECT_NEAR(MainMenuControllerShared::joystickSize, 0.65f, 1e-5f);

    reset_shared_state();
    menu::load_menu(sim);
    // With both memory and key gone, the size returns to its default.
    EXPECT_FLOAT_EQ(MainMenuControllerShared::joystickSize, 0.5f);
}

TEST(MainMenuController, SettingsPanelSlidesInAndBack) {
    Sim sim;
    menu::load_menu(sim);
    // Lets the opening slide end first, so that the settings slide starts from the buttons'
    // resting place.
    menu::settle(sim);
    controller(sim).SettingBtn();
    menu::settle(sim);
    EXPECT_FLOAT_EQ(x_of(sim, "SettingPanel"), 0.0f);
    EXPECT_FLOAT_EQ(y_of(sim, "SettingBack"), -518.0f);
    EXPECT_FLOAT_EQ(x_of(sim, "SettingsBtn"), -2370.0f);
    controller(sim).SettingBackBtn();
    menu::settle(sim);
    EXPECT_FLOAT_EQ(x_of(sim, "SettingPanel"), -2000.0f);
    EXPECT_FLOAT_EQ(y_of(sim, "SettingBack"), -719.0f);
    EXPECT_FLOAT_EQ(x_of(sim, "SettingsBtn"), -724.0f);
    controller(sim).LevelSelection();
    // The way back is taken at once, while the level panel is still sliding in. The later slide
    // must win and carry both panel and buttons to their final places.
    controller(sim).LevelSelectionBack();
    menu::settle(sim);
    EXPECT_FLOAT_EQ(x_of(sim, "LevelPanel"), -2200.0f);
    EXPECT_FLOAT_EQ(x_of(sim, "PlayBtn"), -724.0f);
    // One click for each of the four calls: settings, settings back, level selection, level
    // selection back.
    EXPECT_EQ(clicks(sim), 4);
}

TEST(MainMenuController, ResetClearsProgressButKeepsTheTouchZoneSizeInMemory) {
    Sim sim;
    menu::use_fixture_project(sim);
    sim.prefs().set_int(PrefKeys::money, 900);
    sim.prefs().set_int(PrefKeys::levels, 5);
    sim.prefs().set_string("2", "true");
    sim.prefs().set_int(PrefKeys::FirstTime, 1);
    menu::load_menu(sim);
    // Gun 2 is stored as "true", so its child 0 is off. The reload after the reset must bring it
    // back.
    EXPECT_FALSE(menu::entity(sim, "a2").child(0)->active_self());
    controller(sim).JoyStickSize();
    // Both statics are moved off their default of 1, or the checks after the reset would pass even
    // if it left them alone.
    PlayerShootingShared::GUN = 4;
    MainMenuControllerShared::Level = 5;
    controller(sim).ResetBtn();
    // Keys and statics are cleared within the call itself, so these checks need no step. MONEY and
    // LEVELS follow only when the reloaded menu reads the empty store.
    EXPECT_FALSE(sim.prefs().has_key("2"));
    EXPECT_FALSE(sim.prefs().has_key(PrefKeys::money));
    EXPECT_FALSE(sim.prefs().has_key(PrefKeys::FirstTime));
    EXPECT_EQ(PlayerShootingShared::GUN, 1);
    EXPECT_EQ(MainMenuControllerShared::Level, 1);
    // One click from the touch-zone press and one from the reset.
    EXPECT_EQ(clicks(sim), 2);
    sim.step(2);  // the menu scene reloads and starts
    EXPECT_EQ(sim.runtime().scene().build_index(), 0);
    EXPECT_EQ(MainMenuControllerShared::MONEY, 0);
    EXPECT_EQ(MainMenuControllerShared::LEVELS, 1);
    EXPECT_NEAR(MainMenuControllerShared::joystickSize, 0.55f, 1e-6f);
    EXPECT_TRUE(menu::entity(sim, "a2").child(0)->active_self());
    EXPECT_NEAR(menu::entity(sim, "Joy").local_scale().x, 1.1f, 1e-5f);
}

TEST(MainMenuController, QuitRequestsTheEndAndClicks) {
    Sim sim;
    menu::load_menu(sim);
    controller(sim).QuitBtn();
    // Quitting is only a flag on the runtime. The simulation lives on, so the click can still be
    // counted.
    EXPECT_TRUE(sim.runtime().quit_requested());
    EXPECT_EQ(clicks(sim), 1);
}

TEST(MainMenuController, FirstStartPlaysTheIntroAndTheNextStartLoadsTheLevel) {
    Sim sim;
    menu::use_fixture_project(sim);
    menu::load_menu(sim);
    // Level is set directly because this test is about the start routine, not about choosing a
    // level.
    MainMenuControllerShared::Level = 1;
    controller(sim).WeaponSelectionBack();  // any panel state; the intro moves the weapon panel
    menu::entity(sim, "WeaponPanel").set_active(true);
    controller(sim).StartBtn();
    EXPECT_EQ(clicks(sim), 1);
    sim.step(55);  // under 1 s: nothing yet
    EXPECT_FALSE(sim.prefs().has_key(PrefKeys::FirstTime));
    EXPECT_FALSE(menu::entity(sim, "Cam").get_component<Animator>()->get_bool("Cutscene"));
    // 65 steps in all, which passes the 1 s wait.
    sim.step(10);
    // The mark is written when the intro begins and not at the press, so the check after 55 steps
    // still finds no key.
    EXPECT_EQ(sim.prefs().get_int(PrefKeys::FirstTime), 1);
    EXPECT_TRUE(menu::entity(sim, "Cam").get_component<Animator>()->get_bool("Cutscene"));
    EXPECT_TRUE(menu::entity(sim, "CutScene").active_self());
    EXPECT_TRUE(menu::entity(sim, "Skip").active_self());
    EXPECT_FLOAT_EQ(x_of(sim, "WeaponPanel"), 2350.0f);
    EXPECT_FLOAT_EQ(x_of(sim, "LevelPanel"), -1000.0f);  // the intro leaves the level panel alone
    EXPECT_EQ(clicks(sim), 1);

    // A later start press goes straight to the start routine.
    Sim again;
    menu::use_fixture_project(again);
    again.prefs().set_int(PrefKeys::FirstTime, 1);
    menu::load_menu(again);
    // Level is a static and not part of a Sim, so it is set again for this second launch.
    MainMenuControllerShared::Level = 4;
    controller(again).StartBtn();
    EXPECT_EQ(clicks(again), 1);
    // The start routine waits 0.5 s before it loads. 25 steps fall short of that, and the 35
    // reached below go past it.
    again.step(25);
    EXPECT_EQ(again.runtime().scene().build_index(), 0);
    again.step(10);
    EXPECT_EQ(again.runtime().scene().build_index(), 4);
    EXPECT_NE(again.find("LevelMarker"), nullptr);
}

TEST(MainMenuController, IntroEndsInTheLevelThroughTheCameraOrTheSkipButton) {
    for (bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "skip" : "camera event");
        Sim sim;
        menu::use_fixture_project(sim);
        // With three levels unlocked, LevelSelection leaves Level at 3, which is the build index
        // expected at the end.
        sim.prefs().set_int(PrefKeys::levels, 3);
        menu::load_menu(sim);
        controller(sim).LevelSelection();
        controller(sim).StartBtn();
        sim.step(62);  // the intro is running
        ASSERT_TRUE(menu::entity(sim, "CutScene").active_self());
        if (skip) {
            controller(sim).SkipBtnFunction();
            // Enough for the 0.5 s wait after the skip, but far too short for the 2 s clip to end,
            // so the level cannot have come through the camera's event.
            sim.step(32);
        } else {
            sim.step(150);  // the 2 s clip's event, then 0.5 s
        }
        EXPECT_EQ(sim.runtime().scene().build_index(), 3);
    }
}

}  // namespace
}  // namespace qel::test
