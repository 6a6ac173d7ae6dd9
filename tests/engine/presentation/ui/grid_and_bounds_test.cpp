// The layout rules that make one scene fit every screen shape: a size cap on
// stretched elements, rows of cells that reflow with the width, and a canvas
// that keeps clear of the banner and of a notch, with what lies outside it
// out of view.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "engine/NullPlatform.h"
#include "engine/presentation/ui/BannerStrip.h"
#include "engine/presentation/ui/Button.h"
#include "engine/presentation/ui/Canvas.h"
#include "engine/presentation/ui/GridLayout.h"
#include "engine/presentation/ui/RectTransform.h"
#include "engine/presentation/ui/UiInput.h"
#include "support/sim.h"

namespace qel::test {
namespace {

// The anchors stretch the element over the parent and size -40 takes 20 from each side, which
// gives 1960 x 960 at (20, 20). A cap then shrinks that span around the pivot in the middle: 1400
// wide moves x to 20 + (1960 - 1400) / 2 = 300, and 500 high moves y to 20 + (960 - 500) / 2 =
// 250. A cap of 0 leaves its axis alone.
TEST(RectTransform, MaxSizeCapsAStretchedElementAroundItsPivot) {
    struct Case {
        const char* what;
        Vec2 max;
        ScreenRect expected;
    };
    const ScreenRect parent{0.0f, 0.0f, 2000.0f, 1000.0f};
    const Case cases[] = {
        {"no cap", {0, 0}, {20, 20, 1960, 960}},
        {"width capped", {1400, 0}, {300, 20, 1400, 960}},
        {"both capped", {1400, 500}, {300, 250, 1400, 500}},
        {"cap above the span changes nothing", {3000, 3000}, {20, 20, 1960, 960}},
    };
    for (const Case& c : cases) {
        Sim sim(1.0f / 60.0f, false);
        sim.load_json(R"({"name": "R", "entities": [{"name": "E", "components": [{"type": "RectTransform",
            "anchor_min": [0, 0], "anchor_max": [1, 1], "size": [-40, -40]}]}]})");
        auto* rt = sim.get("E").get_component<RectTransform>();
        rt->max_size = c.max;
        // The parent rectangle and a scale of 1 are passed in directly, so the expected numbers
        // depend neither on the screen size nor on a canvas.
        const ScreenRect r = rt->layout(parent, 1.0f);
        EXPECT_NEAR(r.x, c.expected.x, 1e-3) << c.what;
        EXPECT_NEAR(r.y, c.expected.y, 1e-3) << c.what;
        EXPECT_NEAR(r.w, c.expected.w, 1e-3) << c.what;
        EXPECT_NEAR(r.h, c.expected.h, 1e-3) << c.what;
    }
}

// Five cells of 100 x 100, 20 apart, in a grid of at most four columns.
std::string grid_scene(int width) {
    // Cell i is named Ci and carries index i; a comma goes before each cell but the first, to keep
    // the list valid JSON.
    std::string cells;
    for (int i = 0; i < 5; ++i)
        cells += std::string(i ? "," : "") + R"({"name": "C)" + std::to_string(i) +
                 R"(", "components": [{"type": "RectTransform", "size": [100, 100]}, {"type": "GridCell", "index": )" +
                 std::to_string(i) + "}]}";
    // The text ends in "]}]}]}", closing in turn the Grid, the Canvas and the scene.
    // AHiddenCellTakesNoPlace cuts off exactly that tail to add another child to the Grid, so a
    // change to the nesting here must be made there too.
    return R"({"name": "G", "entities": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Grid", "components": [{"type": "RectTransform", "size": [)" +
           std::to_string(width) + R"(, 400]}, {"type": "GridLayout", "cell": [100, 100], "spacing": [20, 20],
            "max_columns": 4, "padding_top": 40}],
         "children": [)" + cells + "]}]}]}";
}

// Recomputes where each cell should be from the expected number of columns and compares that with
// the real layout. A wrong column count therefore shows up as a wrong position.
TEST(GridLayout, CellsReflowIntoRowsByTheWidthAndTheLastRowIsCentred) {
    struct Case {
        int width;          // of the grid, reference pixels (the screen is 1920 x 1080, scale 1)
        int columns;        // expected
    };
    // n columns need n * 100 + (n - 1) * 20 px: 460 for four, 340 for three, 220 for two. The rows
    // 460 and 459, and 340 and 339, sit on both sides of a step. At 1000 px eight would fit, but
    // max_columns holds it to four, and at 50 px not even one fits, yet one column remains.
    const Case cases[] = {{1000, 4}, {460, 4}, {459, 3}, {340, 3}, {339, 2}, {120, 1}, {50, 1}};
    for (const Case& c : cases) {
        Sim sim(1.0f / 60.0f, false);
        sim.set_screen(1920, 1080);
        sim.load_json(grid_scene(c.width));
        const ScreenRect grid = sim.get("Canvas/Grid").get_component<RectTransform>()->screen_rect();
        auto rect = [&](int i) {
            return sim.get("Canvas/Grid/C" + std::to_string(i)).get_component<RectTransform>()->screen_rect();
        };
        // Division rounded up: five cells in three columns give (5 + 2) / 3 = 2 rows.
        const int rows = (5 + c.columns - 1) / c.columns;
        // The block is centred in the height under the top padding.
        const float block = static_cast<float>(rows) * 100.0f + static_cast<float>(rows - 1) * 20.0f;
        // y grows upwards, so the top of the block is found by going down from the grid's upper
        // edge. Two rows are 220 px high in the 360 left under the padding, so the block starts 40
        // + 70 = 110 px below that edge. Five rows are 580 px, more than there is room for; the
        // slack turns negative and the block sticks out equally above and below.
        const float top = grid.y + grid.h - 40.0f - (grid.h - 40.0f - block) * 0.5f;
        for (int i = 0; i < 5; ++i) {
            const int row = i / c.columns, col = i % c.columns;
            // The last row holds what is left over. With three columns that is 5 - 3 = 2 cells,
            // 220 px wide, and they are centred by that width instead of lining up with the
            // columns above.
            const int in_row = row == rows - 1 ? 5 - row * c.columns : c.columns;
            const float row_w = static_cast<float>(in_row) * 100.0f + static_cast<float>(in_row - 1) * 20.0f;
            const ScreenRect r = rect(i);
            // Cells keep their size even when the grid is narrower than one of them, as in the 50
            // px case.
            EXPECT_NEAR(r.w, 100.0f, 1e-3);
            EXPECT_NEAR(r.x, grid.x + (grid.w - row_w) * 0.5f + static_cast<float>(col) * 120.0f, 1e-2)
                << "width " << c.width << ", cell " << i;
            EXPECT_NEAR(r.y + r.h, top - static_cast<float>(row) * 120.0f, 1e-2) << "width " << c.width << ", cell " << i;
        }
    }
}

// The same five cells with C1 hidden, and a cover over C3 (one index, two
// children) hidden: the four shown cells close up in a row of four, and C1's
// index lays out where the next shown cell sits.
TEST(GridLayout, AHiddenCellTakesNoPlace) {
    Sim sim(1.0f / 60.0f, false);
    sim.set_screen(1920, 1080);
    std::string scene = grid_scene(1000);
    const std::string cover = R"(,{"name": "Cover", "active": false, "components": [{"type": "RectTransform",
        "size": [100, 100]}, {"type": "GridCell", "index": 3}]}]}]}]})";
    // Replaces the closing brackets of the grid scene with the cover followed by the same
    // brackets, so Cover becomes the sixth child of the Grid.
    scene.replace(scene.size() - std::string("]}]}]}").size(), std::string::npos, cover);
    sim.load_json(scene);
    // The rect transforms are collected before C1 is hidden, and C1's own rectangle is then read
    // through the kept pointer while it is inactive.
    std::map<std::string, const RectTransform*> cells;
    for (const char* name : {"C0", "C1", "C2", "C3", "C4"})
        cells[name] = sim.get(std::string("Canvas/Grid/") + name).get_component<RectTransform>();
    sim.get("Canvas/Grid/C1").set_active(false);
    const ScreenRect grid = sim.get("Canvas/Grid").get_component<RectTransform>()->screen_rect();
    // Four shown cells make one row of 460 px, so the block is a single cell high and the vertical
    // centring below uses 100 instead of 220.
    const float row_w = 4.0f * 100.0f + 3.0f * 20.0f;
    const float x0 = grid.x + (grid.w - row_w) * 0.5f;
    const float top = grid.y + grid.h - 40.0f - (grid.h - 40.0f - 100.0f) * 0.5f;
    // A cell's column is the number of shown cells with a lower index. C3 has C0 and C2 before it
    // and goes to column 2; the hidden C1 has only C0 before it and so shares column 1 with C2.
    const std::pair<const char*, int> places[] = {{"C0", 0}, {"C2", 1}, {"C3", 2}, {"C4", 3}, {"C1", 1}};
    for (auto [name, col] : places) {
        const ScreenRect r = cells[name]->screen_rect();
        EXPECT_NEAR(r.x, x0 + static_cast<float>(col) * 120.0f, 1e-2) << name;
        EXPECT_NEAR(r.y + r.h, top, 1e-2) << name << ": one row";
    }
}

// Both buttons hang from the bottom edge of the canvas by their own bottom edge. Low rests on it,
// while Parked starts 120 below and is 100 high, so its top stays 20 reference pixels under the
// edge.
constexpr const char* kBannerCanvas = R"({"name": "B", "entities": [
  {"name": "Canvas", "components": [{"type": "Canvas", "clear_of_banner": true}], "children": [
    {"name": "Low", "position": [0, 0], "components": [
       {"type": "RectTransform", "anchor_min": [0.5, 0], "anchor_max": [0.5, 0], "pivot": [0.5, 0], "size": [200, 100]},
       {"type": "Image"}, {"type": "Button"}]},
    {"name": "Parked", "position": [0, -120], "components": [
       {"type": "RectTransform", "anchor_min": [0.5, 0], "anchor_max": [0.5, 0], "pivot": [0.5, 0], "size": [200, 100]},
       {"type": "Image"}, {"type": "Button"}]}]}]})";

// Runs on a wide, a small and a tall screen, since the height of the strip is worked out from the
// screen height. Drawing and touch are both checked against the same canvas edge, so that a button
// that is out of view cannot be pressed either.
TEST(Canvas, KeepsClearOfTheBannerAndWhatLiesBelowItIsNeitherDrawnNorTouched) {
    for (auto [w, h] : {std::pair{1920, 1080}, std::pair{800, 480}, std::pair{1080, 2340}}) {
        Sim sim(1.0f / 60.0f, false);
        sim.set_screen(w, h);
        sim.load_json(kBannerCanvas);
        const float strip = ads::banner_strip_height(static_cast<float>(h));
        const ScreenRect low = sim.get("Canvas/Low").get_component<RectTransform>()->screen_rect();
        EXPECT_NEAR(low.y, strip, 1e-3) << "the canvas's bottom is the banner's top";

        // frame_of needs an open platform, and it is given the same size as the simulated screen
        // so that the frame and the layout agree.
        NullPlatform none;
        PlatformConfig config;
        config.width = w;
        config.height = h;
        ASSERT_TRUE(none.open(config, nullptr));
        const DrawList frame = frame_of(sim.runtime(), none);
        bool low_drawn = false, parked_drawn = false;
        for (const DrawCommand& c : frame.commands) {
            // Some draw commands may belong to no control, and their name cannot be read.
            if (!c.control) continue;
            low_drawn = low_drawn || c.control->name() == "Low";
            parked_drawn = parked_drawn || c.control->name() == "Parked";
        }
        // Low has to be found first; otherwise an empty frame would pass the check on Parked.
        EXPECT_TRUE(low_drawn);
        EXPECT_FALSE(parked_drawn) << "wholly under the canvas's bottom edge";

        // A touch in the strip, where the parked button lies, reaches nothing.
        const ScreenRect parked = sim.get("Canvas/Parked").get_component<RectTransform>()->screen_rect();
        ASSERT_LT(parked.y + parked.h, strip);
        ASSERT_GT(parked.y + parked.h, 0.0f) << "partly on the screen, so only the canvas's edge hides it";
        // Parked may reach below the screen, so the point is taken halfway between y 0 and its top
        // edge. That keeps the touch on the screen, on the button and inside the strip at once.
        const Vec2 in_strip{parked.x + parked.w * 0.5f, (parked.y + parked.h) * 0.5f};
        EXPECT_EQ(UiInput::install().button_at(in_strip), nullptr);
        // One pixel inside Low's lower-left corner, just above the canvas edge, a touch does find
        // its button, so the null result before it is not simply a lookup that finds nothing.
        EXPECT_EQ(UiInput::install().button_at({low.x + 1.0f, low.y + 1.0f}),
                  sim.get("Canvas/Low").get_component<Button>());
    }
}


// Anchor and pivot share a corner in each control, so with no offset its outer edges lie on the
// canvas's edges. Three corners are enough for four edges: TopLeft shows the left and top ones,
// TopRight the right one and BottomLeft the bottom one.
constexpr const char* kCornerCanvas = R"({"name": "C", "entities": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "TopLeft", "components": [
       {"type": "RectTransform", "anchor_min": [0, 1], "anchor_max": [0, 1], "pivot": [0, 1], "size": [150, 150]}]},
    {"name": "TopRight", "components": [
       {"type": "RectTransform", "anchor_min": [1, 1], "anchor_max": [1, 1], "pivot": [1, 1], "size": [150, 150]}]},
    {"name": "BottomLeft", "components": [
       {"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [0, 0], "pivot": [0, 0], "size": [150, 150]}]}]}]})";

TEST(Canvas, AnchoredControlsMoveInsideTheSafeArea) {
    struct Case {
        ScreenInsets insets;
        ScreenInsets want;  // the edges the corners keep to
    };
    // The four numbers are left, top, right and bottom, in screen pixels. In the last row 900 +
    // 900 would leave 732 of the 2532 px, and the canvas is then expected to use the full height
    // again instead of a shortened one.
    const Case cases[] = {
        {{0, 0, 0, 0}, {0, 0, 0, 0}},
        {{0, 141, 0, 102}, {0, 141, 0, 102}},       // a notch above, a home bar below (portrait)
        {{141, 0, 141, 63}, {141, 0, 141, 63}},     // sideways
        {{-5, NAN, 0, 0}, {0, 0, 0, 0}},            // nonsense reads as none
        {{0, 900, 0, 900}, {0, 0, 0, 0}},           // no room left: ignored
    };
    const float w = 1170.0f, h = 2532.0f;
    for (const Case& c : cases) {
        Sim sim(1.0f / 60.0f, false);
        sim.set_screen(static_cast<int>(w), static_cast<int>(h));
        // The insets are set before the scene is loaded, so the canvas has them from its first
        // layout.
        sim.runtime().input().set_safe_insets(c.insets);
        sim.load_json(kCornerCanvas);
        auto rect = [&](const char* path) { return sim.get(path).get_component<RectTransform>()->screen_rect(); };
        const ScreenRect tl = rect("Canvas/TopLeft"), tr = rect("Canvas/TopRight"), bl = rect("Canvas/BottomLeft");
        const std::string what = "insets " + std::to_string(c.insets.top) + " top, " + std::to_string(c.insets.left) + " left";
        EXPECT_NEAR(tl.x, c.want.left, 1e-2) << what;
        // y grows upwards, so the top edge is y + h: with a notch of 141 px it should be at 2532 -
        // 141 = 2391.
        EXPECT_NEAR(tl.y + tl.h, h - c.want.top, 1e-2) << what;
        EXPECT_NEAR(tr.x + tr.w, w - c.want.right, 1e-2) << what;
        EXPECT_NEAR(bl.y, c.want.bottom, 1e-2) << what;
    }
}

}  // namespace
}  // namespace qel::test
