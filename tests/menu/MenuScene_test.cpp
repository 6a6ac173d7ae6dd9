// The shipped menu scenes: they load, start as a first launch, and their
// controls reach the controller's operations.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/paths.h"
#include "engine/presentation/render/Animator.h"
#include "engine/presentation/ui/Image.h"
#include "engine/presentation/ui/RectTransform.h"
#include "engine/presentation/ui/Text.h"
#include "engine/services/display/FullscreenSwitch.h"
#include "menu/MainMenuController.h"
#include "menu/MenuFixture.h"
#include "menu/WeaponPrice.h"
#include "services/TestHttpServer.h"
#include "state/PrefKeys.h"
#include "support/sim.h"

namespace qel::test {
namespace {

using menu::entity;

// A plain, case-sensitive search for "failed" or "error", so any harmless line containing either
// word would fail the test too. The first hit is reported with its text and ends the search.
bool no_errors(const Sim& sim) {
    for (const auto& l : sim.log_lines())
        if (l.find("failed") != std::string::npos || l.find("error") != std::string::npos) {
            ADD_FAILURE() << l;
            return false;
        }
    return true;
}

// Taps the centre of a control as it is laid out now.
void tap_control(Sim& sim, const std::string& path) {
    // The assertion on a missing control leaves only this helper; the calling test runs on after
    // the recorded failure.
    Entity* e = sim.scene().find(path);
    ASSERT_NE(e, nullptr) << path;
    const ScreenRect r = e->get_component<RectTransform>()->screen_rect();
    const float w = static_cast<float>(sim.runtime().input().screen_width());
    const float h = static_cast<float>(sim.runtime().input().screen_height());
    // Taps are given as fractions of the screen. On a 1920 wide screen a control at x = 100 with
    // width 200 has its centre at 200, which becomes about 0.104. The two steps that follow are
    // too few for a panel to arrive, so callers add settle() before checking positions.
    sim.tap((r.x + r.w / 2.0f) / w, (r.y + r.h / 2.0f) / h);
    sim.step(2);
}

// No preferences are set beforehand, so the values checked here are the defaults: no money, one
// level open, sound on.
TEST(MenuScene, FirstLaunchOfTheShippedMenu) {
    Sim sim;
    sim.set_screen(1920, 1080);
    sim.load_scene("MainMenu");
    sim.step();
    EXPECT_EQ(sim.scene().build_index(), 0);
    EXPECT_EQ(MainMenuControllerShared::MONEY, 0);
    EXPECT_EQ(MainMenuControllerShared::LEVELS, 1);
    EXPECT_EQ(MainMenuControllerShared::volume, 1);
    EXPECT_TRUE(sim.find("BGSound") != nullptr);
    EXPECT_EQ(entity(sim, "Canvas").find_child("PlayBtn/MoneyBox/MoneyText")->get_component<Text>()->text, "$0");
    menu::settle(sim);
    EXPECT_FLOAT_EQ(sim.get("Canvas/PlayBtn").local_position().x, -724.0f);
    // Looked up with entity() because these are expected to be inactive, which sim.find() would
    // report as missing.
    EXPECT_FALSE(entity(sim, "CutScene").active_self());
    EXPECT_FALSE(entity(sim, "SkipBtn").active_self());
    EXPECT_FALSE(entity(sim, "WatchAdsToGetMoneyBtn").active_self());
    // With LEVELS at 1 only the first level is open, so buttons 2 to 10 must carry this colour and
    // button 1 must not.
    const Colour locked{0.0f, 0.3f, 0.3f, 1.0f};
    for (int n = 2; n <= 10; ++n)
        EXPECT_EQ(sim.get("Canvas/LevelPanel/L" + std::to_string(n)).get_component<Image>()->colour, locked);
    EXPECT_NE(sim.get("Canvas/LevelPanel/L1").get_component<Image>()->colour, locked);
    EXPECT_TRUE(no_errors(sim));
}

// Prices are kept twice, in the controller's price1 to price6 and in the WeaponPrice on each
// button. Both are held against one list, so changing a price in only one place fails here.
TEST(MenuScene, GunButtonsCarryTheirPricesAndChildren) {
    Sim sim;
    sim.load_scene("MainMenu");
    sim.step();
    const int prices[6] = {0, 100, 200, 350, 400, 500};
    auto& c = *MainMenuControllerShared::instance.get();
    const int table[6] = {c.price1, c.price2, c.price3, c.price4, c.price5, c.price6};
    for (int k = 1; k <= 6; ++k) {
        Entity& button = sim.get("Canvas/WeaponPanel/a" + std::to_string(k));
        EXPECT_GE(button.child_count(), 4u);
        EXPECT_EQ(table[k - 1], prices[k - 1]);
        const WeaponPrice* wp = button.get_component<WeaponPrice>();
        ASSERT_NE(wp, nullptr);
        EXPECT_EQ(wp->GunNum, k);
        EXPECT_EQ(wp->GunPrice, prices[k - 1]);
    }
}

// Follows a new player from the play button to the intro. Each settle() lets the panel arrive
// before the next tap, because tap_control() aims at where the control is at that moment.
TEST(MenuScene, TappingThroughLevelAndGunToTheIntroAndTheLevel) {
    Sim sim;
    sim.set_screen(1920, 1080);
    sim.load_scene("MainMenu");
    sim.step();
    menu::settle(sim);
    tap_control(sim, "Canvas/PlayBtn");
    menu::settle(sim);
    EXPECT_FLOAT_EQ(sim.get("Canvas/LevelPanel").local_position().x, 0.0f);
    EXPECT_EQ(MainMenuControllerShared::Level, 1);
    tap_control(sim, "Canvas/LevelPanel/L2");  // locked
    menu::settle(sim);
    // 2350 is the gun panel's resting place off to the side: the tap on the locked level must not
    // have brought it in.
    EXPECT_FLOAT_EQ(sim.get("Canvas/WeaponPanel").local_position().x, 2350.0f);
    tap_control(sim, "Canvas/LevelPanel/L1");
    menu::settle(sim);
    EXPECT_FLOAT_EQ(sim.get("Canvas/WeaponPanel").local_position().x, 0.0f);
    // Gun 2 is behind its level gate: the overlay takes the press.
    MainMenuControllerShared::MONEY = 500;
    // Gun 2 costs 100 and 500 is in hand, so money cannot be the reason that no purchase dialog
    // opens.
    tap_control(sim, "Canvas/WeaponPanel/a2");
    EXPECT_FALSE(entity(sim, "AreYouSurePanel").active_self());
    tap_control(sim, "Canvas/WeaponPlayBtn");
    sim.step(65);
    // Starting to play stores the first-time mark, and the same tap has to raise the cut scene and
    // the camera's "Cutscene" flag.
    EXPECT_EQ(sim.prefs().get_int(PrefKeys::FirstTime), 1);
    EXPECT_TRUE(entity(sim, "CutScene").active_self());
    EXPECT_TRUE(sim.get("Main Camera").get_component<Animator>()->get_bool("Cutscene"));
    sim.step(120);
    EXPECT_FALSE(sim.get("Canvas/CutScene/Story").get_component<Text>()->text.empty());
    EXPECT_TRUE(no_errors(sim));
}

// Each tap is checked by its effect on the shared controller state and on the scene: volume goes
// from 1 to 0, and the preview's scale of 1.1 is twice the joystick size of 0.55.
TEST(MenuScene, SettingsControlsReachTheController) {
    Sim sim;
    sim.set_screen(1920, 1080);
    sim.load_scene("MainMenu");
    sim.step();
    menu::settle(sim);
    tap_control(sim, "Canvas/SettingsBtn");
    menu::settle(sim);
    ASSERT_FLOAT_EQ(sim.get("Canvas/SettingPanel").local_position().x, 0.0f);
    tap_control(sim, "Canvas/SettingPanel/SoundButton");
    EXPECT_EQ(MainMenuControllerShared::volume, 0);
    EXPECT_EQ(sim.find("BGSound"), nullptr);  // inactive
    tap_control(sim, "Canvas/SettingPanel/TouchZoneButton");
    EXPECT_NEAR(MainMenuControllerShared::joystickSize, 0.55f, 1e-6f);
    EXPECT_NEAR(sim.get("Canvas/SettingPanel/TouchZonePreview/Screen/Joy").local_scale().x, 1.1f, 1e-5f);
    tap_control(sim, "Canvas/SettingPanelBackBtn");
    menu::settle(sim);
    // Going back has to undo both moves: the settings panel returns to its place off screen and
    // the play button to the spot it took after launch.
    EXPECT_FLOAT_EQ(sim.get("Canvas/SettingPanel").local_position().x, -2000.0f);
    EXPECT_FLOAT_EQ(sim.get("Canvas/PlayBtn").local_position().x, -724.0f);
    EXPECT_TRUE(no_errors(sim));
}

// A switch that records what it was asked; the platform's answer comes later.
class FakeFullscreen : public FullscreenSwitch {
public:
    // Changed by the test alone. request() leaves it as it is, which lets the test look at the
    // time between asking and the platform's answer.
    bool on = false;
    // Every request in order, so a repeated or missing one shows up in the comparison.
    std::vector<bool> asked;
    bool active() const override { return on; }
    void request(bool wanted) override { asked.push_back(wanted); }
};

// Gives the rectangle as laid out at the time of the call, so the panel should have settled first.
ScreenRect settings_rect(Sim& sim, const std::string& control) {
    return entity(sim, "SettingPanel").find_child(control)->get_component<RectTransform>()->screen_rect();
}

TEST(MenuScene, TheFullScreenButtonShowsOnlyWhereThePlatformOffersIt) {
    auto fake = std::make_shared<FakeFullscreen>();
    {
        // The inner block ends this Sim before the second one is created without a switch. The
        // fake lives outside it, so the test can read and change it throughout.
        Sim sim;
        sim.set_screen(1920, 1080);
        // Registered before the scene loads, so the button finds the switch when it starts up.
        sim.runtime().set_service<FullscreenSwitch>(fake);
        sim.load_scene("MainMenu");
        sim.step();
        menu::settle(sim);
        tap_control(sim, "Canvas/SettingsBtn");
        menu::settle(sim);
        ASSERT_TRUE(entity(sim, "FullscreenButton").active_self());
        // Reads the text anew on each call, since the label is expected to change between checks.
        const auto label = [&] {
            return sim.get("Canvas/SettingPanel/FullscreenButton/Label").get_component<Text>()->text;
        };
        EXPECT_EQ(label(), "FULLSCREEN OFF");
        tap_control(sim, "Canvas/SettingPanel/FullscreenButton");
        EXPECT_EQ(fake->asked, std::vector<bool>{true});
        EXPECT_EQ(label(), "FULLSCREEN OFF") << "the label waits for the platform's answer";
        fake->on = true;
        // The label follows active(), not the tap, so a frame has to pass after the answer
        // changes.
        sim.step();
        EXPECT_EQ(label(), "FULLSCREEN ON");
        tap_control(sim, "Canvas/SettingPanel/FullscreenButton");
        EXPECT_EQ(fake->asked, (std::vector<bool>{true, false}));
        fake->on = false;  // the browser left full screen on its own (Escape)
        sim.step();
        EXPECT_EQ(label(), "FULLSCREEN OFF");
        EXPECT_TRUE(no_errors(sim));
    }
    Sim sim;
    sim.set_screen(1920, 1080);
    sim.load_scene("MainMenu");
    sim.step();
    menu::settle(sim);
    tap_control(sim, "Canvas/SettingsBtn");
    menu::settle(sim);
    EXPECT_FALSE(entity(sim, "FullscreenButton").active_self()) << "no switch, no button";
    // The hidden button leaves no hole: two rows of two, the reset button
    // under the sound button and beside the preview.
    const ScreenRect sound = settings_rect(sim, "SoundButton");
    const ScreenRect reset = settings_rect(sim, "ResetButton");
    const ScreenRect preview = settings_rect(sim, "TouchZonePreview");
    // Equal centres in x put reset and sound in one column; equal centres in y put reset and
    // preview in one row.
    EXPECT_NEAR(reset.x + reset.w / 2, sound.x + sound.w / 2, 1e-2);
    EXPECT_NEAR(reset.y + reset.h / 2, preview.y + preview.h / 2, 1e-2);
    // Screen y grows upwards here: the top edge of the reset button lies below the bottom edge of
    // the sound button.
    EXPECT_LT(reset.y + reset.h, sound.y);
    EXPECT_TRUE(no_errors(sim));
}

// The preferences have to be written before the scene loads. With 300 in money, seven levels open
// and the stored menu value 3, the gun panel is already in place and no taps are needed to reach
// it.
TEST(MenuScene, ShopDialogsThroughTheirButtons) {
    Sim sim;
    sim.set_screen(1920, 1080);
    sim.prefs().set_int(PrefKeys::money, 300);
    sim.prefs().set_int(PrefKeys::levels, 7);
    sim.prefs().set_int(PrefKeys::MainMenuController, 3);
    sim.load_scene("MainMenu");
    sim.step();
    menu::settle(sim);
    ASSERT_FLOAT_EQ(sim.get("Canvas/WeaponPanel").local_position().x, 0.0f);
    // Too dear: the not-enough-money dialog, closed by its button.
    tap_control(sim, "Canvas/WeaponPanel/a6");
    // Gun 6 costs 500 against 300 in hand. sim.find() passes over inactive entities, so a non-null
    // result means the dialog is open and null means it is closed.
    ASSERT_NE(sim.find("Canvas/NotEnoughMoneyPanel"), nullptr);
    tap_control(sim, "Canvas/NotEnoughMoneyPanel/Box/Okay");
    EXPECT_EQ(sim.find("Canvas/NotEnoughMoneyPanel"), nullptr);
    // Affordable: refused once, then bought.
    tap_control(sim, "Canvas/WeaponPanel/a3");
    ASSERT_NE(sim.find("Canvas/AreYouSurePanel"), nullptr);
    tap_control(sim, "Canvas/AreYouSurePanel/Box/No");
    EXPECT_EQ(sim.find("Canvas/AreYouSurePanel"), nullptr);
    // Refusing must leave the money alone; it is checked before the second try so that a charge
    // made by the "No" button cannot hide in the final sum.
    EXPECT_EQ(MainMenuControllerShared::MONEY, 300);
    tap_control(sim, "Canvas/WeaponPanel/a3");
    tap_control(sim, "Canvas/AreYouSurePanel/Box/Yes");
    // Gun 3 costs 200, so 300 becomes 100. The purchase also selects the gun and stores "true"
    // under its number as the key.
    EXPECT_EQ(MainMenuControllerShared::MONEY, 100);
    EXPECT_EQ(PlayerShootingShared::GUN, 3);
    EXPECT_EQ(sim.prefs().get_string("3"), "true");
    EXPECT_EQ(sim.find("Canvas/WeaponPanel/a3/PriceTag"), nullptr);
    EXPECT_NE(sim.find("Canvas/WeaponPanel/a3/ChosenBar"), nullptr);
    // AK is the picture of gun 3, and only the chosen gun's picture may stay enabled, so the one
    // for gun 1 has to be off.
    EXPECT_TRUE(sim.get("Canvas/WeaponPanel/AK").get_component<Image>()->image_enabled());
    EXPECT_FALSE(sim.get("Canvas/WeaponPanel/Pistol").get_component<Image>()->image_enabled());
    // The money text is read after one more frame, which gives it time to pick up the new sum.
    sim.step();
    EXPECT_EQ(sim.get("Canvas/WeaponPanel/MoneyBox/MoneyText").get_component<Text>()->text, "$100");
    // The animated way back to the level selection.
    tap_control(sim, "Canvas/WeaponBackBtn");
    menu::settle(sim);
    EXPECT_FLOAT_EQ(sim.get("Canvas/WeaponPanel").local_position().x, 2350.0f);
    EXPECT_FLOAT_EQ(sim.get("Canvas/LevelPanel").local_position().x, 0.0f);
    EXPECT_TRUE(no_errors(sim));
}

TEST(MenuScene, MoreGamesIsHiddenWithoutAFeedAndBringsThePanelInWithOne) {
    {
        // As shipped no feed address is set: a button could only do nothing.
        Sim sim;
        sim.set_screen(1920, 1080);
        sim.load_scene("MainMenu");
        menu::settle(sim);
        EXPECT_FALSE(entity(sim, "MoreGamesBtn").active_self());
        EXPECT_FALSE(entity(sim, "AdPanel").active_self());
    }
    TestHttpServer server;
    server.start();
    server.answer("/feed", 200, R"({"title": "Play Zorbit", "gameUrl": "https://example.com/zorbit"})");
    std::ifstream file(paths::asset_path("scenes/MainMenu.json"));
    nlohmann::json scene = nlohmann::json::parse(file);
    // Only the copy in memory gets the feed address; the scene file stays as shipped. The address
    // belongs to the local server, so it has to be running by then. The entity's first component
    // is the one expected to hold HitURL.
    for (nlohmann::json& e : scene["entities"])
        if (e["name"] == "CrossPromo") e["components"][0]["HitURL"] = server.url("/feed");
    Sim sim;
    sim.set_screen(1920, 1080);
    sim.load_json(scene.dump());
    menu::settle(sim);
    ASSERT_TRUE(entity(sim, "MoreGamesBtn").active_self());
    // AdPosition and AdStartPosition mark where the panel sits when open and when closed. The
    // inequality before the tap shows that it was not open already.
    const Vec3 shown_at = sim.get("Canvas/AdPosition").position();
    EXPECT_NE(sim.get("Canvas/AdPanel").position(), shown_at);
    tap_control(sim, "Canvas/PlayBtn/MoreGamesBtn");
    EXPECT_EQ(sim.get("Canvas/AdPanel").position(), shown_at);
    tap_control(sim, "Canvas/AdPanel/Close");
    EXPECT_EQ(sim.get("Canvas/AdPanel").position(), sim.get("Canvas/AdStartPosition").position());
}

// Checks the starting tab three ways: the guns page is active, the settings page is not, and the
// second tab button has the green highlight.
TEST(MenuScene, LegacyMenuLoadsOnTheGunsTab) {
    Sim sim;
    sim.set_screen(1920, 1080);
    sim.load_scene("MainMenuLegacy");
    sim.step(2);
    EXPECT_TRUE(entity(sim, "Guns").active_self());
    EXPECT_FALSE(entity(sim, "Settings").active_self());
    EXPECT_EQ(sim.get("Canvas/Tab2").get_component<Image>()->colour, (Colour{0.0f, 1.0f, 0.0f, 0.9f}));
    EXPECT_EQ(sim.get("Canvas/MoneyCorner/Money").get_component<Text>()->text, "0");
    EXPECT_TRUE(no_errors(sim));
}

// A fresh Sim for each gun keeps one round's scene out of the next, and the trace names the gun in
// any failure.
TEST(MenuScene, LegacyMarkerCoversExactlyTheChosenGunsTile) {
    for (int gun = 1; gun <= 6; ++gun) {
        SCOPED_TRACE(gun);
        Sim sim;
        sim.set_screen(1280, 720);
        // Set before the scene loads, so the marker can be placed for this gun within the single
        // step below.
        PlayerShootingShared::GUN = gun;
        sim.load_scene("MainMenuLegacy");
        sim.step();
        const ScreenRect marker = sim.get("Canvas/Lines/Selected").get_component<RectTransform>()->screen_rect();
        const ScreenRect tile =
            sim.get("Canvas/Guns/G" + std::to_string(gun)).get_component<RectTransform>()->screen_rect();
        // Position and size are both compared, to half a pixel, so a marker centred on the right
        // tile but of the wrong size still fails.
        EXPECT_NEAR(marker.x, tile.x, 0.5f);
        EXPECT_NEAR(marker.y, tile.y, 0.5f);
        EXPECT_NEAR(marker.w, tile.w, 0.5f);
        EXPECT_NEAR(marker.h, tile.h, 0.5f);
    }
}

}  // namespace
}  // namespace qel::test
