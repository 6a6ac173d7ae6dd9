// Flat shapes as the rasteriser draws them: from ready pictures, their
// covered middles filled, and translucent boxes copied from tiles. Each must
// show what drawing the shape's triangles or a blended fill shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/presentation/ShapeOutline.h"
#include "platform/headless/OffscreenCanvas.h"
#include "platform/sdl_common/Raster.h"
#include "platform/sdl_common/ShapeCache.h"
#include "support/CanvasPixels.h"

namespace qel::platform {
namespace {

constexpr std::uint32_t kIn = 1;

// Rows of '#' (covered) and '.' (not), as the runs of their covered pixels.
std::vector<Run> runs(const std::vector<std::string>& rows) {
    std::vector<Run> out;
    for (const std::string& r : rows) {
        std::vector<std::uint32_t> px;
        for (char ch : r) px.push_back(ch == '#' ? kIn : 0);
        out.push_back(covered_run(px.data(), static_cast<int>(px.size()), kIn));
    }
    return out;
}

TEST(FlatShapes, TheFilledMiddleIsTheLargestWhollyCoveredRectangle) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        SDL_Rect expected;
    };
    const Case cases[] = {
        {"all covered", {"####", "####", "####"}, {0, 0, 4, 3}},
        {"nothing covered", {"....", "...."}, {0, 0, 0, 0}},
        {"a disc", {"..##..", ".####.", "######", "######", ".####.", "..##.."}, {1, 1, 4, 4}},
        {"a tall middle beats a wide band", {".##.", ".##.", "####", ".##.", ".##."}, {1, 0, 2, 5}},
        {"only a row's first run counts", {"##.##", "##.##", "##.##"}, {0, 0, 2, 3}},
        {"a hole splits it", {"###", "#.#", "###", "###"}, {0, 2, 3, 2}},
    };
    for (const Case& c : cases) {
        const SDL_Rect r = largest_rectangle(runs(c.rows));
        EXPECT_EQ(r.w * r.h, c.expected.w * c.expected.h) << c.what;
        if (c.expected.w == 0) continue;
        EXPECT_EQ(r.x, c.expected.x) << c.what;
        EXPECT_EQ(r.y, c.expected.y) << c.what;
        EXPECT_EQ(r.w, c.expected.w) << c.what;
        EXPECT_EQ(r.h, c.expected.h) << c.what;
    }
}

// Opaque stripes of several colours, so blending over a varied ground shows.
void ground(DrawList& list) {
    DrawCommand clear;
    clear.kind = DrawKind::Clear;
    clear.colour = {20, 30, 40, 255};
    list.commands.push_back(clear);
    const Rgba8 stripes[] = {{200, 40, 40, 255}, {40, 200, 90, 255}, {250, 250, 250, 255}};
    for (int i = 0; i < 6; ++i) {
        DrawCommand box;
        box.kind = DrawKind::Box;
        box.colour = stripes[i % 3];
        box.rect = {static_cast<float>(i * 40), 0.0f, 20.0f, 180.0f};
        list.commands.push_back(box);
    }
}

// The shape's outline as a fan of triangles from its centroid, as the world's other shapes are drawn.
DrawCommand triangles(const FlatShape& f) {
    DrawCommand c;
    c.kind = DrawKind::Shapes;
    const Vec2 mid = f.at + f.size * 0.5f;
    if (f.kind == shapes::Kind::Box) {
        const Vec2 a = f.at, b{f.at.x + f.size.x, f.at.y}, d = f.at + f.size, e{f.at.x, f.at.y + f.size.y};
        for (Vec2 p : {a, b, d, a, d, e}) c.vertices.push_back({p, f.colour, {}});
        return c;
    }
    std::vector<Vec2> pts = shapes::outline(f.kind, f.size, f.corner_radius, {});
    for (Vec2& p : pts) p = mid + Vec2{p.x, -p.y};
    const Vec2 centre = shapes::centroid(pts);
    for (std::size_t i = 0; i < pts.size(); ++i)
        for (Vec2 p : {centre, pts[i], pts[(i + 1) % pts.size()]}) c.vertices.push_back({p, f.colour, {}});
    return c;
}

std::vector<std::uint8_t> drawn(const DrawList& list) {
    OffscreenCanvas canvas(list.width, list.height);
    EXPECT_TRUE(canvas.valid());
    if (!canvas.valid()) return {};
    // Twice: the second frame draws from the pictures the first one made.
    canvas.raster()->draw(list);
    return test::drawn_pixels(canvas, list);
}

TEST(FlatShapes, ShowWhatTheirTrianglesShow) {
    // Centres a tenth of a pixel past a quarter, so rounding cannot put a shape in another quarter.
    const FlatShape shown[] = {
        {shapes::Kind::RoundedBox, {10.1f, 20.1f}, {200.0f, 130.0f}, 24.0f, {255, 255, 255, 18}},
        {shapes::Kind::Circle, {120.35f, 40.6f}, {110.0f, 90.0f}, 0.0f, {30, 60, 250, 120}},
        {shapes::Kind::Circle, {-39.9f, 100.1f}, {100.0f, 100.0f}, 0.0f, {250, 200, 0, 255}},
        {shapes::Kind::Circle, {200.1f, 10.1f}, {14.0f, 14.0f}, 0.0f, {250, 0, 200, 200}},
        {shapes::Kind::RoundedBox, {150.1f, 120.1f}, {90.0f, 80.0f}, 10.0f, {0, 0, 0, 250}},
        {shapes::Kind::Box, {30.5f, 140.0f}, {150.0f, 30.0f}, 0.0f, {0, 0, 0, 115}},
        // Too wide for a picture of its own.
        {shapes::Kind::Circle, {-1100.1f, 60.1f}, {2400.0f, 60.0f}, 0.0f, {90, 90, 200, 200}},
    };
    DrawList flat, geometry;
    flat.width = geometry.width = 240;
    flat.height = geometry.height = 180;
    ground(flat);
    ground(geometry);
    DrawCommand shapes;
    shapes.kind = DrawKind::Flat;
    for (const FlatShape& f : shown) {
        shapes.flats.push_back(f);
        geometry.commands.push_back(triangles(f));
    }
    flat.commands.push_back(shapes);
    const std::vector<std::uint8_t> a = drawn(flat), b = drawn(geometry);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    int most = 0;
    std::size_t off = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const int d = std::abs(int(a[i]) - int(b[i]));
        most = std::max(most, d);
        if (d > 2) ++off;
    }
    // Blending by one alpha rounds a level or so otherwise than blending by each pixel's.
    EXPECT_EQ(off, 0u) << "largest difference " << most;
}

// Wide and narrow, opaque and translucent, partly off the screen: each covers
// the whole pixels from where its rectangle starts, in its colour over the ground.
TEST(FlatShapes, BoxesCoverTheirPixelsInTheirColour) {
    struct Case {
        ScreenRect rect;
        Rgba8 colour;
        int x0, y0, x1, y1;  // the pixels covered, ends excluded
    };
    const Case cases[] = {
        {{10.7f, 5.2f, 30.6f, 20.9f}, {92, 97, 112, 255}, 10, 5, 40, 25},
        {{60.0f, 2.0f, 7.0f, 170.0f}, {250, 10, 60, 255}, 60, 2, 67, 172},
        {{-30.5f, 100.0f, 90.0f, 30.0f}, {0, 0, 0, 115}, 0, 100, 60, 130},
        {{100.0f, 40.0f, 130.0f, 120.0f}, {255, 255, 255, 18}, 100, 40, 230, 160},
        {{200.0f, 170.0f, 80.0f, 30.0f}, {10, 200, 30, 255}, 200, 170, 240, 180},
    };
    const Rgba8 ground{20, 30, 40, 255};
    for (const Case& c : cases) {
        DrawList list;
        list.width = 240;
        list.height = 180;
        DrawCommand clear;
        clear.kind = DrawKind::Clear;
        clear.colour = ground;
        DrawCommand box;
        box.kind = DrawKind::Box;
        box.rect = c.rect;
        box.colour = c.colour;
        list.commands = {clear, box};
        const std::vector<std::uint8_t> px = drawn(list);
        ASSERT_EQ(px.size(), 240u * 180u * 4u);
        const float a = c.colour.a / 255.0f;
        const std::uint8_t want[3] = {static_cast<std::uint8_t>(std::lround(ground.r * (1 - a) + c.colour.r * a)),
                                      static_cast<std::uint8_t>(std::lround(ground.g * (1 - a) + c.colour.g * a)),
                                      static_cast<std::uint8_t>(std::lround(ground.b * (1 - a) + c.colour.b * a))};
        const std::uint8_t none[3] = {ground.r, ground.g, ground.b};
        int wrong = 0;
        for (int y = 0; y < 180; ++y)
            for (int x = 0; x < 240; ++x) {
                const bool in = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
                const std::uint8_t* p = &px[(static_cast<std::size_t>(y) * 240 + static_cast<std::size_t>(x)) * 4];
                for (int k = 0; k < 3; ++k)
                    if (std::abs(int(p[k]) - int(in ? want[k] : none[k])) > 2) ++wrong;
            }
        EXPECT_EQ(wrong, 0) << c.rect.x << "," << c.rect.y << " " << c.rect.w << "x" << c.rect.h;
    }
}

}  // namespace
}  // namespace qel::platform
