// Pictures of the main menu and a level at every screen shape, saved in the
// build folder for a person to look at: the layout test reads rectangles, a
// player reads pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <set>
#include <string>

#include "engine/core/time.h"
#include "engine/services/ads/SimulatedAdNetwork.h"
#include "level/GameController.h"
#include "level/UI.h"
#include "menu/MainMenuController.h"
#include "menu/WeaponPrice.h"
#include "platform/headless/Screenshot.h"
#include "state/SharedState.h"
#include "support/sim.h"

namespace qel::platform {
namespace {

namespace fs = std::filesystem;

struct Shot {
    const char* scene;
    const char* screen;  // what is open; "" for the scene as it starts
    int width;
    int height;
};

MainMenuController& menu() { return *MainMenuControllerShared::instance.get(); }

void open_guns(test::Sim& sim) {
    menu().LevelSelection();
    sim.step(90);
    menu().Level1Selection(1);
    sim.step(90);
}

void open(test::Sim& sim, const std::string& screen) {
    if (screen == "Settings") {
        menu().SettingBtn();
        sim.step(90);
    } else if (screen == "LevelSelect") {
        MainMenuControllerShared::LEVELS = 4;
        menu().LevelSelection();
        sim.step(90);
    } else if (screen == "Guns") {
        MainMenuControllerShared::LEVELS = 4;
        open_guns(sim);
    } else if (screen == "BuyDialog") {
        MainMenuControllerShared::LEVELS = 4;
        MainMenuControllerShared::MONEY = 1000;
        open_guns(sim);
        sim.get("Canvas/WeaponPanel/a3").get_component<WeaponPrice>()->WeaponSelected();
        sim.step(2);
    } else if (screen == "ContinueOffer") {
        GameControllerShared::instance->WatchVideoToContinuePanel->set_active(true);
        sim.step();
    } else if (screen == "GameOver") {
        GameControllerShared::instance->GameOver();
        sim.step(60);
    } else if (screen == "LevelComplete") {
        UIShared::instance->LevelCompletePanelMoveIn();
        sim.step(60);
    }
}

class LayoutScreenshot : public ::testing::TestWithParam<Shot> {};

TEST_P(LayoutScreenshot, IsSavedInTheBuildFolder) {
    const Shot shot = GetParam();
    test::Sim sim;
    sim.runtime().set_service<ads::AdNetwork>(std::make_shared<ads::SimulatedAdNetwork>());
    sim.set_screen(shot.width, shot.height);
    sim.load_scene(shot.scene);
    sim.step(180);  // slid in, banner loaded
    open(sim, shot.screen);

    const fs::path dir = fs::path(QEL_TEST_OUTPUT_DIR) / "screenshots";
    fs::create_directories(dir);
    const fs::path file = dir / (std::string(shot.scene) + shot.screen + "_" + std::to_string(shot.width) + "x" +
                                 std::to_string(shot.height) + ".png");
    ASSERT_TRUE(render_screenshot(sim.runtime(), file.string(), shot.width, shot.height));
    std::cout << "screenshot: " << fs::absolute(file).string() << "\n";

    const auto pic = read_picture(file.string());
    ASSERT_TRUE(pic.has_value());
    EXPECT_EQ(pic->width, shot.width);
    EXPECT_EQ(pic->height, shot.height);
    // Something is drawn: a picture of one flat colour would mean an empty frame.
    std::set<std::uint32_t> colours;
    for (int y = 0; y < pic->height; y += 7)
        for (int x = 0; x < pic->width; x += 7) {
            const auto p = pic->at(x, y);
            colours.insert(static_cast<std::uint32_t>(p.r) << 16 | static_cast<std::uint32_t>(p.g) << 8 | p.b);
        }
    EXPECT_GT(colours.size(), 8u);
    time::set_scale(1.0f);
}

std::vector<Shot> every_shot() {
    const std::pair<int, int> shapes[] = {{1080, 2340}, {768, 1024}, {800, 480},  {480, 800},
                                          {1280, 720},  {720, 1280}, {1024, 768}, {2340, 1080},
                                          {540, 1170},  {2560, 1080}, {1080, 2560}};
    std::vector<Shot> out;
    for (const char* scene : {"MainMenu", "Level3"})
        for (auto [w, h] : shapes) out.push_back({scene, "", w, h});
    // Every other screen on a phone held upright, a tablet and a small landscape phone.
    const std::pair<const char*, const char*> screens[] = {
        {"MainMenu", "Settings"}, {"MainMenu", "LevelSelect"}, {"MainMenu", "Guns"}, {"MainMenu", "BuyDialog"},
        {"Level3", "ContinueOffer"}, {"Level3", "GameOver"}, {"Level3", "LevelComplete"}};
    for (auto [scene, screen] : screens)
        for (auto [w, h] : {std::pair{1080, 2340}, std::pair{768, 1024}, std::pair{800, 480}})
            out.push_back({scene, screen, w, h});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Shapes, LayoutScreenshot, ::testing::ValuesIn(every_shot()),
                         [](const ::testing::TestParamInfo<Shot>& info) {
                             return std::string(info.param.scene) + info.param.screen + "_" +
                                    std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace qel::platform
