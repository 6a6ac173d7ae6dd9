// The draw list: what the runtime lays out for a backend to rasterise.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/presentation/DrawListBuilder.h"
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

class DrawListTest : public ::testing::Test {
protected:
    void SetUp() override {
        sim.set_screen(320, 180);
        sim.load_json(kFixture);
        sim.step(1);
        frame = build_draw_list(sim.runtime(), metrics, 320, 180);
    }
    std::vector<const DrawCommand*> of_kind(DrawKind kind) const {
        std::vector<const DrawCommand*> out;
        for (const DrawCommand& c : frame.commands)
            if (c.kind == kind) out.push_back(&c);
        return out;
    }
    ScreenRect rect_of(const std::string& path) { return sim.scene().find(path)->get_component<RectTransform>()->screen_rect(); }

    Sim sim;
    FixedMetrics metrics;
    DrawList frame;
};

TEST_F(DrawListTest, TheWorldIsClearedThenDrawnBySortingOrderThenDepthInScreenPixels) {
    ASSERT_FALSE(frame.commands.empty());
    EXPECT_EQ(frame.commands.front().kind, DrawKind::Clear);
    EXPECT_EQ(frame.commands.front().colour, (Rgba8{0, 0, 255, 255}));
    // Flat shapes in a row share one command; order 1 (the deeper one first), then order 5.
    std::vector<const DrawCommand*> shapes = of_kind(DrawKind::Shapes);
    ASSERT_GE(shapes.size(), 2u);
    std::vector<Rgba8> colours;
    for (const DrawVertex& v : shapes[0]->vertices)
        if (colours.empty() || !(colours.back() == v.colour)) colours.push_back(v.colour);
    const std::vector<Rgba8> expected = {{255, 255, 0, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}};
    EXPECT_EQ(colours, expected);
    EXPECT_FALSE(shapes[0]->control) << "world shapes come from no control";
    // The green box spans x 0.5..1.5 and y -0.5..0.5 world units around the screen's centre (160, 90).
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (const DrawVertex& v : shapes[0]->vertices)
        if (v.colour == Rgba8{0, 255, 0, 255}) {
            x0 = std::min(x0, v.position.x);
            x1 = std::max(x1, v.position.x);
            y0 = std::min(y0, v.position.y);
            y1 = std::max(y1, v.position.y);
        }
    EXPECT_FLOAT_EQ(x0, 169.0f);
    EXPECT_FLOAT_EQ(x1, 187.0f);
    EXPECT_FLOAT_EQ(y0, 81.0f);
    EXPECT_FLOAT_EQ(y1, 99.0f);
}

TEST_F(DrawListTest, UiCommandsCarryTheirControlAndItsRectangle) {
    const ScreenRect panel = rect_of("Canvas/Panel");
    EXPECT_EQ(panel, (ScreenRect{0.0f, 0.0f, 40.0f, 40.0f}));
    std::vector<const DrawCommand*> shapes = of_kind(DrawKind::Shapes);
    ASSERT_FALSE(shapes.empty());
    const DrawCommand& image = *shapes.back();
    ASSERT_TRUE(image.control);
    EXPECT_EQ(image.control->name(), "Panel");
    EXPECT_EQ(image.control_rect, panel);
    // Its vertices are in pixels from the top: the lower-left 40 x 40 corner is rows 140..180.
    for (const DrawVertex& v : image.vertices) {
        EXPECT_GE(v.position.y, 140.0f);
        EXPECT_LE(v.position.y, 180.0f);
    }
}

TEST_F(DrawListTest, TextIsWrappedAtItsRectangleWithTheMetricsOfThePlatform) {
    const ScreenRect caption = rect_of("Canvas/Panel/Caption");
    std::vector<const DrawCommand*> texts = of_kind(DrawKind::Text);
    ASSERT_EQ(texts.size(), 2u);
    // 60 reference pixels at scale 1/6 are 11.7-pixel lines; "one two three" is wider than the 50-pixel rectangle.
    EXPECT_EQ(texts[0]->text, "one two");
    EXPECT_EQ(texts[1]->text, "three");
    for (const DrawCommand* t : texts) {
        ASSERT_TRUE(t->control);
        EXPECT_EQ(t->control->name(), "Caption");
        EXPECT_EQ(t->control_rect, caption);
        EXPECT_FLOAT_EQ(t->line_height, 11.7f);
        EXPECT_FLOAT_EQ(t->at.x, caption.x);
    }
    EXPECT_FLOAT_EQ(texts[1]->at.y - texts[0]->at.y, 11.7f);
    EXPECT_FLOAT_EQ(texts[0]->at.y, 180.0f - (caption.y + caption.h));
}

}  // namespace
}  // namespace qel::test
