// Every orientation a map tile can have (three flip flags), drawn by the real
// rasteriser and compared pixel for pixel with the picture turned by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/core/paths.h"
#include "platform/headless/OffscreenCanvas.h"
#include "support/sim.h"

namespace qel::platform {
namespace {

namespace fs = std::filesystem;

// The source picture: four quadrants of four colours, so each of the eight
// orientations puts them in a different arrangement.
enum Quadrant { Red, Green, Blue, White };
const int kColours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};

struct Orientation {
    const char* name;
    bool x, y, diagonal;
    // The source quadrant seen at the drawn tile's top-left, top-right,
    // bottom-left and bottom-right: the diagonal (transposing) first, then
    // the left-right and the top-bottom mirror, as maps store a turned tile.
    Quadrant shown[4];
};

const Orientation kOrientations[] = {
    {"None", false, false, false, {Red, Green, Blue, White}},
    {"X", true, false, false, {Green, Red, White, Blue}},
    {"Y", false, true, false, {Blue, White, Red, Green}},
    {"XY", true, true, false, {White, Blue, Green, Red}},
    {"Diagonal", false, false, true, {Red, Blue, Green, White}},
    {"DiagonalX", true, false, true, {Blue, Red, White, Green}},  // a quarter turn clockwise
    {"DiagonalY", false, true, true, {Green, White, Red, Blue}},  // a quarter turn anticlockwise
    {"DiagonalXY", true, true, true, {White, Green, Blue, Red}},
};

constexpr int kShot = 640, kShotH = 180;
constexpr float kPixelsPerUnit = 18.0f;  // camera size 5 over 180 pixels
constexpr int kTile = 36;                // a 2 x 2 sprite
constexpr float kSpacing = 3.0f;

std::string sprite_json(const Orientation& o, int i, float alpha) {
    const float x = (static_cast<float>(i) - 3.5f) * kSpacing;
    auto flag = [](bool b) { return b ? "true" : "false"; };
    return std::string(R"({"name": "T)") + std::to_string(i) + R"(", "position": [)" + std::to_string(x) +
           R"(, 0, 0], "components": [{"type": "Sprite", "size": [2, 2], "texture": "quadrants",
             "texture_rect": [0, 0, 64, 64], "flip_x": )" +
           flag(o.x) + R"(, "flip_y": )" + flag(o.y) + R"(, "flip_diagonal": )" + flag(o.diagonal) +
           R"(, "colour": [1, 1, 1, )" + std::to_string(alpha) + "]}]}";
}

// Opaque tiles are copied from a cached picture, translucent ones drawn as
// geometry each frame: both paths must turn the picture alike.
class SpriteOrientation : public ::testing::TestWithParam<float> {};

TEST_P(SpriteOrientation, EveryFlipCombinationDrawsTheTurnedPicture) {
    const float alpha = GetParam();
    const fs::path assets = fs::path(::testing::TempDir()) / ("qel_orient_" + std::to_string(::getpid()));
    const fs::path shot = assets / "shot.png";
    fs::create_directories(assets / "textures");
    {
        // 64 x 64, rows from the top: red | green over blue | white.
        test::Sim maker(1.0f / 60.0f, false);
        maker.load_json(R"({"name": "Quadrants", "entities": [
          {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera", "size": 1, "background": [0, 0, 0, 1]}]},
          {"name": "R", "position": [-0.5, 0.5, 0], "components": [{"type": "Sprite", "colour": [1, 0, 0, 1]}]},
          {"name": "G", "position": [0.5, 0.5, 0], "components": [{"type": "Sprite", "colour": [0, 1, 0, 1]}]},
          {"name": "B", "position": [-0.5, -0.5, 0], "components": [{"type": "Sprite", "colour": [0, 0, 1, 1]}]},
          {"name": "W", "position": [0.5, -0.5, 0], "components": [{"type": "Sprite", "colour": [1, 1, 1, 1]}]}]})");
        ASSERT_TRUE(render_screenshot(maker.runtime(), (assets / "textures" / "quadrants.png").string(), 64, 64));
    }
    const std::string old_assets = paths::assets_dir();
    paths::set_assets_dir(assets.string());
    {
        std::string entities = R"({"name": "Cam", "tag": "MainCamera",
          "components": [{"type": "Camera", "size": 5, "background": [0, 0, 0, 1]}]})";
        int i = 0;
        for (const Orientation& o : kOrientations) entities += ",\n" + sprite_json(o, i++, alpha);
        test::Sim sim(1.0f / 60.0f, false);
        sim.load_json(R"({"name": "Orientations", "entities": [)" + entities + "]}");
        sim.step();
        ASSERT_TRUE(render_screenshot(sim.runtime(), shot.string(), kShot, kShotH));
    }
    paths::set_assets_dir(old_assets);
    const auto pic = read_picture(shot.string());
    fs::remove_all(assets);
    ASSERT_TRUE(pic.has_value());

    int i = 0;
    for (const Orientation& o : kOrientations) {
        const float centre_x = kShot / 2.0f + (static_cast<float>(i++) - 3.5f) * kSpacing * kPixelsPerUnit;
        const int left = static_cast<int>(centre_x) - kTile / 2, top = kShotH / 2 - kTile / 2;
        int wrong = 0;
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x) {
                const int* want = kColours[o.shown[(y < kTile / 2 ? 0 : 2) + (x < kTile / 2 ? 0 : 1)]];
                const auto p = pic->at(left + x, top + y);
                auto off = [&](int got, int c) { return std::abs(got - static_cast<float>(c) * alpha) > 2.0f; };
                if (off(p.r, want[0]) || off(p.g, want[1]) || off(p.b, want[2])) ++wrong;
            }
        EXPECT_EQ(wrong, 0) << o.name << ": pixels of the " << kTile << " x " << kTile << " tile not as turned";
    }
}

INSTANTIATE_TEST_SUITE_P(Tiles, SpriteOrientation, ::testing::Values(1.0f, 0.5f),
                         [](const ::testing::TestParamInfo<float>& info) {
                             return std::string(info.param == 1.0f ? "Opaque" : "Translucent");
                         });

}  // namespace
}  // namespace qel::platform
