/*
 * Holds a table of screen shapes and a table of screens, and turns one entry of each into a
 * running scene, the rules that scene must meet and a frame to measure. A screen entry carries a
 * function that drives the menu or level controllers until its screen is up. The Sim comes first,
 * built on the store from layout_store; show_screen then loads the scene and opens the screen, and
 * frame_at draws the result. The opening functions work through shared instances and statics, so
 * they run only after their scene has loaded.
 */
#include "support/LayoutScreens.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/presentation/ui/Button.h"
#include "engine/presentation/ui/TouchTarget.h"
#include "engine/services/ads/SimulatedAdNetwork.h"
#include "level/GameController.h"
#include "level/UI.h"
#include "menu/LockedLevelHint.h"
#include "menu/MainMenuController.h"
#include "menu/WeaponPrice.h"
#include "state/SharedState.h"

namespace qel::test {
namespace {

MainMenuController& menu() { return *MainMenuControllerShared::instance.get(); }

// LEVELS is set before the level panel opens. The 90 frames after each call give the panels time
// to move before the next step.
void open_guns(Sim& sim) {
    MainMenuControllerShared::LEVELS = 4;
    menu().LevelSelection();
    sim.step(90);
    menu().Level1Selection(1);
    sim.step(90);
}

// MONEY is set right before the weapon is selected, so the purchase sees exactly this amount: 1000
// brings up AreYouSurePanel, 0 brings up NotEnoughMoneyPanel.
void buy_attempt(Sim& sim, int money) {
    open_guns(sim);
    MainMenuControllerShared::MONEY = money;
    sim.get("Canvas/WeaponPanel/a3").get_component<WeaponPrice>()->WeaponSelected();
    sim.step(2);
}

// Works on a copy, so the shared constant stays as it is: kGuns with one dialog added gives five
// names.
std::set<std::string> with(std::set<std::string> s, const std::string& extra) {
    s.insert(extra);
    return s;
}

// A name listed here may be in view but need not be, which is why SaveNotice can stand in both
// sets. layout_screens copies these sets on its first call, so that call must not come from
// another file's static initialiser, which could run before they are built.
const std::set<std::string> kMain = {"PlayBtn", "SettingsBtn", "QuitBtn", "SaveNotice"};
const std::set<std::string> kGuns = {"WeaponPanel", "WeaponBackBtn", "WeaponPlayBtn", "SaveNotice"};

}  // namespace

// Each size appears both ways round. Only portrait entries carry a density, and 480x800 and
// 1080x2560 keep 0 there too.
const std::vector<LayoutShape>& layout_shapes() {
    static const std::vector<LayoutShape> shapes = {
        {800, 480, 0},     {480, 800, 0},   {1280, 720, 0},  {720, 1280, 320}, {1024, 768, 0},   {768, 1024, 132},
        {2340, 1080, 0},   {1080, 2340, 400}, {1170, 540, 0}, {540, 1170, 200}, {2560, 1080, 0}, {1080, 2560, 0},
    };
    return shapes;
}

// Entries are filled by position, and the flags at the end are hud, camera_flies and unsaved:
// "false, false, true" sets unsaved alone. Flags left out stay false. The Level3 dialogs list HUD
// as shown but leave the hud flag off, so the opacity limit for controls applies to the plain Hud
// entry alone.
const std::vector<LayoutScreen>& layout_screens() {
    static const std::vector<LayoutScreen> screens = {
        {"MainButtons", "MainMenu", [](Sim&) {}, kMain},
        {"MainButtonsNotSaved", "MainMenu", [](Sim&) {}, kMain, false, false, true},
        {"Settings", "MainMenu",
         [](Sim& sim) {
             menu().SettingBtn();
             sim.step(90);
         },
         {"SettingPanel", "SettingPanelBackBtn", "SaveNotice"}},
        {"LevelSelect", "MainMenu",
         [](Sim& sim) {
             MainMenuControllerShared::LEVELS = 4;
             menu().LevelSelection();
             sim.step(90);
         },
         {"LevelPanel", "LevelPanelBackBtn", "SaveNotice"}},
        {"LockedLevel", "MainMenu",
         [](Sim& sim) {
             MainMenuControllerShared::LEVELS = 4;
             menu().LevelSelection();
             sim.step(90);
             sim.get("Canvas/LevelPanel/L7").get_component<LockedLevelHint>()->Tap();
             sim.step(40);  // the shake is over, the hint still shows
         },
         {"LevelPanel", "LevelPanelBackBtn", "SaveNotice"}},
        {"ResetDialog", "MainMenu",
         [](Sim& sim) {
             menu().SettingBtn();
             sim.step(90);
             // Clicks the component itself, so no touch position has to be worked out for each
             // shape.
             sim.get("Canvas/SettingPanel/ResetButton").get_component<Button>()->click();
             sim.step();
         },
         {"SettingPanel", "SettingPanelBackBtn", "SaveNotice", "ResetConfirmPanel"}},
        {"Guns", "MainMenu", open_guns, kGuns},
        {"GunsNotSaved", "MainMenu", open_guns, kGuns, false, false, true},
        {"LevelSelectNotSaved", "MainMenu",
         [](Sim& sim) {
             MainMenuControllerShared::LEVELS = 4;
             menu().LevelSelection();
             sim.step(90);
         },
         {"LevelPanel", "LevelPanelBackBtn", "SaveNotice"},
         false,
         false,
         true},
        {"BuyDialog", "MainMenu", [](Sim& sim) { buy_attempt(sim, 1000); }, with(kGuns, "AreYouSurePanel")},
        {"NoMoneyDialog", "MainMenu", [](Sim& sim) { buy_attempt(sim, 0); }, with(kGuns, "NotEnoughMoneyPanel")},
        {"Intro", "MainMenu",
         [](Sim& sim) {
             open_guns(sim);
             menu().StartBtn();
             sim.step(150);
         },
         {"CutScene", "SkipBtn", "SaveNotice"},
         false,
         true},
        {"Hud", "Level3", [](Sim&) {}, {"HUD"}, true},
        {"ContinueOffer", "Level3",
         [](Sim& sim) {
             // Switches the panel on directly, so the entry does not have to play the level up to
             // the offer.
             GameControllerShared::instance->WatchVideoToContinuePanel->set_active(true);
             sim.step();
         },
         {"HUD", "ContinuePanel"}},
        {"GameOver", "Level3",
         [](Sim& sim) {
             GameControllerShared::instance->GameOver();
             sim.step(60);
         },
         {"HUD", "GameOverPanel"}},
        {"LevelComplete", "Level3",
         [](Sim& sim) {
             UIShared::instance->LevelCompletePanelMoveIn();
             sim.step(60);
         },
         {"HUD", "CompletePanel"}},
        {"Paused", "Level3",
         [](Sim& sim) {
             UIShared::instance->PauseBtn();
             sim.step();
         },
         {"HUD", "PausePanel"}},
    };
    return screens;
}

// The reference points into the static table and stays valid for the whole run. An unknown name
// throws, so a misspelt screen cannot pass as another one.
const LayoutScreen& layout_screen(const std::string& name) {
    for (const LayoutScreen& s : layout_screens())
        if (name == s.name) return s;
    throw std::out_of_range("no screen " + name);
}

// Needed before the Sim exists, because the store goes into its constructor. GunsNotSaved gets the
// store that cannot be written, Guns a memory store.
std::unique_ptr<PrefStore> layout_store(const LayoutScreen& screen) {
    return screen.unsaved ? make_unsaved_store("the save file is read-only") : make_memory_store();
}

// The simulated ads replace the fake network the Sim installs, and they, the size and the density
// are set before the scene loads so that it starts with them. The screen's own function runs last
// because it needs the loaded controllers.
void show_screen(Sim& sim, const LayoutScreen& screen, const LayoutShape& shape) {
    sim.runtime().set_service<ads::AdNetwork>(std::make_shared<ads::SimulatedAdNetwork>());
    sim.set_screen(shape.width, shape.height);
    sim.runtime().input().set_screen_dpi(shape.dpi);
    sim.load_scene(screen.scene);
    sim.step(180);  // the menu has slid in and the banner has loaded
    screen.open(sim);
}

LayoutExpectation expectation_for(const LayoutScreen& screen, const LayoutShape& shape) {
    LayoutExpectation expect;
    expect.open = screen.shown;
    expect.min_target_px = min_touch_target_px(shape.dpi);
    // The scene is a plain C string, so it is wrapped to compare the text and not the addresses.
    // Guns gives true here; Intro gives false because its camera flies.
    expect.world_text_inside = std::string(screen.scene) == "MainMenu" && !screen.camera_flies;
    // The HUD lies over the play: what walks under a button must show.
    if (screen.hud) expect.max_control_alpha = 0.6f;
    if (std::string(screen.scene) != "MainMenu") {
        // Light floors lie under the HUD's labels and the world's texts.
        expect.over_play = {"HUD"};
        // The camera holds the figure at the screen's centre: the touch zone keeps clear of it.
        expect.touch_zone = "Canvas/HUD/TouchZone";
        // A share of the width: on a screen 800 pixels wide this is 40 pixels.
        expect.touch_zone_clearance = 0.05f;
    }
    return expect;
}

// The size goes to the platform alone, so pass the one the Sim was shown at. The failure recorded
// here does not end the test, so the caller has to check for null before using the frame.
std::unique_ptr<SizedFrame> frame_at(Sim& sim, int width, int height) {
    auto sized = std::make_unique<SizedFrame>();
    PlatformConfig config;
    config.width = width;
    config.height = height;
    if (!sized->platform.open(config, nullptr)) {
        ADD_FAILURE() << "the null platform does not open at " << width << "x" << height;
        return nullptr;
    }
    sized->frame = frame_of(sim.runtime(), sized->platform);
    return sized;
}

}  // namespace qel::test
