// The shipped menu's controls answer: the reset asks first, the touch-zone
// button names its size, a locked level says what opens it, the back key
// leaves each panel, a purchase that was not saved says so, and the shop's
// six cards stand in even rows.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/core/input.h"
#include "engine/presentation/ui/RectTransform.h"
#include "engine/presentation/ui/Text.h"
#include "menu/MenuFixture.h"
#include "state/PrefKeys.h"
#include "state/SharedState.h"
#include "support/FailingStore.h"
#include "support/sim.h"

namespace qel::test {
namespace {

// Seeds the store before the scene loads, because start-up reads it, and settles so that a tap
// finds the controls at rest. The code picks the opening panel: 0 the main buttons, 2 the levels,
// 3 the guns.
void open_menu(Sim& sim, int levels, int money, int code = 0, int width = 1920, int height = 1080) {
    sim.set_screen(width, height);
    sim.prefs().set_int(PrefKeys::levels, levels);
    sim.prefs().set_int(PrefKeys::money, money);
    sim.prefs().set_int(PrefKeys::MainMenuController, code);
    sim.load_scene("MainMenu");
    sim.step();
    menu::settle(sim);
}

ScreenRect rect_of(Sim& sim, const std::string& path) {
    return sim.get(path).get_component<RectTransform>()->screen_rect();
}

// Taps the centre of a control as it is laid out now.
void tap(Sim& sim, const std::string& path) {
    const ScreenRect r = rect_of(sim, path);
    const float w = static_cast<float>(sim.runtime().input().screen_width());
    const float h = static_cast<float>(sim.runtime().input().screen_height());
    // The rectangle is in pixels and the tap in fractions of the screen. Both measure from the
    // bottom left, so no flip is needed.
    sim.tap((r.x + r.w / 2.0f) / w, (r.y + r.h / 2.0f) / h);
    sim.step(2);
}

// A closed panel counts as not shown because the search by path returns null for it.
bool shown(Sim& sim, const std::string& path) { return sim.find(path) != nullptr; }

std::string text_of(Sim& sim, const std::string& path) { return sim.get(path).get_component<Text>()->text; }

bool inside(const ScreenRect& inner, const ScreenRect& outer) {
    // A hundredth of a pixel of slack, so that rounding in the layout does not fail a control
    // lying flush with its box.
    constexpr float e = 0.01f;
    return inner.x >= outer.x - e && inner.y >= outer.y - e && inner.x + inner.w <= outer.x + outer.w + e &&
           inner.y + inner.h <= outer.y + outer.h + e;
}

TEST(MenuControls, ResetProgressAsksFirstAndOnlyYesErasesIt) {
    Sim sim;
    // Marks gun 2 as bought, so that the test can see a gun survive each refusal and vanish with
    // Yes.
    sim.prefs().set_string("2", "true");
    open_menu(sim, 4, 300);
    tap(sim, "Canvas/SettingsBtn");
    menu::settle(sim);
    // Run after the question opens and after each way of declining it, as none of these may touch
    // the store.
    auto untouched = [&sim] {
        EXPECT_EQ(sim.prefs().get_int(PrefKeys::money), 300);
        EXPECT_EQ(sim.prefs().get_int(PrefKeys::levels), 4);
        EXPECT_EQ(sim.prefs().get_string("2"), "true");
    };

    tap(sim, "Canvas/SettingPanel/ResetButton");
    ASSERT_TRUE(shown(sim, "Canvas/ResetConfirmPanel")) << "the button opens a question, it erases nothing";
    untouched();
    const std::string detail = text_of(sim, "Canvas/ResetConfirmPanel/Box/Detail");
    for (const char* lost : {"money", "levels", "guns"}) EXPECT_NE(detail.find(lost), std::string::npos) << lost;

    tap(sim, "Canvas/ResetConfirmPanel/Box/No");
    EXPECT_FALSE(shown(sim, "Canvas/ResetConfirmPanel"));
    untouched();

    tap(sim, "Canvas/SettingPanel/ResetButton");
    sim.press(Key::Escape);
    EXPECT_FALSE(shown(sim, "Canvas/ResetConfirmPanel"));
    EXPECT_FLOAT_EQ(sim.get("Canvas/SettingPanel").local_position().x, 0.0f) << "Escape closed the dialog only";
    untouched();

    tap(sim, "Canvas/SettingPanel/ResetButton");
    tap(sim, "Canvas/ResetConfirmPanel/Box/Yes");
    // Gives the reloaded menu time to start, since MONEY and LEVELS change only when it reads the
    // emptied store.
    sim.step();
    EXPECT_FALSE(sim.prefs().has_key(PrefKeys::money));
    EXPECT_FALSE(sim.prefs().has_key(PrefKeys::levels));
    EXPECT_FALSE(sim.prefs().has_key("2"));
    EXPECT_EQ(MainMenuControllerShared::MONEY, 0);
    EXPECT_EQ(MainMenuControllerShared::LEVELS, 1);
}

TEST(MenuControls, TheTouchZoneButtonNamesTheSizeAndThePreviewStaysInItsBox) {
    // The keys are total presses, and the map's rising order lets the loop press on from one entry
    // to the next. From 0.5 each press adds 5 %, the fourth reaches the maximum, and six show that
    // the caption stays there.
    const std::map<int, const char*> captions = {
        {0, "TOUCH ZONE 50 %"}, {1, "TOUCH ZONE 55 %"}, {2, "TOUCH ZONE 60 %"}, {3, "TOUCH ZONE 65 %"},
        {4, "TOUCH ZONE MAX"},  {6, "TOUCH ZONE MAX"}};
    for (const auto& [w, h] : {std::pair{1920, 1080}, std::pair{800, 480}, std::pair{1080, 2340}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        // A size already in memory takes precedence over the store, so the static is put back for
        // every screen shape as well as the key.
        MainMenuControllerShared::joystickSize = 0.5f;
        Sim sim;
        sim.prefs().set_float(PrefKeys::joystick, 0.5f);
        open_menu(sim, 1, 0, 0, w, h);
        tap(sim, "Canvas/SettingsBtn");
        menu::settle(sim);
        int presses = 0;
        for (const auto& [wanted, caption] : captions) {
            // The counter lives outside the loop over captions, so only the missing presses are
            // made. From 4 to 6, for instance, that is two.
            for (; presses < wanted; ++presses) tap(sim, "Canvas/SettingPanel/TouchZoneButton");
            SCOPED_TRACE(presses);
            EXPECT_EQ(text_of(sim, "Canvas/SettingPanel/TouchZoneButton/Label"), caption);
            const ScreenRect box = rect_of(sim, "Canvas/SettingPanel/TouchZonePreview");
            const ScreenRect zone = rect_of(sim, "Canvas/SettingPanel/TouchZonePreview/Screen/Joy");
            const ScreenRect label = rect_of(sim, "Canvas/SettingPanel/TouchZonePreview/Caption");
            EXPECT_TRUE(inside(zone, box));
            EXPECT_FALSE(zone.overlaps(label));
        }
        EXPECT_NEAR(MainMenuControllerShared::joystickSize, 0.7f, 1e-5f);
    }
    // The static outlives the Sim, so the default is restored for whatever runs next.
    MainMenuControllerShared::joystickSize = 0.5f;
}

TEST(MenuControls, ATapOnALockedLevelShakesItAndNamesTheLevelToBeatButChangesNothing) {
    Sim sim;
    open_menu(sim, 3, 0, 2);
    ASSERT_FLOAT_EQ(sim.get("Canvas/LevelPanel").local_position().x, 0.0f);
    ASSERT_EQ(MainMenuControllerShared::Level, 3);
    // The reference can be kept because no scene is loaded during this test.
    const Entity& number = sim.get("Canvas/LevelPanel/L5/Number");
    const float rest = number.local_position().x;

    tap(sim, "Canvas/LevelPanel/L5");
    ASSERT_TRUE(shown(sim, "Canvas/LevelPanel/Hint"));
    // L5 opens once level 4 is beaten, so the hint names the level before the one tapped.
    EXPECT_EQ(text_of(sim, "Canvas/LevelPanel/Hint"), "BEAT LEVEL 4");
    EXPECT_FALSE(shown(sim, "Canvas/LevelPanel/Header")) << "the hint stands in its place";
    float widest = 0.0f;
    // The number swings to and fro, so a single reading could catch it near its rest. The widest
    // offset over 20 steps is kept instead.
    for (int i = 0; i < 20; ++i) {
        sim.step();
        widest = std::max(widest, std::abs(number.local_position().x - rest));
    }
    EXPECT_GT(widest, 2.0f) << "the button shakes";
    // Long enough for the shake to end and for the hint to give the header its place back.
    sim.step(150);
    EXPECT_FLOAT_EQ(number.local_position().x, rest) << "and comes to rest where it was";
    EXPECT_FALSE(shown(sim, "Canvas/LevelPanel/Hint"));
    EXPECT_TRUE(shown(sim, "Canvas/LevelPanel/Header"));
    // Nothing else moved: no level chosen, no panel slid.
    EXPECT_EQ(MainMenuControllerShared::Level, 3);
    EXPECT_FLOAT_EQ(sim.get("Canvas/LevelPanel").local_position().x, 0.0f);
    EXPECT_FLOAT_EQ(sim.get("Canvas/WeaponPanel").local_position().x, 2350.0f);

    // An open level goes on as before, with no hint.
    tap(sim, "Canvas/LevelPanel/L2");
    EXPECT_FALSE(shown(sim, "Canvas/LevelPanel/Hint"));
    EXPECT_EQ(MainMenuControllerShared::Level, 2);
}

TEST(MenuControls, EscapeLeavesEachPanelByItsBackAndDoesNothingOnTheMainButtons) {
    struct Case {
        const char* name;
        int code;  // the panel the menu opens on
        const char* open_tap;  // then this control, if any
        const char* gone;      // a dialog that Escape closes, if any
        const char* panel;     // a panel that Escape slides away, to this x
        float panel_x;
    };
    const Case cases[] = {
        {"settings", 0, "Canvas/SettingsBtn", nullptr, "Canvas/SettingPanel", -2000.0f},
        {"levels", 2, nullptr, nullptr, "Canvas/LevelPanel", -2200.0f},
        {"guns", 3, nullptr, nullptr, "Canvas/WeaponPanel", 2350.0f},
        {"buy dialog", 3, "Canvas/WeaponPanel/a2", "Canvas/AreYouSurePanel", "Canvas/WeaponPanel", 0.0f},
        {"no-money dialog", 3, "Canvas/WeaponPanel/a6", "Canvas/NotEnoughMoneyPanel", "Canvas/WeaponPanel", 0.0f},
        {"main buttons", 0, nullptr, nullptr, "Canvas/PlayBtn", -724.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sim sim;
        // Seven levels open all the gun gates, so money alone decides which dialog appears: 150 is
        // enough for gun 2 but not for gun 6.
        open_menu(sim, 7, 150, c.code);
        if (c.open_tap) {
            tap(sim, c.open_tap);
            menu::settle(sim);
        }
        if (c.gone) {
            ASSERT_TRUE(shown(sim, c.gone));
        }
        sim.press(Key::Escape);
        menu::settle(sim);
        if (c.gone) {
            EXPECT_FALSE(shown(sim, c.gone));
        }
        // In the two dialog cases the gun panel must still be at 0, as Escape closes the dialog
        // and goes no further. The main buttons likewise stay at -724.
        EXPECT_FLOAT_EQ(sim.get(c.panel).local_position().x, c.panel_x);
        EXPECT_EQ(MainMenuControllerShared::MONEY, 150) << "nothing bought";
        EXPECT_EQ(PlayerShootingShared::GUN, 1) << "nothing chosen";
    }
}

TEST(MenuControls, EscapeFromTheGunsBringsTheLevelsBackAndTheGunsReturnLater) {
    Sim sim;
    open_menu(sim, 3, 0, 2);
    tap(sim, "Canvas/LevelPanel/L1");
    menu::settle(sim);
    sim.press(Key::Escape);
    menu::settle(sim);
    EXPECT_FLOAT_EQ(sim.get("Canvas/LevelPanel").local_position().x, 0.0f);
    // Choosing a level again must bring back the gun panel that Escape has just sent away, both
    // visible and at its place.
    tap(sim, "Canvas/LevelPanel/L2");
    menu::settle(sim);
    ASSERT_TRUE(shown(sim, "Canvas/WeaponPanel"));
    EXPECT_FLOAT_EQ(sim.get("Canvas/WeaponPanel").local_position().x, 0.0f);
}

TEST(MenuControls, APurchaseThatWasNotSavedSaysSoAndPaysNothing) {
    auto store = std::make_unique<FailingStore>(4);  // three commits seed the menu, the purchase fails
    store->set_int(PrefKeys::money, 150);
    store->set_int(PrefKeys::levels, 7);
    store->set_int(PrefKeys::MainMenuController, 3);
    // The move leaves the local pointer empty, so the store is filled before this line.
    Sim sim(std::move(store));
    sim.set_screen(1920, 1080);
    sim.load_scene("MainMenu");
    sim.step();
    menu::settle(sim);
    tap(sim, "Canvas/WeaponPanel/a2");
    ASSERT_TRUE(shown(sim, "Canvas/AreYouSurePanel"));
    tap(sim, "Canvas/AreYouSurePanel/Box/Yes");
    ASSERT_TRUE(shown(sim, "Canvas/AreYouSurePanel")) << "the dialog stays to tell";
    EXPECT_EQ(text_of(sim, "Canvas/AreYouSurePanel/Box/Message"), "Not saved");
    EXPECT_NE(text_of(sim, "Canvas/AreYouSurePanel/Box/Detail").find("Nothing was paid"), std::string::npos);
    // Neither the money nor the chosen gun may change before the purchase is saved.
    EXPECT_EQ(MainMenuControllerShared::MONEY, 150);
    EXPECT_EQ(PlayerShootingShared::GUN, 1);
    tap(sim, "Canvas/AreYouSurePanel/Box/No");
    EXPECT_FALSE(shown(sim, "Canvas/AreYouSurePanel"));
}

TEST(MenuControls, TheShopsSixCardsStandInEvenRows) {
    for (const auto& [w, h] : {std::pair{768, 1024}, std::pair{1024, 768}, std::pair{1080, 2340},
                               std::pair{1920, 1080}, std::pair{800, 480}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Sim sim;
        // LEVELS 7 clears the gates from the cards, and code 3 opens directly on the shop.
        open_menu(sim, 7, 0, 3, w, h);
        std::map<int, int> per_row;
        // Groups the cards by the whole-pixel y of their rectangles, so cards of one row share a
        // key.
        for (int k = 1; k <= 6; ++k) ++per_row[static_cast<int>(rect_of(sim, "Canvas/WeaponPanel/a" + std::to_string(k)).y)];
        // Six cards in two rows must make three each, and in three rows two each. Four rows would
        // ask for 6 / 4 = 1 card in each, which six cards cannot meet, so an uneven layout fails.
        for (const auto& [y, n] : per_row) EXPECT_EQ(n, 6 / static_cast<int>(per_row.size())) << "row at y " << y;
    }
}

}  // namespace
}  // namespace qel::test
