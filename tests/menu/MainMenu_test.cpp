// The legacy immediate-mode menu: its buttons' rectangles, tabs, colours and
// the single-precision cycles of volume and touch-zone size.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/presentation/ui/Image.h"
#include "engine/presentation/ui/ImmediateGui.h"
#include "engine/presentation/ui/RectTransform.h"
#include "engine/presentation/ui/Text.h"
#include "menu/MainMenu.h"
#include "menu/MenuFixture.h"
#include "state/PrefKeys.h"
#include "support/sim.h"

namespace qel::test {
namespace {

using menu::entity;
using nlohmann::json;

// Dim green marks a tile that can be chosen, bright green the chosen one, and dim red one that is
// locked or costs more than the player has. The open tab has its own alpha of 0.9.
constexpr Colour kDimGreen{0.0f, 1.0f, 0.0f, 0.3f};
constexpr Colour kBrightGreen{0.0f, 1.0f, 0.0f, 1.0f};
constexpr Colour kDimRed{1.0f, 0.0f, 0.0f, 0.3f};
constexpr Colour kOpenTab{0.0f, 1.0f, 0.0f, 0.9f};
// Width and height differ, so a rectangle that mixed up the two would not match the expected
// pixels.
constexpr int kWidth = 1000;
constexpr int kHeight = 500;

// Builds a scene in which the menu component refers to its objects by name. Each name given in a
// field must therefore also appear in the entity list below.
std::string legacy_fixture() {
    json menu = {{"type", "MainMenu"}, {"joy", "Joy"},       {"vol", "Vol"},         {"canvas1", "C1"},
                 {"canvas2", "C2"},    {"canvas3", "C3"},    {"s1", "S1"},           {"s2", "S2"},
                 {"s3", "S3"},         {"selected", "Selected"}, {"lines", "Lines"}, {"moneytext", "Money"},
                 {"select", "click"},  {"select2", "typing"}};
    json entities = json::array();
    auto image = [](const std::string& name) {
        return json{{"name", name}, {"components", json::array({json{{"type", "RectTransform"}}, json{{"type", "Image"}}})}};
    };
    // Adds the six gun tiles and the six level tiles, each both as a field of the menu and as an
    // entity with an Image to colour.
    for (int k = 1; k <= 6; ++k) {
        menu["a" + std::to_string(k)] = "A" + std::to_string(k);
        menu["L" + std::to_string(k)] = "L" + std::to_string(k);
        entities.push_back(image("A" + std::to_string(k)));
        entities.push_back(image("L" + std::to_string(k)));
    }
    // The menu object is copied into the array here, so this line must come after the loop that
    // adds the tile fields.
    entities.push_back({{"name", "Legacy"}, {"components", json::array({menu, json{{"type", "AudioSource"}}})}});
    for (const char* n : {"Joy", "Vol", "S1", "S2", "S3", "Selected"}) entities.push_back(image(n));
    // These objects need no components, as the tests only ask whether they are active.
    for (const char* n : {"C1", "C2", "C3", "Lines"}) entities.push_back({{"name", n}});
    entities.push_back({{"name", "Money"}, {"components", json::array({json{{"type", "Text"}}})}});
    return json{{"name", "MainMenuLegacy"}, {"entities", entities}}.dump();
}

void load_legacy(Sim& sim) {
    sim.set_screen(kWidth, kHeight);
    sim.load_json(legacy_fixture());
    sim.step();
}

// Presses the button whose rectangle is given in fractions (left, top, width, height) from the top-left.
void press(Sim& sim, float left, float top, float w, float h) {
    // The GUI measures from the top and the tap from the bottom, so the vertical centre is
    // flipped. For tab 1, with left 0.2, top 0.8 and both sides 0.2, the tap lands at (0.3, 0.1).
    sim.tap(left + w / 2.0f, 1.0f - (top + h / 2.0f));
    sim.step(2);
}

// Tabs 1 to 3 lie side by side along the bottom edge. The play button takes the last fifth, from
// 0.8.
void press_tab(Sim& sim, int tab) { press(sim, 0.2f * static_cast<float>(tab), 0.8f, 0.2f, 0.2f); }
// The three buttons of tab 1 lie at the same height as the tiles of tabs 2 and 3, so the right tab
// must be open first. The touch-zone button's centre at 0.3, for example, is also inside tile 2,
// which spans 0.2 to 0.35.
void press_reset(Sim& sim) { press(sim, 0.6f, 0.3f, 0.2f, 0.2f); }
void press_volume(Sim& sim) { press(sim, 0.4f, 0.3f, 0.2f, 0.2f); }
void press_touch_zone(Sim& sim) { press(sim, 0.2f, 0.3f, 0.2f, 0.2f); }
void press_tile(Sim& sim, int k) {
    // Each tile is 0.15 wide and starts where the one before it ends, so 0.05 + 0.15 gives 0.2. k
    // counts from 1.
    const float left[6] = {0.05f, 0.2f, 0.35f, 0.5f, 0.65f, 0.8f};
    press(sim, left[k - 1], 0.3f, 0.15f, 0.2f);
}

Colour colour_of(Sim& sim, const std::string& name) { return entity(sim, name).get_component<Image>()->colour; }

TEST(MainMenu, FirstLaunchOpensTheGunsTabWithItsColours) {
    Sim sim;
    load_legacy(sim);
    EXPECT_EQ(MainMenuShared::MONEY, 0);
    EXPECT_EQ(MainMenuShared::LEVELS, 1);
    EXPECT_FLOAT_EQ(MainMenuShared::volume, 1.0f);
    // The legacy menu's default size is 0.3, where the other menu controller starts at 0.5.
    EXPECT_FLOAT_EQ(MainMenuShared::joystickSize, 0.3f);
    EXPECT_EQ(entity(sim, "Money").get_component<Text>()->text, "0");
    EXPECT_EQ(colour_of(sim, "S1"), kDimGreen);
    // The guns tab, number 2, is the one open at start. Its tab picture and canvas stand out from
    // the other two.
    EXPECT_EQ(colour_of(sim, "S2"), kOpenTab);
    EXPECT_EQ(colour_of(sim, "S3"), kDimGreen);
    EXPECT_FALSE(entity(sim, "C1").active_self());
    EXPECT_TRUE(entity(sim, "C2").active_self());
    EXPECT_FALSE(entity(sim, "C3").active_self());
    EXPECT_TRUE(entity(sim, "Lines").active_self());
    EXPECT_EQ(colour_of(sim, "A1"), kBrightGreen);
    EXPECT_EQ(colour_of(sim, "L1"), kBrightGreen);
    // The guns are red for want of money and the levels because LEVELS is 1.
    for (int k = 2; k <= 6; ++k) {
        EXPECT_EQ(colour_of(sim, "A" + std::to_string(k)), kDimRed) << k;
        EXPECT_EQ(colour_of(sim, "L" + std::to_string(k)), kDimRed) << k;
    }
    EXPECT_EQ(colour_of(sim, "Vol"), (Colour{0.0f, 1.0f, 0.0f, 1.0f}));
    EXPECT_NEAR(entity(sim, "Joy").local_scale().x, 0.6f, 1e-6f);
    EXPECT_FLOAT_EQ(entity(sim, "Joy").local_scale().z, 0.0f);
    const RectTransform* marker = entity(sim, "Selected").get_component<RectTransform>();
    EXPECT_NEAR(marker->anchor_min.x, 0.05f, 1e-6f);
    // Anchors count from the bottom. The marker's top at 0.7 meets the tile's top edge, 0.3 from
    // the top of the screen, and its lower end at 0.41 reaches below the tile's bottom at 0.5.
    EXPECT_NEAR(marker->anchor_min.y, 0.41f, 1e-6f);
    EXPECT_NEAR(marker->anchor_max.x, 0.2f, 1e-6f);
    EXPECT_NEAR(marker->anchor_max.y, 0.7f, 1e-6f);
}

TEST(MainMenu, DrawsEveryButtonOfTheOpenTabEachPass) {
    struct Case {
        int tab;
        std::size_t buttons;
    };
    // The three tabs and the play button are drawn on every tab, which makes 4. Tab 1 adds three
    // buttons, and tabs 2 and 3 add six tiles each.
    const Case cases[] = {{1, 4 + 3}, {2, 4 + 6}, {3, 4 + 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE("tab " + std::to_string(c.tab));
        Sim sim;
        load_legacy(sim);
        // The tab press acts on the rest of that very pass.
        sim.tap(0.2f * static_cast<float>(c.tab) + 0.1f, 0.1f);
        sim.step();
        sim.step();
        EXPECT_EQ(entity(sim, "Legacy").get_component<MainMenu>()->slide, c.tab);
        EXPECT_EQ(gui::draw_list().size(), c.buttons);
        // The play button is drawn first. On the 1000 by 500 screen its rectangle is 800, 400,
        // 200, 100.
        const gui::Rect play = gui::draw_list()[0].rect;
        EXPECT_FLOAT_EQ(play.x, 0.8f * kWidth);
        EXPECT_FLOAT_EQ(play.y, 0.8f * kHeight);
        EXPECT_FLOAT_EQ(play.w, 0.2f * kWidth);
        EXPECT_FLOAT_EQ(play.h, 0.2f * kHeight);
        // The buttons carry no text, as the visible pictures are separate Image objects.
        for (const auto& cmd : gui::draw_list()) EXPECT_EQ(cmd.text, "");
        // Tab 2 is already open at start, yet pressing it still plays the sound once.
        ASSERT_EQ(sim.audio().one_shots().size(), 1u);
        EXPECT_EQ(sim.audio().one_shots()[0].clip, "typing");
    }
}

TEST(MainMenu, VolumeCyclesInSinglePrecisionAndStoresAFloat) {
    Sim sim;
    load_legacy(sim);
    press_tab(sim, 1);
    // The volume button exists on tab 1 only. Without this tab the presses below would land on a
    // gun tile.
    ASSERT_TRUE(entity(sim, "C1").active_self());
    EXPECT_FALSE(entity(sim, "Lines").active_self());
    // The volume starts at 1.0, so the first press would go past 1 and wraps to 0. Each later
    // press adds 0.2.
    const float expected[6] = {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE("press " + std::to_string(i + 1));
        press_volume(sim);
        EXPECT_NEAR(MainMenuShared::volume, expected[i], 1e-6f);
        EXPECT_FLOAT_EQ(sim.prefs().get_float(PrefKeys::sound), MainMenuShared::volume);
        // The click plays after the change, at the new volume, so the press that wraps to 0 is
        // recorded at 0.
        EXPECT_FLOAT_EQ(sim.audio().one_shots().back().volume, MainMenuShared::volume);
        EXPECT_EQ(sim.audio().one_shots().back().clip, "click");
        // Silence turns the picture dim red. Any other volume is shown as the alpha of the green.
        if (i == 0) {
            EXPECT_EQ(colour_of(sim, "Vol"), kDimRed);
        } else {
            EXPECT_EQ(colour_of(sim, "Vol"), (Colour{0.0f, 1.0f, 0.0f, MainMenuShared::volume}));
        }
    }
    // The sixth press lands on 1.0 itself: 0.8 + 0.2 does not exceed 1 in single precision.
    EXPECT_EQ(MainMenuShared::volume, 1.0f);
}

TEST(MainMenu, TouchZoneSizeCyclesAndNeverReachesOneHalf) {
    struct Case {
        bool stored;
        float start;
        std::vector<float> expected;
    };
    // A step that would pass 0.5 wraps to 0.2. From 0.3 three presses give 0.45 and the fourth
    // wraps. Without a stored size the cycle also starts at 0.3.
    const Case cases[] = {
        {true, 0.3f, {0.35f, 0.4f, 0.45f, 0.2f}},
        // A stored 0.45 exactly: 0.45 + 0.05 rounds to 0.5, which is not above 0.5.
        {true, 0.45f, {0.5f, 0.2f}},
        {false, 0.0f, {0.35f, 0.4f, 0.45f, 0.2f, 0.25f, 0.3f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? "stored " + std::to_string(c.start) : std::string("absent"));
        Sim sim;
        if (c.stored) sim.prefs().set_float(PrefKeys::joystick, c.start);
        load_legacy(sim);
        press_tab(sim, 1);
        for (float e : c.expected) {
            press_touch_zone(sim);
            EXPECT_NEAR(MainMenuShared::joystickSize, e, 1e-6f);
            EXPECT_NEAR(entity(sim, "Joy").local_scale().x, 2.0f * e, 1e-5f);
            EXPECT_FLOAT_EQ(sim.prefs().get_float(PrefKeys::joystick), MainMenuShared::joystickSize);
        }
    }
    // The 0.45 reached by pressing lies just above 0.45, so its next step passes 0.5.
    float pressed = 0.3f;
    // Repeats the three additions as the presses make them, since 0.45 written as a literal is a
    // slightly different float.
    for (int i = 0; i < 3; ++i) pressed += 0.05f;
    EXPECT_GT(pressed + 0.05f, 0.5f);
}

TEST(MainMenu, GunTilesChooseWithoutPaying) {
    Sim sim;
    sim.prefs().set_int(PrefKeys::money, 150);
    load_legacy(sim);
    // 150 covers the second gun but not the third, so one tile is dim green and the next dim red.
    EXPECT_EQ(colour_of(sim, "A2"), kDimGreen);
    EXPECT_EQ(colour_of(sim, "A3"), kDimRed);
    press_tile(sim, 2);
    EXPECT_EQ(PlayerShootingShared::GUN, 2);
    EXPECT_EQ(MainMenuShared::MONEY, 150);
    // Choosing a gun here takes no money and stores no mark of ownership under its number.
    EXPECT_FALSE(sim.prefs().has_key("2"));
    EXPECT_EQ(colour_of(sim, "A2"), kBrightGreen);
    EXPECT_EQ(colour_of(sim, "A1"), kDimGreen);
    const RectTransform* marker = entity(sim, "Selected").get_component<RectTransform>();
    EXPECT_NEAR(marker->anchor_min.x, 0.2f, 1e-6f);
    EXPECT_NEAR(marker->anchor_max.x, 0.35f, 1e-6f);
    EXPECT_EQ(sim.audio().one_shots().size(), 1u);
    press_tile(sim, 3);
    // The press on the third tile is refused in silence: the gun stays and the sound count does
    // not rise.
    EXPECT_EQ(PlayerShootingShared::GUN, 2);
    EXPECT_EQ(sim.audio().one_shots().size(), 1u);
}

TEST(MainMenu, LockedLevelIgnoresThePressAndPlayLoadsTheChosenLevel) {
    Sim sim;
    menu::use_fixture_project(sim);
    load_legacy(sim);
    press_tab(sim, 3);
    ASSERT_TRUE(entity(sim, "C3").active_self());
    // Only level 1 is unlocked on an empty store, so tile 2 is locked.
    press_tile(sim, 2);
    EXPECT_EQ(MainMenuShared::Level, 1);
    EXPECT_EQ(sim.audio().one_shots().size(), 1u);  // the tab's click only
    press(sim, 0.8f, 0.8f, 0.2f, 0.2f);
    // Play loads the scene whose build index equals Level, which the refused press left at 1.
    EXPECT_EQ(sim.scene().build_index(), 1);
}

TEST(MainMenu, UnlockedLevelMovesTheMarker) {
    Sim sim;
    sim.prefs().set_int(PrefKeys::levels, 4);
    load_legacy(sim);
    press_tab(sim, 3);
    press_tile(sim, 4);
    EXPECT_EQ(MainMenuShared::Level, 4);
    EXPECT_EQ(colour_of(sim, "L4"), kBrightGreen);
    EXPECT_EQ(colour_of(sim, "L1"), kDimGreen);
    // LEVELS is 4, so the tile just past the chosen one is the first locked one.
    EXPECT_EQ(colour_of(sim, "L5"), kDimRed);
    const RectTransform* marker = entity(sim, "Selected").get_component<RectTransform>();
    // The marker takes over the horizontal span of tile 4, from 0.5 to 0.65.
    EXPECT_NEAR(marker->anchor_min.x, 0.5f, 1e-6f);
    EXPECT_NEAR(marker->anchor_max.x, 0.65f, 1e-6f);
}

TEST(MainMenu, ResetDeletesEveryKeyAndRequestsTheFirstScene) {
    Sim sim;
    menu::use_fixture_project(sim);
    sim.prefs().set_int(PrefKeys::money, 500);
    sim.prefs().set_float(PrefKeys::sound, 0.4f);
    load_legacy(sim);
    // Both are moved off 1 so that the reset has something to put back.
    PlayerShootingShared::GUN = 5;
    MainMenuShared::Level = 3;
    press_tab(sim, 1);
    press_reset(sim);
    EXPECT_FALSE(sim.prefs().has_key(PrefKeys::money));
    EXPECT_FALSE(sim.prefs().has_key(PrefKeys::sound));
    EXPECT_EQ(PlayerShootingShared::GUN, 1);
    EXPECT_EQ(MainMenuShared::Level, 1);
    EXPECT_EQ(sim.scene().build_index(), 0);
    // The legacy scene is named MainMenuLegacy, so this name shows that the project's first scene
    // was loaded in its place.
    EXPECT_EQ(sim.scene().name(), "MainMenu");
}

}  // namespace
}  // namespace qel::test
