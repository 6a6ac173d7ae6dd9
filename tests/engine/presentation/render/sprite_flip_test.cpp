// A flipped picture: which part of the texture each corner of the quad shows.
#include <gtest/gtest.h>

#include "engine/presentation/render/Sprite.h"

namespace qel::test {
namespace {

struct Flip {
    const char* name;
    bool x, y, diagonal;
    Vec2 top_right;  // the texture fraction shown at the quad's top-right corner
    Vec2 bottom_left;
};

class SpriteFlips : public ::testing::TestWithParam<Flip> {};

TEST_P(SpriteFlips, CornersShowTheMirroredPicture) {
    const Flip f = GetParam();
    Sprite s;
    s.flip_x = f.x;
    s.flip_y = f.y;
    s.flip_diagonal = f.diagonal;
    // A cell of a sheet: from (0.5, 0.25) to (0.75, 0.5).
    const Vec2 uv0{0.5f, 0.25f}, uv1{0.75f, 0.5f};
    auto in_cell = [&](Vec2 frac) { return Vec2{0.5f + frac.x * 0.25f, 0.25f + frac.y * 0.25f}; };
    const Vec2 tr = s.corner_uv({1, 0}, uv0, uv1), bl = s.corner_uv({0, 1}, uv0, uv1);
    EXPECT_EQ(tr, in_cell(f.top_right));
    EXPECT_EQ(bl, in_cell(f.bottom_left));
}

// The diagonal swaps the picture's axes before the mirrors: a diagonal and
// a left-right flip turn it a quarter clockwise.
INSTANTIATE_TEST_SUITE_P(Sprite, SpriteFlips,
                         ::testing::Values(Flip{"None", false, false, false, {1, 0}, {0, 1}},
                                           Flip{"X", true, false, false, {0, 0}, {1, 1}},
                                           Flip{"Y", false, true, false, {1, 1}, {0, 0}},
                                           Flip{"Diagonal", false, false, true, {0, 1}, {1, 0}},
                                           Flip{"DiagonalX", true, false, true, {0, 0}, {1, 1}},
                                           Flip{"DiagonalY", false, true, true, {1, 1}, {0, 0}},
                                           Flip{"All", true, true, true, {1, 0}, {0, 1}}),
                         [](const ::testing::TestParamInfo<Flip>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qel::test
