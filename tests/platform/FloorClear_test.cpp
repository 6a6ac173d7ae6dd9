// A frame whose floor is opaque tiles clears only what the floor leaves
// showing: the picture must be the one a whole clear gives, gaps and edges
// included, also over a frame that showed something else.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/headless/OffscreenCanvas.h"
#include "platform/sdl_common/Raster.h"
#include "platform/sdl_common/Uncovered.h"
#include "support/CanvasPixels.h"

namespace qel::platform {
namespace {

int area_of(const std::vector<SDL_Rect>& rs) {
    int a = 0;
    for (const SDL_Rect& r : rs) a += r.w * r.h;
    return a;
}

bool inside(const std::vector<SDL_Rect>& rs, int x, int y) {
    for (const SDL_Rect& r : rs)
        if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) return true;
    return false;
}

TEST(FloorClear, WhatTheCoversLeaveShowingIsEveryOtherPixelOnce) {
    const SDL_Rect area{0, 0, 40, 30};
    struct Case {
        const char* what;
        std::vector<SDL_Rect> covers;
    };
    const Case cases[] = {
        {"nothing covered", {}},
        {"all covered", {{0, 0, 40, 30}}},
        {"beyond every edge", {{-5, -5, 50, 40}}},
        {"a grid with a hole", {{0, 0, 10, 10}, {10, 0, 10, 10}, {0, 10, 10, 10}, {20, 10, 10, 10}}},
        {"overlapping", {{5, 5, 20, 10}, {15, 8, 20, 10}, {30, 0, 20, 5}}},
        {"empty and outside", {{3, 3, 0, 5}, {50, 50, 5, 5}, {-20, 10, 10, 5}}},
    };
    for (const Case& c : cases) {
        std::vector<SDL_Rect> showing;
        uncovered_parts(area, c.covers, showing);
        int expected = 0;
        for (int y = 0; y < area.h; ++y)
            for (int x = 0; x < area.w; ++x) {
                const bool covered = inside(c.covers, x, y);
                expected += covered ? 0 : 1;
                EXPECT_NE(covered, inside(showing, x, y)) << c.what << " at " << x << "," << y;
            }
        // Equal areas with every uncovered pixel inside: no pixel twice, none outside.
        EXPECT_EQ(area_of(showing), expected) << c.what;
    }
}

// Opaque 16-pixel tiles of the level's tileset in rows, with a gap, short of the right and bottom edges.
DrawList floor_frame() {
    DrawList list;
    list.width = 100;
    list.height = 70;
    DrawCommand clear;
    clear.kind = DrawKind::Clear;
    clear.colour = {200, 30, 90, 255};
    list.commands.push_back(clear);
    DrawCommand tiles;
    tiles.kind = DrawKind::Shapes;
    tiles.texture.file = file_id(std::string(QEL_SOURCE_DIR) + "/data/levels/tileset.png");
    tiles.texture.nearest = true;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 5; ++col) {
            if (row == 1 && col == 2) continue;
            const float x = 3.0f + 16.0f * static_cast<float>(col), y = 16.0f * static_cast<float>(row);
            const Vec2 a{x, y}, b{x + 16, y}, d{x + 16, y + 16}, e{x, y + 16};
            const Vec2 ua{0, 0}, ub{16.0f / 256.0f, 0}, ud{16.0f / 256.0f, 0.25f}, ue{0, 0.25f};
            const Vec2 corners[6] = {a, b, d, a, d, e}, uvs[6] = {ua, ub, ud, ua, ud, ue};
            for (int k = 0; k < 6; ++k) tiles.vertices.push_back({corners[k], {255, 255, 255, 255}, uvs[k]});
        }
    list.commands.push_back(tiles);
    return list;
}

TEST(FloorClear, AFloorOfOpaqueTilesShowsWhatAWholeClearShows) {
    const DrawList floor = floor_frame();
    // Something between the clear and the floor keeps the whole clear: the picture to match.
    DrawList whole = floor;
    DrawCommand nothing;
    nothing.kind = DrawKind::Box;
    whole.commands.insert(whole.commands.begin() + 1, nothing);
    DrawList white;
    white.width = floor.width;
    white.height = floor.height;
    DrawCommand clear;
    clear.kind = DrawKind::Clear;
    clear.colour = {255, 255, 255, 255};
    white.commands.push_back(clear);

    OffscreenCanvas canvas(floor.width, floor.height);
    ASSERT_TRUE(canvas.valid());
    const std::vector<std::uint8_t> expected = test::drawn_pixels(canvas, whole);
    test::drawn_pixels(canvas, white);
    const std::vector<std::uint8_t> shown = test::drawn_pixels(canvas, floor);
    ASSERT_EQ(shown.size(), expected.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) differing += shown[i] != expected[i] ? 1 : 0;
    EXPECT_EQ(differing, 0u);
    // The gap in the floor and the strip past it show the clear colour, not the white frame before.
    for (const auto& [x, y] : {std::pair{40, 20}, std::pair{1, 5}, std::pair{90, 10}, std::pair{50, 60}}) {
        const std::size_t at = (static_cast<std::size_t>(y) * 100 + static_cast<std::size_t>(x)) * 4;
        EXPECT_EQ(shown[at], 200) << x << "," << y;
        EXPECT_EQ(shown[at + 1], 30) << x << "," << y;
    }
}

}  // namespace
}  // namespace qel::platform
