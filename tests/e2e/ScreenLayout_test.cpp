// Every screen of the shipped scenes, at every screen shape from 4:3 to 21:9
// in both orientations, read from the draw list: what is open is inside the
// screen, clear of the banner and big enough to hit; what is not open is out
// of view; reachable controls do not overlap; text fits its box.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/NullPlatform.h"
#include "engine/core/time.h"
#include "engine/presentation/ui/TouchTarget.h"
#include "engine/services/ads/SimulatedAdNetwork.h"
#include "level/GameController.h"
#include "level/UI.h"
#include "menu/MainMenuController.h"
#include "menu/WeaponPrice.h"
#include "state/SharedState.h"
#include "support/LayoutRules.h"
#include "support/sim.h"

namespace qel::test {
namespace {

struct Shape {
    int width;
    int height;
    float dpi;  // 0: the platform cannot tell
};

const Shape kShapes[] = {
    {800, 480, 0},    {480, 800, 0},    {1280, 720, 0},   {720, 1280, 320}, {1024, 768, 0},
    {768, 1024, 132}, {2340, 1080, 0},  {1080, 2340, 400}, {1170, 540, 0},  {540, 1170, 200},
    {2560, 1080, 0},  {1080, 2560, 0},
};

struct Screen {
    const char* name;
    const char* scene;
    std::function<void(Sim&)> open;
    std::set<std::string> shown;
    bool hud = false;
};

MainMenuController& menu() { return *MainMenuControllerShared::instance.get(); }

void open_guns(Sim& sim) {
    menu().LevelSelection();
    sim.step(90);
    menu().Level1Selection(1);
    sim.step(90);
}

void buy_attempt(Sim& sim, int money) {
    MainMenuControllerShared::LEVELS = 10;
    MainMenuControllerShared::MONEY = money;
    open_guns(sim);
    sim.get("Canvas/WeaponPanel/a3").get_component<WeaponPrice>()->WeaponSelected();
    sim.step(2);
}

const std::set<std::string> kMain = {"PlayBtn", "SettingsBtn", "QuitBtn", "SaveNotice"};
const std::set<std::string> kGuns = {"WeaponPanel", "WeaponBackBtn", "WeaponPlayBtn", "SaveNotice"};

std::set<std::string> with(std::set<std::string> s, const std::string& extra) {
    s.insert(extra);
    return s;
}

const Screen kScreens[] = {
    {"MainButtons", "MainMenu", [](Sim&) {}, kMain},
    {"Settings", "MainMenu", [](Sim& sim) { menu().SettingBtn(); sim.step(90); },
     {"SettingPanel", "SettingPanelBackBtn", "SaveNotice"}},
    {"LevelSelect", "MainMenu", [](Sim& sim) { menu().LevelSelection(); sim.step(90); },
     {"LevelPanel", "LevelPanelBackBtn", "SaveNotice"}},
    {"Guns", "MainMenu", open_guns, kGuns},
    {"BuyDialog", "MainMenu", [](Sim& sim) { buy_attempt(sim, 1000); }, with(kGuns, "AreYouSurePanel")},
    {"NoMoneyDialog", "MainMenu", [](Sim& sim) { buy_attempt(sim, 0); }, with(kGuns, "NotEnoughMoneyPanel")},
    {"Hud", "Level3", [](Sim&) {}, {"HUD"}, true},
    {"ContinueOffer", "Level3",
     [](Sim& sim) {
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
    {"Paused", "Level3", [](Sim& sim) { UIShared::instance->PauseBtn(); sim.step(); }, {"HUD", "PausePanel"}},
};

struct Case {
    const Screen* screen;
    Shape shape;
};

std::vector<Case> every_case() {
    std::vector<Case> out;
    for (const Screen& s : kScreens)
        for (const Shape& shape : kShapes) out.push_back({&s, shape});
    return out;
}

class ScreenLayout : public ::testing::TestWithParam<Case> {};

TEST_P(ScreenLayout, KeepsTheLayoutRules) {
    const Case c = GetParam();
    Sim sim;
    sim.runtime().set_service<ads::AdNetwork>(std::make_shared<ads::SimulatedAdNetwork>());
    sim.set_screen(c.shape.width, c.shape.height);
    sim.runtime().input().set_screen_dpi(c.shape.dpi);
    sim.load_scene(c.screen->scene);
    sim.step(180);  // the menu has slid in and the banner has loaded
    c.screen->open(sim);

    NullPlatform none;
    PlatformConfig config;
    config.width = c.shape.width;
    config.height = c.shape.height;
    ASSERT_TRUE(none.open(config, nullptr));
    const DrawList frame = frame_of(sim.runtime(), none);

    LayoutExpectation expect;
    expect.open = c.screen->shown;
    expect.min_target_px = min_touch_target_px(c.shape.dpi);
    expect.world_text_inside = std::string(c.screen->scene) == "MainMenu";
    if (c.screen->hud) expect.max_control_alpha = 0.6f;
    const std::vector<std::string> faults = layout_faults(frame, none, expect);
    for (const std::string& f : faults) ADD_FAILURE() << f;
    time::set_scale(1.0f);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenLayout, ::testing::ValuesIn(every_case()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.screen->name) + "_" +
                                    std::to_string(info.param.shape.width) + "x" +
                                    std::to_string(info.param.shape.height);
                         });

}  // namespace
}  // namespace qel::test
