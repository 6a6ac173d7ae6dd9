// Pictures of the feedback a player reads at a glance, saved by the test run
// in screenshots/feedback/ beside the test program for a person to look at:
// the touch zone at each size, a hit and a pickup in a level, the victory
// panel's tally, locked levels and guns, and the purchase dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/core/runtime.h"
#include "engine/core/template.h"
#include "level/UI.h"
#include "menu/MainMenuController.h"
#include "platform/headless/OffscreenCanvas.h"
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
    // Beside the test program, wherever the run starts from.
    const fs::path dir = fs::read_symlink("/proc/self/exe").parent_path() / "screenshots" / "feedback";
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
    menu->SettingBtn();
    for (int i = 0; i < 6; ++i) menu->JoyStickSize();  // up to the cap
    sim.step(90);
    EXPECT_TRUE(render_screenshot(sim.runtime(), shot_path("menu_settings", shape), shape.width, shape.height));
    menu->SettingBackBtn();
    sim.step(90);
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

TEST_P(FeedbackScreenshots, TheTouchZoneShowsItsCentreAndNoEdgeAtEverySize) {
    const Shape shape = GetParam();
    for (const float size : {0.3f, 0.5f, 0.6f, MainMenuController::kJoystickSizeCap}) {
        SCOPED_TRACE(size);
        test::Sim sim;
        sim.set_screen(shape.width, shape.height);
        MainMenuControllerShared::joystickSize = size;
        sim.load_scene("Level3");
        sim.step(3);
        const std::string path = shot_path("touch_zone_" + std::to_string(static_cast<int>(size * 100)), shape);
        ASSERT_TRUE(render_screenshot(sim.runtime(), path, shape.width, shape.height));
        const auto pic = read_picture(path);
        ASSERT_TRUE(pic.has_value());
        // Steering is measured from (0.5 c, 0.75 c) of the screen; rows count from the top.
        const int x = static_cast<int>(0.5f * size * static_cast<float>(shape.width));
        const int y = shape.height - 1 - static_cast<int>(0.75f * size * static_cast<float>(shape.height));
        const int off = shape.height / 20;  // beside the centre mark, still on the knob
        auto brightness = [&](int px, int py) {
            const auto p = pic->at(px, py);
            return int{p.r} + int{p.g} + int{p.b};
        };
        EXPECT_GT(brightness(x, y), 3 * 170) << "the centre mark";
        EXPECT_GT(brightness(x, y), brightness(x + off, y) + 120) << "the mark stands out from the knob";
        // Nothing of the zone is drawn along its right edge, where the figure
        // stands at the default size: that column looks as without the zone.
        sim.get("Canvas/HUD/TouchZone").set_active(false);
        const std::string bare_path = shot_path("touch_zone_hidden", shape);
        ASSERT_TRUE(render_screenshot(sim.runtime(), bare_path, shape.width, shape.height));
        const auto bare = read_picture(bare_path);
        ASSERT_TRUE(bare.has_value());
        const int edge = static_cast<int>(size * static_cast<float>(shape.width));
        int changed = 0;
        for (int py = 0; py < shape.height; ++py)
            for (int px = std::max(0, edge - 5); px <= edge; ++px) changed += pic->at(px, py).r != bare->at(px, py).r;
        EXPECT_EQ(changed, 0) << "pixels of the zone's right edge drawn";
        EXPECT_NE(brightness(x, y), int{bare->at(x, y).r} + bare->at(x, y).g + bare->at(x, y).b) << "the pad";
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, FeedbackScreenshots, ::testing::Values(Shape{1280, 720}, Shape{1080, 2340}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace qel::platform
