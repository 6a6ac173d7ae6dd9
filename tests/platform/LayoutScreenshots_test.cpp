// Every screen at every shape once more, now with the text measured by the
// font the screen draws with, and pictures saved in the build folder for a
// person to look at: the main menu and a level at every shape, the other
// screens on an upright phone, a tablet and a small landscape phone.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <set>
#include <string>

#include "engine/core/time.h"
#include "engine/presentation/DrawListBuilder.h"
#include "platform/headless/OffscreenCanvas.h"
#include "platform/sdl_common/Raster.h"
#include "support/LayoutScreens.h"

namespace qel::platform {
namespace {

namespace fs = std::filesystem;
using test::LayoutScreen;
using test::LayoutShape;

struct Case {
    const LayoutScreen* screen;
    LayoutShape shape;
};

bool pictured(const Case& c) {
    const std::string name = c.screen->name;
    if (name == "MainButtons" || name == "MainButtonsNotSaved" || name == "Hud") return true;
    const std::pair<int, int> shape{c.shape.width, c.shape.height};
    return shape == std::pair{1080, 2340} || shape == std::pair{768, 1024} || shape == std::pair{800, 480};
}

std::string case_name(const Case& c) {
    return std::string(c.screen->scene) + "_" + c.screen->name + "_" + std::to_string(c.shape.width) + "x" +
           std::to_string(c.shape.height);
}

class ScreenWithFont : public ::testing::TestWithParam<Case> {};

TEST_P(ScreenWithFont, KeepsTheLayoutRulesAndIsPictured) {
    const Case c = GetParam();
    test::Sim sim(test::layout_store(*c.screen));
    test::show_screen(sim, *c.screen, c.shape);
    OffscreenCanvas canvas(c.shape.width, c.shape.height);
    ASSERT_TRUE(canvas.valid());
    const DrawList frame = build_draw_list(sim.runtime(), *canvas.raster(), c.shape.width, c.shape.height);
    for (const std::string& f : test::layout_faults(frame, *canvas.raster(), test::expectation_for(*c.screen, c.shape)))
        ADD_FAILURE() << f;

    if (pictured(c)) {
        const fs::path dir = fs::path(QEL_TEST_OUTPUT_DIR) / "screenshots";
        fs::create_directories(dir);
        const fs::path file = dir / (case_name(c) + ".png");
        ASSERT_TRUE(canvas.shoot(frame, file.string()));
        std::cout << "screenshot: " << fs::absolute(file).string() << "\n";
        const auto pic = read_picture(file.string());
        ASSERT_TRUE(pic.has_value());
        EXPECT_EQ(pic->width, c.shape.width);
        EXPECT_EQ(pic->height, c.shape.height);
        // Something is drawn: one flat colour would mean an empty frame.
        std::set<std::uint32_t> colours;
        for (int y = 0; y < pic->height; y += 7)
            for (int x = 0; x < pic->width; x += 7) {
                const auto p = pic->at(x, y);
                colours.insert(static_cast<std::uint32_t>(p.r) << 16 | static_cast<std::uint32_t>(p.g) << 8 | p.b);
            }
        EXPECT_GT(colours.size(), 8u);
    }
    time::set_scale(1.0f);
}

std::vector<Case> every_case() {
    std::vector<Case> out;
    for (const LayoutScreen& s : test::layout_screens())
        for (const LayoutShape& shape : test::layout_shapes()) out.push_back({&s, shape});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenWithFont, ::testing::ValuesIn(every_case()),
                         [](const ::testing::TestParamInfo<Case>& info) { return case_name(info.param); });

}  // namespace
}  // namespace qel::platform
