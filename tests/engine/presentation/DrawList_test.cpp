// The draw list: what the runtime lays out for a backend to rasterise.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/presentation/DrawListBuilder.h"
#include "engine/presentation/FixedMetrics.h"
#include "engine/presentation/render/Sprite.h"
#include "engine/presentation/ui/RectTransform.h"
#include "support/sim.h"

namespace qel::test {
namespace {

// 320 x 180: camera size 5 gives 18 pixels a world unit; the canvas scale is 1/6.
constexpr const char* kFixture = R"({
  "name": "DrawListFixture",
  "entities": [
    {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10],
     "components": [{"type": "Camera", "size": 5, "background": [0, 0, 1, 1]}]},
    {"name": "Over", "position": [1, 0, 0],
     "components": [{"type": "Sprite", "shape": "box", "size": [1, 1], "colour": [0, 1, 0, 1], "sorting_order": 5}]},
    {"name": "Deep", "position": [1, 0, 3],
     "components": [{"type": "Sprite", "shape": "circle", "size": [1, 1], "colour": [1, 1, 0, 1], "sorting_order": 1}]},
    {"name": "Shallow", "position": [-1, 0, 0],
     "components": [{"type": "Sprite", "shape": "box", "size": [1, 1], "colour": [1, 0, 0, 1], "sorting_order": 1}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Panel", "position": [0, 0],
       "components": [{"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [0, 0], "pivot": [0, 0],
                       "size": [240, 240]},
                      {"type": "Image", "colour": [1, 1, 1, 1]}],
       "children": [
        {"name": "Caption", "position": [0, 0],
         "components": [{"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [0, 0], "pivot": [0, 0],
                         "size": [300, 200]},
                        {"type": "Text", "text": "one two three", "font_size": 60}]}
      ]}
    ]}
  ]
})";

// Each test gets its own simulation, already stepped once and laid out into frame, so the test
// bodies only read the result and never build a list themselves.
class DrawListTest : public ::testing::Test {
protected:
    // The screen size is set before the scene is loaded and stepped, and the same 320 x 180 goes
    // to the builder. Rectangles read from the scene can then be compared directly with those in
    // the commands.
    void SetUp() override {
        sim.set_screen(320, 180);
        sim.load_json(kFixture);
        sim.step(1);
        frame = build_draw_list(sim.runtime(), metrics, 320, 180);
    }
    // Keeps the commands in drawing order, so front and back of the result mean first and last
    // drawn. The pointers lead into frame.commands and hold only until frame is rebuilt or
    // changed.
    std::vector<const DrawCommand*> of_kind(DrawKind kind) const {
        std::vector<const DrawCommand*> out;
        for (const DrawCommand& c : frame.commands)
            if (c.kind == kind) out.push_back(&c);
        return out;
    }
    // The path runs from the root entity down, parted by slashes. It must name an entity with a
    // RectTransform, as neither lookup is checked. The rectangle is in pixels with y counted from
    // the bottom of the screen.
    ScreenRect rect_of(const std::string& path) { return sim.scene().find(path)->get_component<RectTransform>()->screen_rect(); }

    // Members are destroyed in reverse order, so frame, whose commands refer to entities as their
    // controls, goes before the simulation that owns those entities.
    Sim sim;
    FixedMetrics metrics;
    DrawList frame;
};

// Over stands first in the scene but has the highest sorting order, so it must come out last.
// Scene order alone would fail the colour check.
TEST_F(DrawListTest, TheWorldIsClearedThenDrawnBySortingOrderThenDepthInScreenPixels) {
    ASSERT_FALSE(frame.commands.empty());
    EXPECT_EQ(frame.commands.front().kind, DrawKind::Clear);
    // The camera's background [0, 0, 1, 1] becomes bytes, with 1 turning into 255.
    EXPECT_EQ(frame.commands.front().colour, (Rgba8{0, 0, 255, 255}));
    // Flat shapes in a row share one command; order 1 (the deeper one first), then order 5.
    std::vector<const DrawCommand*> flats = of_kind(DrawKind::Flat);
    // Two are needed at least: the world's shapes and the panel's image. The world is drawn before
    // the canvas, so the first command holds the three sprites, and the image must not be merged
    // into it.
    ASSERT_GE(flats.size(), 2u);
    const std::vector<FlatShape>& world = flats[0]->flats;
    ASSERT_EQ(world.size(), 3u);
    const std::vector<Rgba8> expected = {{255, 255, 0, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}};
    for (std::size_t i = 0; i < world.size(); ++i) EXPECT_EQ(world[i].colour, expected[i]) << i;
    EXPECT_EQ(world[0].kind, shapes::Kind::Circle);
    EXPECT_FALSE(flats[0]->control) << "world shapes come from no control";
    // The green box spans x 0.5..1.5 and y -0.5..0.5 world units around the screen's centre (160, 90).
    EXPECT_EQ(world[2].kind, shapes::Kind::Box);
    // A shape's position is its top left corner, with y growing downwards: 160 + 0.5 * 18 = 169
    // and 90 - 0.5 * 18 = 81.
    EXPECT_FLOAT_EQ(world[2].at.x, 169.0f);
    EXPECT_FLOAT_EQ(world[2].at.y, 81.0f);
    EXPECT_FLOAT_EQ(world[2].size.x, 18.0f);
    EXPECT_FLOAT_EQ(world[2].size.y, 18.0f);
    // The yellow circle lies deeper at the same place, its bounds the same square.
    EXPECT_FLOAT_EQ(world[0].at.x, 169.0f);
    // Lying three units deeper neither shifts nor shrinks the circle: depth decides the drawing
    // order but not the place or size on screen.
    EXPECT_FLOAT_EQ(world[0].at.y, 81.0f);
    EXPECT_FLOAT_EQ(world[0].size.x, 18.0f);
}

TEST_F(DrawListTest, UiCommandsCarryTheirControlAndItsRectangle) {
    const ScreenRect panel = rect_of("Canvas/Panel");
    // The 240 reference units of the panel times the canvas scale of 1/6 give 40 pixels. Anchors
    // and pivot at zero put it in the lower left corner.
    EXPECT_EQ(panel, (ScreenRect{0.0f, 0.0f, 40.0f, 40.0f}));
    std::vector<const DrawCommand*> flats = of_kind(DrawKind::Flat);
    ASSERT_FALSE(flats.empty());
    // The canvas is drawn after the world and the caption goes out as text, so the last flat
    // command is the panel's image.
    const DrawCommand& image = *flats.back();
    ASSERT_TRUE(image.control);
    EXPECT_EQ(image.control->name(), "Panel");
    // The control's rectangle keeps y counted from the bottom, so it starts at 0, while the shape
    // drawn for it is flipped to count from the top: 180 - (0 + 40) = 140.
    EXPECT_EQ(image.control_rect, panel);
    // In pixels from the top: the lower-left 40 x 40 corner is rows 140..180.
    ASSERT_EQ(image.flats.size(), 1u);
    EXPECT_FLOAT_EQ(image.flats[0].at.x, 0.0f);
    EXPECT_FLOAT_EQ(image.flats[0].at.y, 140.0f);
    EXPECT_FLOAT_EQ(image.flats[0].size.x, 40.0f);
    EXPECT_FLOAT_EQ(image.flats[0].size.y, 40.0f);
}

TEST_F(DrawListTest, TextIsWrappedAtItsRectangleWithTheMetricsOfThePlatform) {
    const ScreenRect caption = rect_of("Canvas/Panel/Caption");
    std::vector<const DrawCommand*> texts = of_kind(DrawKind::Text);
    // Each wrapped line is a command of its own, so the caption gives two.
    ASSERT_EQ(texts.size(), 2u);
    // 60 reference pixels at scale 1/6 are 11.7-pixel lines; "one two three" is wider than the 50-pixel rectangle.
    EXPECT_EQ(texts[0]->text, "one two");
    // The space at which the line was broken belongs to neither piece.
    EXPECT_EQ(texts[1]->text, "three");
    for (const DrawCommand* t : texts) {
        ASSERT_TRUE(t->control);
        EXPECT_EQ(t->control->name(), "Caption");
        // Both lines carry the rectangle of the whole caption, not just the strip that each one
        // fills.
        EXPECT_EQ(t->control_rect, caption);
        EXPECT_FLOAT_EQ(t->line_height, 11.7f);
        EXPECT_FLOAT_EQ(t->at.x, caption.x);
    }
    EXPECT_FLOAT_EQ(texts[1]->at.y - texts[0]->at.y, 11.7f);
    // The first line starts at the caption's top edge. Its height is 200 / 6 = 33.3 pixels from
    // the bottom of the screen, so the top lies at about 146.7 from above.
    EXPECT_FLOAT_EQ(texts[0]->at.y, 180.0f - (caption.y + caption.h));
}

// One sprite on its own, 18 pixels a world unit: which shapes go out as flat
// shapes (upright on screen, one colour) and which as triangles.
TEST(DrawListShapes, OnlyShapesUprightOnScreenGoOutFlat) {
    struct Case {
        const char* what;
        // Spliced into the scene right after the position and a comma, so it must hold at least
        // one field, without a comma at its end.
        const char* entity;  // the sprite entity's fields
        float camera_turn;
        bool flat;
        Vec2 size;     // pixels, for a flat shape
        float radius;  // pixels, for a flat rounded box
    };
    // Sizes are sprite size times scale times 18 pixels. The upright rounded box gives 2 * 2 * 18
    // = 72 by 1 * 2 * 18 = 36, with corners of 0.25 * 2 * 18 = 9. Stretched unevenly, its corners
    // would no longer be round, and one radius could not describe them.
    const Case cases[] = {
        {"a round circle, turned and grown", R"("rotation": 30, "scale": [2, 2], "components": [{"type": "Sprite", "shape": "circle"}])", 0, true, {36, 36}, 0},
        {"a round circle under a turned camera", R"("components": [{"type": "Sprite", "shape": "circle"}])", 40, true, {18, 18}, 0},
        {"an upright ellipse", R"("components": [{"type": "Sprite", "shape": "circle", "size": [2, 1]}])", 0, true, {36, 18}, 0},
        {"a turned ellipse", R"("rotation": 30, "components": [{"type": "Sprite", "shape": "circle", "size": [2, 1]}])", 0, false, {}, 0},
        {"an upright box, stretched", R"("scale": [2, 1], "components": [{"type": "Sprite", "shape": "box"}])", 0, true, {36, 18}, 0},
        {"a turned box", R"("rotation": 30, "components": [{"type": "Sprite", "shape": "box"}])", 0, false, {}, 0},
        {"a box under a turned camera", R"("components": [{"type": "Sprite", "shape": "box"}])", 40, false, {}, 0},
        {"an upright rounded box", R"("scale": [2, 2], "components": [{"type": "Sprite", "shape": "rounded_box", "size": [2, 1], "corner_radius": 0.25}])", 0, true, {72, 36}, 9},
        {"a rounded box stretched unevenly", R"("scale": [2, 1], "components": [{"type": "Sprite", "shape": "rounded_box", "corner_radius": 0.25}])", 0, false, {}, 0},
        {"a polygon", R"("components": [{"type": "Sprite", "shape": "polygon", "points": [[0, 1], [-1, -1], [1, -1]]}])", 0, false, {}, 0},
    };
    for (const Case& c : cases) {
        Sim sim;
        sim.set_screen(320, 180);
        sim.load_json(std::string(R"({"name": "One", "entities": [
            {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10], "rotation": )") +
                      std::to_string(c.camera_turn) + R"(, "components": [{"type": "Camera", "size": 5}]},
            {"name": "Shape", "position": [1, 0, 0], )" + c.entity + "}]}");
        sim.step(1);
        FixedMetrics metrics;
        const DrawList frame = build_draw_list(sim.runtime(), metrics, 320, 180);
        // One command clears the screen and one draws the sprite, which is why the shape is looked
        // up at index 1.
        ASSERT_EQ(frame.commands.size(), 2u) << c.what;
        const DrawCommand& shape = frame.commands[1];
        ASSERT_EQ(shape.kind, c.flat ? DrawKind::Flat : DrawKind::Shapes) << c.what;
        if (!c.flat) {
            // Nine vertices are three triangles, so even the polygon of three points must go out
            // as more than a single triangle.
            EXPECT_GE(shape.vertices.size(), 9u) << c.what;
            continue;
        }
        ASSERT_EQ(shape.flats.size(), 1u) << c.what;
        const FlatShape& f = shape.flats[0];
        EXPECT_NEAR(f.size.x, c.size.x, 1e-3f) << c.what;
        EXPECT_NEAR(f.size.y, c.size.y, 1e-3f) << c.what;
        if (f.kind == shapes::Kind::RoundedBox) {
            EXPECT_NEAR(f.corner_radius, c.radius, 1e-3f) << c.what;
        }
        // Centred where the entity is drawn.
        const Vec2 mid = f.at + f.size * 0.5f;
        // Turning the camera one way moves the picture the other way. The sprite one unit to the
        // right lands at 160 + 18 * cos and, with y growing downwards, at 90 + 18 * sin. At 40
        // degrees that is about (173.8, 101.6), at 0 it is (178, 90).
        const float turn = c.camera_turn * kDegToRad;
        EXPECT_NEAR(mid.x, 160.0f + 18.0f * std::cos(turn), 1e-3f) << c.what;
        EXPECT_NEAR(mid.y, 90.0f + 18.0f * std::sin(turn), 1e-3f) << c.what;
    }
}

// A list reused from a busier frame holds the same commands as a fresh one: nothing of the old frame is left over.
// Every picture file measures 32 x 32, so textured sprites are drawn without pixels.
class SquarePictures : public FixedMetrics {
public:
    std::optional<PixelSize> texture_size(FileId file, bool) override {
        return file != 0 ? std::optional<PixelSize>(PixelSize{32, 32}) : std::nullopt;
    }
};

// Only neighbours in drawing order may be joined. A3 shares its picture with A1 and A2, but B is
// drawn in between, so joining all three would change what lies on top.
TEST(DrawListTextures, ConsecutiveSpritesOfOnePictureGoOutAsOneCommand) {
    Sim sim;
    sim.set_screen(320, 180);
    sim.load_json(R"({"name": "Sheets", "entities": [
        {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera", "size": 5}]},
        {"name": "A1", "position": [-3, 0, 0], "components": [{"type": "Sprite", "texture": "menu_lock", "sorting_order": 1}]},
        {"name": "A2", "position": [-1, 0, 0], "components": [{"type": "Sprite", "texture": "menu_lock", "sorting_order": 2}]},
        {"name": "B", "position": [1, 0, 0], "components": [{"type": "Sprite", "texture": "menu_skip", "sorting_order": 3}]},
        {"name": "A3", "position": [3, 0, 0], "components": [{"type": "Sprite", "texture": "menu_lock", "sorting_order": 4}]}
    ]})");
    sim.step(1);
    const TextureRef& lock = sim.scene().find("A1")->get_component<Sprite>()->texture;
    const TextureRef& skip = sim.scene().find("B")->get_component<Sprite>()->texture;
    // With equal or zero ids the expected list below could not tell the two pictures apart.
    ASSERT_NE(lock.id, 0u);
    ASSERT_NE(lock.id, skip.id);
    EXPECT_EQ(lock.id, file_id(lock.path)) << "a loaded reference carries its file's id";
    SquarePictures metrics;
    const DrawList frame = build_draw_list(sim.runtime(), metrics, 320, 180);
    std::vector<std::pair<FileId, std::size_t>> drawn;  // file, vertices
    for (const DrawCommand& c : frame.commands)
        if (c.kind == DrawKind::Shapes) drawn.emplace_back(c.texture.file, c.vertices.size());
    // A textured sprite is two triangles, six vertices: A1 and A2 together give 12, then B and A3
    // give 6 each.
    const std::vector<std::pair<FileId, std::size_t>> expected{{lock.id, 12}, {skip.id, 6}, {lock.id, 6}};
    EXPECT_EQ(drawn, expected);
}

TEST(DrawListReuse, AReusedListHoldsWhatAFreshOneHolds) {
    FixedMetrics metrics;
    DrawList reused;
    {
        // The busy scene fills the list with triangles, text and flat shapes, so that each kind of
        // content could be left behind. Its simulation is gone before the list is used again.
        Sim busy;
        busy.set_screen(320, 180);
        busy.load_json(R"({"name": "Busy", "entities": [
        {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera", "size": 5}]},
        {"name": "Tri", "components": [{"type": "Sprite", "shape": "polygon", "points": [[0, 1], [-1, -1], [1, -1]]}]},
        {"name": "Words", "components": [{"type": "WorldText", "text": "left over", "colour": [1, 0, 0, 1]}]},
        {"name": "Disc", "position": [2, 0, 0], "components": [{"type": "Sprite", "shape": "circle", "size": [3, 3]}]},
        {"name": "Ring", "position": [-2, 0, 0], "components": [{"type": "Sprite", "shape": "circle", "size": [2, 2]}]}
    ]})");
        busy.step(1);
        build_draw_list(busy.runtime(), metrics, 320, 180, reused);
    }
    // The first build must have left something behind, or the comparison would prove nothing about
    // reuse.
    ASSERT_GT(reused.commands.size(), 3u);
    Sim sim;
    sim.set_screen(320, 180);
    sim.load_json(kFixture);
    sim.step(1);
    const DrawList frame = build_draw_list(sim.runtime(), metrics, 320, 180);
    // Nothing steps between the two builds, so both see the same scene and any difference comes
    // from what the reused list held before. That is also why numbers are compared exactly.
    build_draw_list(sim.runtime(), metrics, 320, 180, reused);
    ASSERT_EQ(reused.commands.size(), frame.commands.size());
    for (std::size_t i = 0; i < frame.commands.size(); ++i) {
        const DrawCommand& a = reused.commands[i];
        const DrawCommand& b = frame.commands[i];
        EXPECT_EQ(a.kind, b.kind) << i;
        EXPECT_EQ(a.colour, b.colour) << i;
        EXPECT_EQ(a.text, b.text) << i;
        EXPECT_EQ(a.texture, b.texture) << i;
        EXPECT_EQ(a.control.get(), b.control.get()) << i;
        EXPECT_EQ(a.rect, b.rect) << i;
        EXPECT_EQ(a.at.x, b.at.x) << i;
        EXPECT_EQ(a.angle, b.angle) << i;
        // The counts must match before the loop runs, as it uses the same index in both lists.
        // Vertices left from the busy frame would show up here.
        ASSERT_EQ(a.vertices.size(), b.vertices.size()) << i;
        for (std::size_t k = 0; k < a.vertices.size(); ++k) EXPECT_EQ(a.vertices[k].position, b.vertices[k].position) << i;
        ASSERT_EQ(a.flats.size(), b.flats.size()) << i;
        for (std::size_t k = 0; k < a.flats.size(); ++k) {
            EXPECT_EQ(a.flats[k].kind, b.flats[k].kind) << i;
            EXPECT_EQ(a.flats[k].at, b.flats[k].at) << i;
            EXPECT_EQ(a.flats[k].size, b.flats[k].size) << i;
            EXPECT_EQ(a.flats[k].colour, b.flats[k].colour) << i;
        }
    }
}

}  // namespace
}  // namespace qel::test
