// Which vertices the rasteriser may draw from a cached picture: upright
// quads of one colour, and fans of one colour around one corner.
#include <gtest/gtest.h>

#include <vector>

#include "platform/sdl_common/FanCache.h"
#include "platform/sdl_common/QuadCache.h"

namespace qel::platform {
namespace {

constexpr Rgba8 kRed{255, 0, 0, 255};
constexpr Rgba8 kBlue{0, 0, 255, 255};

// Corners 0 1 2, then 0 2 3, as the draw list lays out a quad.
std::vector<DrawVertex> quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Rgba8 colour = kRed) {
    // Each corner carries its own texture coordinate, and the corners shared by both triangles are
    // repeated with equal values, which is what the detector has to confirm.
    return {{a, colour, {0, 0}}, {b, colour, {1, 0}}, {c, colour, {1, 1}},
            {a, colour, {0, 0}}, {c, colour, {1, 1}}, {d, colour, {0, 1}}};
}

TEST(ShapeRuns, UprightQuadsAreToldFromOtherTriangles) {
    struct Case {
        const char* what;
        std::vector<DrawVertex> v;
        bool upright;
        PixelQuad at;
        bool whole;
    };
    std::vector<DrawVertex> two_colours = quad({0, 0}, {4, 0}, {4, 3}, {0, 3});
    // Vertex 5 is the last corner of the second triangle, so looking at the first triangle alone
    // would miss the change.
    two_colours[5].colour = kBlue;
    std::vector<DrawVertex> other_uv = quad({0, 0}, {4, 0}, {4, 3}, {0, 3});
    // Vertex 3 repeats corner 0 in place and colour but now has another uv, so one stretched
    // picture could no longer stand for both triangles.
    other_uv[3].uv = {0.5f, 0};
    const Case cases[] = {
        {"on whole pixels", quad({2, 5}, {6, 5}, {6, 8}, {2, 8}), true, {2, 5, 4, 3}, true},
        {"mirrored", quad({6, 8}, {2, 8}, {2, 5}, {6, 5}), true, {2, 5, 4, 3}, true},
        {"between pixels", quad({0.5f, 0}, {4.5f, 0}, {4.5f, 3}, {0.5f, 3}), true, {0.5f, 0, 4, 3}, false},
        {"turned", quad({0, 0}, {4, 1}, {3, 5}, {-1, 4}), false, {}, false},
        {"two colours", two_colours, false, {}, false},
        {"second triangle with other uvs", other_uv, false, {}, false},
        {"flat", quad({0, 0}, {4, 0}, {4, 0}, {0, 0}), false, {}, false},
    };
    for (const Case& c : cases) {
        PixelQuad at;
        ASSERT_EQ(upright_quad(c.v.data(), at), c.upright) << c.what;
        // For a refused quad only the false result is tested; what is left in at is not looked at.
        if (!c.upright) continue;
        EXPECT_EQ(at.x, c.at.x) << c.what;
        EXPECT_EQ(at.y, c.at.y) << c.what;
        EXPECT_EQ(at.w, c.at.w) << c.what;
        EXPECT_EQ(at.h, c.at.h) << c.what;
        EXPECT_EQ(at.whole_pixels(), c.whole) << c.what;
    }
}

// Five triangles in a row: three red and one blue round the same corner, then a blue one
// elsewhere. The second boundary is a change of colour alone, the third a change of corner alone.
TEST(ShapeRuns, AFanEndsWhereTheCornerOrTheColourChanges) {
    const Vec2 mid{5, 5};
    std::vector<DrawVertex> v;
    for (int i = 0; i < 3; ++i)
        for (Vec2 p : {mid, Vec2{float(i), 0}, Vec2{float(i + 1), 0}}) v.push_back({p, kRed, {}});
    for (Vec2 p : {mid, Vec2{9, 9}, Vec2{9, 8}}) v.push_back({p, kBlue, {}});
    for (Vec2 p : {Vec2{1, 1}, Vec2{2, 2}, Vec2{3, 1}}) v.push_back({p, kBlue, {}});
    // Lengths count vertices, so three triangles give 9. The start at 15 is the end of the list
    // and must give 0 instead of reading past it.
    EXPECT_EQ(fan_length(v, 0), 9u);
    EXPECT_EQ(fan_length(v, 9), 3u);
    EXPECT_EQ(fan_length(v, 12), 3u);
    EXPECT_EQ(fan_length(v, 15), 0u);
}

}  // namespace
}  // namespace qel::platform
