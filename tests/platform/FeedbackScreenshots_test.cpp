// Pictures of the feedback a player reads at a glance, saved by the test run
// under screenshots/feedback/ for a person to look at: a hit and a pickup in
// a level, the victory panel's tally, locked levels and the purchase dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/runtime.h"
#include "engine/data/template.h"
#include "level/UI.h"
#include "menu/MainMenuController.h"
#include "platform/headless/Screenshot.h"
#include "player/Player.h"
#include "state/PrefKeys.h"
#include "support/sim.h"

namespace qel::platform {
namespace {

namespace fs = std::filesystem;

struct Shape {
    int width;
    int height;
};

std::string shot_path(const std::string& what, Shape s) {
    const fs::path dir = fs::current_path() / "screenshots" / "feedback";
    fs::create_directories(dir);
    return (dir / (what + "_" + std::to_string(s.width) + "x" + std::to_string(s.height) + ".png")).string();
}

class FeedbackScreenshots : public ::testing::TestWithParam<Shape> {};

TEST_P(FeedbackScreenshots, AHitReddensTheScreenEdgeAndAPickupShowsItsAmount) {
    const Shape shape = GetParam();
    test::Sim sim;
    sim.set_screen(shape.width, shape.height);
    sim.load_scene("Level3");
    sim.step(3);
    Player* figure = PlayerShared::instance.get();
    ASSERT_NE(figure, nullptr);

    const Vec3 at = figure->entity().position() + Vec3{0.6f, 0.2f, 0.0f};
    spawn(TemplateRef{"Pickup Money", Runtime::get().templates().find("Pickup Money")}, at, 0.0f);
    figure->entity().set_position(at);
    sim.step(15);  // taken; the amount has risen clear of the figure
    const std::string calm = shot_path("level_pickup", shape);
    ASSERT_TRUE(render_screenshot(sim.runtime(), calm, shape.width, shape.height));
    PlayerShared::HP = 30.0f;  // a hit that leaves little health
    sim.step(2);
    const std::string hit = shot_path("level_hit", shape);
    ASSERT_TRUE(render_screenshot(sim.runtime(), hit, shape.width, shape.height));

    const auto before = read_picture(calm);
    const auto after = read_picture(hit);
    ASSERT_TRUE(before.has_value() && after.has_value());
    // The middle of each edge turns red; the middle of the screen does not.
    auto redness = [](const Picture& pic, int x, int y) { return int{pic.at(x, y).r} - int{pic.at(x, y).g}; };
    const int w = shape.width, h = shape.height;
    for (const auto& [x, y] : {std::pair{w / 2, 3}, std::pair{w / 2, h - 4}, std::pair{3, h / 2}, std::pair{w - 4, h / 2}})
        EXPECT_GT(redness(*after, x, y), redness(*before, x, y) + 60) << x << ", " << y;
    EXPECT_LT(redness(*after, w / 2 + w / 8, h / 2), redness(*before, w / 2 + w / 8, h / 2) + 10);
}

TEST_P(FeedbackScreenshots, VictoryPanelAndMenuScreens) {
    const Shape shape = GetParam();
    {
        test::Sim sim;
        sim.set_screen(shape.width, shape.height);
        sim.load_scene("Level3");
        sim.step(3);
        FinishShared::currentKills = 7;
        MainMenuControllerShared::MONEY += 85;
        UIShared::instance->LevelCompletePanelMoveIn();
        sim.step(60);
        EXPECT_TRUE(render_screenshot(sim.runtime(), shot_path("level_complete", shape), shape.width, shape.height));
    }
    test::Sim sim;
    sim.set_screen(shape.width, shape.height);
    sim.prefs().set_int(PrefKeys::levels, 4);
    sim.prefs().set_int(PrefKeys::money, 380);
    sim.load_scene("MainMenu");
    sim.step(90);
    MainMenuController* menu = MainMenuControllerShared::instance.get();
    ASSERT_NE(menu, nullptr);
    menu->LevelSelection();
    sim.step(90);
    EXPECT_TRUE(render_screenshot(sim.runtime(), shot_path("menu_levels", shape), shape.width, shape.height));
    menu->Level1Selection(2);
    sim.step(90);
    EXPECT_TRUE(render_screenshot(sim.runtime(), shot_path("menu_guns", shape), shape.width, shape.height));
    menu->WeaponSelection(3, 200);
    sim.step();
    EXPECT_TRUE(render_screenshot(sim.runtime(), shot_path("menu_buy", shape), shape.width, shape.height));
}

INSTANTIATE_TEST_SUITE_P(Shapes, FeedbackScreenshots, ::testing::Values(Shape{1280, 720}, Shape{1080, 2340}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace qel::platform
