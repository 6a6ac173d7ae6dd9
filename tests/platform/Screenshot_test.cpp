/*
 * Draws small JSON scenes to PNG files without a window and checks single pixels of the files read
 * back. The usual path is to load a scene into a Sim, step it once, call render_screenshot and
 * then read_picture, so drawing, saving and reading are tested together. Expected positions are
 * worked out by hand from the camera's size and the canvas scale. The tests share one picture path
 * per process, and those that make their own textures also switch the process's assets directory
 * and must put it back.
 */
#include "platform/headless/OffscreenCanvas.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

#include "engine/core/paths.h"
#include "engine/presentation/ui/RawImage.h"
#include "support/sim.h"

namespace qel::platform {
namespace {

namespace fs = std::filesystem;

// 320 x 180: camera size 5 gives 18 pixels a world unit; the canvas scale is 1/6.
constexpr const char* kFixture = R"({
  "name": "ScreenshotFixture",
  "entities": [
    {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10],
     "components": [{"type": "Camera", "size": 5, "background": [0, 0, 0, 1]}]},
    {"name": "Red", "position": [2, 1, 0],
     "components": [{"type": "Sprite", "shape": "box", "size": [1, 1], "colour": [1, 0, 0, 1]}]},
    {"name": "BlueOver", "position": [-3, -1, 0],
     "components": [{"type": "Sprite", "shape": "circle", "size": [2, 2], "colour": [0, 0, 1, 1], "sorting_order": 5}]},
    {"name": "YellowUnder", "position": [-3, -1, 0],
     "components": [{"type": "Sprite", "shape": "box", "size": [3, 3], "colour": [1, 1, 0, 1], "sorting_order": 1}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Green", "position": [0, 0],
       "components": [{"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [0, 0], "pivot": [0, 0],
                       "size": [240, 240]},
                      {"type": "Image", "colour": [0, 1, 0, 1]}]},
      {"name": "Gauge", "position": [0, 0],
       "components": [{"type": "RectTransform", "anchor_min": [1, 1], "anchor_max": [1, 1], "pivot": [1, 1],
                       "size": [600, 120]},
                      {"type": "Image", "colour": [1, 1, 1, 1], "fill_method": "horizontal", "fill_amount": 0.5}]},
      {"name": "Column", "position": [0, 0],
       "components": [{"type": "RectTransform", "anchor_min": [0, 1], "anchor_max": [0, 1], "pivot": [0, 1],
                       "size": [60, 600]},
                      {"type": "Image", "colour": [0, 1, 1, 1], "fill_method": "vertical", "fill_origin": 1,
                       "fill_amount": 0.5}]},
      {"name": "Dial", "position": [0, 0],
       "components": [{"type": "RectTransform", "anchor_min": [0.5, 1], "anchor_max": [0.5, 1], "pivot": [0.5, 1],
                       "size": [240, 240]},
                      {"type": "Image", "colour": [1, 0.5, 0, 1], "fill_method": "radial", "fill_origin": 2,
                       "fill_amount": 0.25}]}
    ]}
  ]
})";

// One point to look at and the colour expected there; `what` is printed when a channel is off, so
// it should name the place in words.
struct Sample {
    const char* what;
    int x, y;  // pixels from the top-left of the picture
    int r, g, b;
};

// N is deduced from the array, so samples can be added to a table without keeping a count. The
// margin of 8 levels a channel absorbs rounding, such as half of 255 coming out as 127 or 128.
template <class Picture, std::size_t N>
void expect_samples(const Picture& pic, const Sample (&samples)[N]) {
    for (const Sample& s : samples) {
        auto p = pic.at(s.x, s.y);
        EXPECT_NEAR(p.r, s.r, 8) << s.what;
        EXPECT_NEAR(p.g, s.g, 8) << s.what;
        EXPECT_NEAR(p.b, s.b, 8) << s.what;
    }
}

// Gives each test a picture path and deletes the file afterwards, so no test can read a picture
// left by the one before it.
class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time from overwriting each
        // other's picture.
        path_ = (fs::path(::testing::TempDir()) / ("qel_shot_" + std::to_string(::getpid()) + ".png")).string();
    }
    // Removing a file that does not exist is no error for fs::remove, so a test that draws nothing
    // ends cleanly too.
    void TearDown() override { fs::remove(path_); }
    std::string path_;
};

// Covers both coordinate systems in one picture: sprites go through the camera, with world y
// pointing up and picture y down, while canvas images are pinned to screen corners and do not
// depend on the camera.
TEST_F(ScreenshotTest, ShowsSpritesWhereTheCameraPutsThemAndUiInItsCorners) {
    test::Sim sim(1.0f / 60.0f, false);
    sim.load_json(kFixture);
    sim.step();
    ASSERT_TRUE(render_screenshot(sim.runtime(), path_, 320, 180));
    auto pic = read_picture(path_);
    ASSERT_TRUE(pic.has_value());
    ASSERT_EQ(pic->width, 320);
    ASSERT_EQ(pic->height, 180);
    // The screen size is given back after drawing.
    EXPECT_EQ(sim.runtime().input().screen_width(), 1280);

    // World (2, 1) is 36 pixels right of and 18 above the centre (160, 90). The red box reaches 9
    // pixels each way, so +7 is inside and +12 outside. The circle's radius is 18 and the yellow
    // box reaches 27, so the point 24 across and 24 down, about 34 away, is yellow. The 600 x 120
    // gauge is 100 x 20 pixels from x = 220, filled up to 270. The column is 100 pixels high,
    // filled down to 50. The dial's centre is (160, 20).
    const Sample samples[] = {
        {"red box centre: world (2, 1)", 160 + 36, 90 - 18, 255, 0, 0},
        {"red box, just inside its right edge", 160 + 36 + 7, 90 - 18, 255, 0, 0},
        {"background right of the red box", 160 + 36 + 12, 90 - 18, 0, 0, 0},
        {"background at the screen centre", 160, 90, 0, 0, 0},
        {"blue circle drawn over the yellow box (higher order)", 160 - 54, 90 + 18, 0, 0, 255},
        {"yellow box corner outside the circle", 160 - 54 - 24, 90 + 18 + 24, 255, 255, 0},
        {"green image in the lower-left corner", 10, 170, 0, 255, 0},
        {"green image edge at 40 px", 38, 142, 0, 255, 0},
        {"background above the green image", 10, 130, 0, 0, 0},
        {"gauge filled half from the left: right of its start", 320 - 90, 5, 255, 255, 255},
        {"gauge unfilled right half", 320 - 20, 5, 0, 0, 0},
        {"column filled from the top", 5, 25, 0, 255, 255},
        {"column unfilled lower half", 5, 75, 0, 0, 0},
        {"dial: a quarter clockwise from the top is the upper-right", 172, 8, 255, 128, 0},
        {"dial: upper-left not filled", 148, 8, 0, 0, 0},
        {"dial: lower-right not filled", 172, 32, 0, 0, 0},
    };
    expect_samples(*pic, samples);
}

TEST_F(ScreenshotTest, FollowsTheCameraWhenItMoves) {
    test::Sim sim(1.0f / 60.0f, false);
    sim.load_json(kFixture);
    // Puts the camera straight over the red box and keeps its z at the fixture's -10.
    sim.get("Cam").set_position({2, 1, -10});
    sim.step();
    ASSERT_TRUE(render_screenshot(sim.runtime(), path_, 320, 180));
    auto pic = read_picture(path_);
    ASSERT_TRUE(pic.has_value());
    // In the unmoved view this pixel is black background, as the test above checks, so red here
    // can only come from the camera's move.
    auto centre = pic->at(160, 90);
    EXPECT_GT(centre.r, 240);
    EXPECT_LT(centre.g, 16);
    auto old_spot = pic->at(160 + 36 + 12, 90 - 18 - 12);
    EXPECT_LT(old_spot.r, 16);
}

// The 120-unit raw image is 20 pixels square on screen, so each of its 2 x 2 pixels covers 10 x
// 10.
TEST_F(ScreenshotTest, DrawsRawPixelsAndText) {
    test::Sim sim(1.0f / 60.0f, false);
    sim.load_json(R"({"name": "RawFixture", "entities": [
      {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera", "background": [0, 0, 0, 1]}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Raw", "components": [
          {"type": "RectTransform", "anchor_min": [0, 1], "anchor_max": [0, 1], "pivot": [0, 1], "size": [120, 120]},
          {"type": "RawImage"}]},
        {"name": "Label", "components": [
          {"type": "RectTransform", "anchor_min": [0.5, 0], "anchor_max": [0.5, 0], "pivot": [0.5, 0], "size": [900, 150]},
          {"type": "Text", "text": "WWWWWW", "font_size": 60, "alignment": "center", "vertical": "middle"}]}]}]})");
    // 2 x 2 pixels: blue on top, magenta below (rows from the top).
    sim.get("Raw").get_component<RawImage>()->set_pixels(
        2, 2, {0, 0, 255, 255, 0, 0, 255, 255, 255, 0, 255, 255, 255, 0, 255, 255});
    sim.step();
    ASSERT_TRUE(render_screenshot(sim.runtime(), path_, 320, 180));
    auto pic = read_picture(path_);
    ASSERT_TRUE(pic.has_value());
    // Rows 4 and 16 lie well inside the upper and lower halves, away from row 10 where the two
    // colours meet and might blend. Swapped rows would show magenta at the top.
    auto top = pic->at(10, 4);
    EXPECT_GT(top.b, 240);
    EXPECT_LT(top.r, 16);
    auto bottom = pic->at(10, 16);
    EXPECT_GT(bottom.r, 240);
    EXPECT_GT(bottom.b, 240);
    EXPECT_LT(pic->at(30, 10).b, 16);  // right of the 20-pixel image

    // The text's rectangle: 150 x 25 pixels centred at the bottom; six glyphs
    // 10 pixels high light up its middle and nothing at its ends or beside it.
    int lit_middle = 0, lit_ends = 0, lit_outside = 0;
    // These bounds are the label's rectangle: 900 x 150 units at 1/6 is 150 x 25 pixels, centred
    // on x = 160, hence 85 to 235 across and 155 to 180 down.
    for (int y = 155; y < 180; ++y) {
        for (int x = 85; x < 235; ++x) {
            // The text is light on black, so one channel is enough to tell; faint smoothed edges
            // below half brightness do not count as lit.
            bool lit = pic->at(x, y).r > 128;
            (x >= 125 && x < 195 ? lit_middle : lit_ends) += lit;
        }
        // A strip to the left of the rectangle, ending 5 pixels short of it, catches text that
        // spills out of its box.
        for (int x = 45; x < 80; ++x) lit_outside += pic->at(x, y).r > 128;
    }
    // The middle band is 70 x 25 = 1750 pixels. Over 60 lit means that glyphs were drawn; under
    // half, 875, means that they are strokes with gaps and not a solid block.
    EXPECT_GT(lit_middle, 60);
    EXPECT_LT(lit_middle, 70 * 25 / 2);
    EXPECT_EQ(lit_ends, 0);
    EXPECT_EQ(lit_outside, 0);
}

// Both pictures are a single colour, so the test looks only at how far each one reaches, not at
// what it shows.
TEST_F(ScreenshotTest, RawPixelsKeepTheirShapeWhenAsked) {
    test::Sim sim(1.0f / 60.0f, false);
    // Two 240 x 240 squares (40 pixels on screen), one picture 1 wide and 2 tall in each.
    sim.load_json(R"({"name": "AspectFixture", "entities": [
      {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera", "background": [0, 0, 0, 1]}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Kept", "components": [
          {"type": "RectTransform", "anchor_min": [0, 1], "anchor_max": [0, 1], "pivot": [0, 1], "size": [240, 240]},
          {"type": "RawImage", "preserve_aspect": true}]},
        {"name": "Stretched", "components": [
          {"type": "RectTransform", "anchor_min": [1, 1], "anchor_max": [1, 1], "pivot": [1, 1], "size": [240, 240]},
          {"type": "RawImage"}]}]}]})");
    for (const char* name : {"Kept", "Stretched"})
        sim.get(name).get_component<RawImage>()->set_pixels(1, 2, {0, 0, 255, 255, 0, 0, 255, 255});
    sim.step();
    ASSERT_TRUE(render_screenshot(sim.runtime(), path_, 320, 180));
    auto pic = read_picture(path_);
    ASSERT_TRUE(pic.has_value());
    // Kept: 20 x 40 pixels in the middle of the square, black on either side.
    EXPECT_LT(pic->at(4, 20).b, 16);
    // A picture twice as tall as wide fills the 40-pixel height and gets 20 pixels of width, so it
    // spans x = 10 to 30. The samples at 4 and 36 fall in the empty bands on either side.
    EXPECT_GT(pic->at(20, 20).b, 240);
    EXPECT_LT(pic->at(36, 20).b, 16);
    // Stretched: the whole square.
    EXPECT_GT(pic->at(320 - 36, 20).b, 240);
    // The right-hand square spans x = 280 to 320; samples 4 pixels from both sides show that the
    // width is filled as well.
    EXPECT_GT(pic->at(320 - 4, 20).b, 240);
}

// The canvas listed first has the higher order. Drawing in listing order would put the large cyan
// square on top and hide the small magenta one.
TEST_F(ScreenshotTest, CanvasesDrawBySortingOrderNotByListing) {
    test::Sim sim(1.0f / 60.0f, false);
    // Builds the JSON of one square image pinned to the lower-right corner, so that squares of
    // different sizes overlap there. `colour` is pasted in as it stands and must be a JSON array.
    auto corner = [](const char* name, int size, const char* colour) {
        return std::string(R"({"name": ")") + name + R"(", "components": [
          {"type": "RectTransform", "anchor_min": [1, 0], "anchor_max": [1, 0], "pivot": [1, 0], "size": [)" +
               std::to_string(size) + "," + std::to_string(size) + R"(]},
          {"type": "Image", "colour": )" + colour + "}]}";
    };
    sim.load_json(R"({"name": "Order", "entities": [
      {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera", "background": [0, 0, 0, 1]}]},
      {"name": "Top", "components": [{"type": "Canvas", "sorting_order": 10}], "children": [)" +
                  corner("Small", 300, "[1, 0, 1, 1]") + R"(]},
      {"name": "Bottom", "components": [{"type": "Canvas", "sorting_order": 0}], "children": [)" +
                  corner("Large", 600, "[0, 1, 1, 1]") + "]}]}");
    sim.step();
    ASSERT_TRUE(render_screenshot(sim.runtime(), path_, 320, 180));
    auto pic = read_picture(path_);
    ASSERT_TRUE(pic.has_value());
    // Magenta has no green and cyan no red, so these two channels tell which square is on top.
    auto both = pic->at(315, 175);  // inside the 50-pixel and the 100-pixel squares
    EXPECT_GT(both.r, 240);
    EXPECT_LT(both.g, 16);
    // The large square covers x from 220 and y from 80, the small one only x from 270 and y from
    // 130. Cyan here proves that the lower canvas was drawn at all, and not merely left out.
    auto lower_only = pic->at(240, 100);  // inside the 100-pixel square only
    EXPECT_LT(lower_only.r, 16);
    EXPECT_GT(lower_only.g, 240);
}

TEST_F(ScreenshotTest, DrawsTextureFilesOnSpritesAndImages) {
    // A texture file of our own making: an 8 x 8 picture of a red screen.
    const fs::path assets = fs::path(::testing::TempDir()) / ("qel_assets_" + std::to_string(::getpid()));
    // Textures are looked up by bare name: the file textures/red.png under the assets directory is
    // what the scene below calls "red".
    fs::create_directories(assets / "textures");
    {
        test::Sim maker(1.0f / 60.0f, false);
        // With only a camera in the scene, its red background fills the whole picture.
        maker.load_json(R"({"name": "Red", "entities": [
          {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera", "background": [1, 0, 0, 1]}]}]})");
        ASSERT_TRUE(render_screenshot(maker.runtime(), (assets / "textures" / "red.png").string(), 8, 8));
    }
    // The assets directory is one setting for the whole process, so the old value is kept to be
    // put back for the tests that follow.
    const std::string old_assets = paths::assets_dir();
    paths::set_assets_dir(assets.string());
    {
        test::Sim sim(1.0f / 60.0f, false);
        sim.load_json(R"({"name": "Textured", "entities": [
          {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera", "size": 5, "background": [0, 0, 0, 1]}]},
          {"name": "S", "components": [{"type": "Sprite", "size": [2, 2], "texture": "red", "colour": [1, 1, 1, 1]}]},
          {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "I", "components": [
              {"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [0, 0], "pivot": [0, 0], "size": [120, 120]},
              {"type": "Image", "texture": "red", "colour": [1, 1, 1, 0.5]}]}]}]})");
        sim.step();
        ASSERT_TRUE(render_screenshot(sim.runtime(), path_, 320, 180));
    }
    // Put back before the pixels are checked, so a failed check below cannot leave later tests
    // looking in a deleted directory. The picture is already saved by then, so the texture is no
    // longer needed.
    paths::set_assets_dir(old_assets);
    fs::remove_all(assets);
    auto pic = read_picture(path_);
    ASSERT_TRUE(pic.has_value());
    auto centre = pic->at(160, 90);  // the sprite: 36 pixels square round the centre
    EXPECT_GT(centre.r, 240);
    EXPECT_LT(centre.g, 16);
    // The sprite ends 18 pixels from the centre, so 22 is just past its edge.
    EXPECT_LT(pic->at(160 + 22, 90).r, 16);
    // Red at alpha 0.5 over black is about 128. The image is 20 pixels square in the lower-left
    // corner, and (10, 170) is its middle.
    auto tinted = pic->at(10, 170);  // the image, drawn at half alpha over black
    EXPECT_NEAR(tinted.r, 128, 12);
    EXPECT_LT(tinted.g, 16);
}

TEST_F(ScreenshotTest, SpritesDrawTheirPartOfATextureAtTheirOffset) {
    // A 64 x 32 sheet of our own making: a red cell on the left, a blue one on the right.
    const fs::path assets = fs::path(::testing::TempDir()) / ("qel_sheet_" + std::to_string(::getpid()));
    fs::create_directories(assets / "textures");
    {
        test::Sim maker(1.0f / 60.0f, false);
        // Size 0.5 makes the view 1 unit high and, at 64 x 32, 2 units wide. The sprites at -0.5
        // and 0.5 therefore sit at the middles of the two 32-pixel cells, at x = 16 and 48.
        maker.load_json(R"({"name": "Sheet", "entities": [
          {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera", "size": 0.5, "background": [0, 0, 0, 1]}]},
          {"name": "L", "position": [-0.5, 0, 0], "components": [{"type": "Sprite", "colour": [1, 0, 0, 1]}]},
          {"name": "R", "position": [0.5, 0, 0], "components": [{"type": "Sprite", "colour": [0, 0, 1, 1]}]}]})");
        ASSERT_TRUE(render_screenshot(maker.runtime(), (assets / "textures" / "sheet.png").string(), 64, 32));
    }
    const std::string old_assets = paths::assets_dir();
    paths::set_assets_dir(assets.string());
    {
        // Two tiles on one entity: the blue cell to the left, the red cell (tinted half) to the right.
        test::Sim sim(1.0f / 60.0f, false);
        // `texture_rect` is left, top, width and height in the sheet's pixels, so [32, 0, 32, 32]
        // is the blue cell. `offset` is in world units from the entity, which lets two sprites
        // share one entity without overlapping: 3 units are 54 pixels.
        sim.load_json(R"({"name": "Tiles", "entities": [
          {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera", "size": 5, "background": [0, 0, 0, 1]}]},
          {"name": "T", "components": [
            {"type": "Sprite", "size": [2, 2], "texture": "sheet", "texture_rect": [32, 0, 32, 32], "offset": [-3, 0]},
            {"type": "Sprite", "size": [2, 2], "texture": "sheet", "texture_rect": [0, 0, 32, 32], "offset": [3, 0],
             "colour": [0.5, 0.5, 0.5, 1]}]}]})");
        sim.step();
        ASSERT_TRUE(render_screenshot(sim.runtime(), path_, 320, 180));
    }
    paths::set_assets_dir(old_assets);
    fs::remove_all(assets);
    auto pic = read_picture(path_);
    ASSERT_TRUE(pic.has_value());
    // 18 pixels a world unit: the tiles are 36 pixels square around x = 160 -/+ 54.
    const Sample samples[] = {
        {"blue cell: its centre", 160 - 54, 90, 0, 0, 255},
        {"blue cell: near its left edge", 160 - 54 - 15, 90 - 15, 0, 0, 255},
        {"blue cell: near its right edge, no red from the next cell", 160 - 54 + 15, 90 + 15, 0, 0, 255},
        {"red cell tinted by half", 160 + 54, 90, 128, 0, 0},
        {"red cell: near its right edge, no blue from the next cell", 160 + 54 + 15, 90, 128, 0, 0},
        {"nothing at the entity's own origin", 160, 90, 0, 0, 0},
        {"nothing beyond the blue cell", 160 - 54 - 22, 90, 0, 0, 0},
    };
    // Each 32-pixel cell is stretched to 36 pixels, so texture lookups fall between pixels and
    // could mix in the neighbouring cell. The samples 15 pixels from a tile's centre lie 3 from
    // its edge, where such mixing would show.
    expect_samples(*pic, samples);
}

// A width of 0 must be refused by the return value and must leave no file behind. The second check
// relies on TearDown having removed earlier pictures, since the path is the same for every test in
// the process.
TEST_F(ScreenshotTest, RefusesAnImpossibleSize) {
    test::Sim sim(1.0f / 60.0f, false);
    sim.load_json(kFixture);
    EXPECT_FALSE(render_screenshot(sim.runtime(), path_, 0, 180));
    EXPECT_FALSE(fs::exists(path_));
}

}  // namespace
}  // namespace qel::platform

namespace qel::platform {
namespace {

// Rounding can put a texture coordinate a hair outside 0..1; the picture must
// still be drawn at every size.
TEST_F(ScreenshotTest, TexturedImagesDrawAtEverySize) {
    // Steps through eleven sizes because the rounding depends on the exact size; a single one
    // could happen to come out right. The uneven position adds fractions of its own.
    for (int size = 440; size <= 540; size += 10) {
        test::Sim sim(1.0f / 60.0f, false);
        sim.load_json(R"({"name": "TextureFixture", "entities": [
          {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera", "background": [1, 0, 1, 1]}]},
          {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Picture", "position": [37.3, -12.7], "components": [
              {"type": "RectTransform", "anchor_min": [0.5, 0.5], "anchor_max": [0.5, 0.5], "pivot": [0.5, 0.5],
               "size": [)" + std::to_string(size) + ", " + std::to_string(size / 2) + R"(]},
              {"type": "Image", "texture": "menu_gun_3", "shape": "rounded_box", "corner_radius": 12}]}]}]})");
        sim.step();
        // At 1280 pixels wide a canvas unit is 2/3 of a pixel, so the picture's centre, 37.3 right
        // and 12.7 down, lands about 25 and 8 pixels from the screen's centre. That is where the
        // samples below start from.
        ASSERT_TRUE(render_screenshot(sim.runtime(), path_, 1280, 720));
        auto pic = read_picture(path_);
        ASSERT_TRUE(pic.has_value());
        int drawn = 0;
        // The narrowest picture, 440 units, is about 293 pixels wide, so samples up to 100 pixels
        // either side of its centre stay inside it at every size.
        for (int dx = -100; dx <= 100; dx += 10) {
            auto p = pic->at(640 + 25 + dx, 360 + 8);
            // Counts whatever is not the magenta background. One such sample is enough, so the
            // test does not depend on the texture's own colours.
            if (!(p.r > 240 && p.g < 16 && p.b > 240)) ++drawn;
        }
        EXPECT_GT(drawn, 0) << "nothing of the picture drawn at size " << size;
    }
}

}  // namespace
}  // namespace qel::platform
