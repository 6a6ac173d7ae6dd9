// A dim over the whole screen folded into the colours under it: the frame
// must look as if the dim had been blended over it, and frames it cannot
// stand for are left as they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/headless/OffscreenCanvas.h"
#include "platform/sdl_common/DimFold.h"
#include "platform/sdl_common/Raster.h"
#include "support/CanvasPixels.h"

namespace qel::platform {
namespace {

constexpr int kW = 120;
constexpr int kH = 90;

DrawCommand clear_of(Rgba8 colour) {
    DrawCommand c;
    c.kind = DrawKind::Clear;
    c.colour = colour;
    return c;
}

DrawCommand box(ScreenRect rect, Rgba8 colour) {
    DrawCommand c;
    c.kind = DrawKind::Box;
    c.rect = rect;
    c.colour = colour;
    return c;
}

DrawCommand flat(shapes::Kind kind, Vec2 at, Vec2 size, Rgba8 colour) {
    DrawCommand c;
    c.kind = DrawKind::Flat;
    c.flats.push_back({kind, at, size, 6.0f, colour});
    return c;
}

const Rgba8 kDim{0, 0, 0, 153};

// A ground of flat colours, some translucent, and a line of text.
DrawList ground() {
    DrawList list;
    list.width = kW;
    list.height = kH;
    list.commands.push_back(clear_of({20, 120, 220, 255}));
    list.commands.push_back(box({10, 10, 50, 30}, {250, 250, 250, 255}));
    list.commands.push_back(flat(shapes::Kind::Circle, {40.3f, 20.1f}, {60, 50}, {240, 40, 40, 255}));
    list.commands.push_back(flat(shapes::Kind::RoundedBox, {5.1f, 50.2f}, {100, 30}, {255, 255, 0, 120}));
    DrawCommand text;
    text.kind = DrawKind::Text;
    text.text = "DIM";
    text.at = {70, 60};
    text.line_height = 20;
    text.colour = {255, 255, 255, 255};
    list.commands.push_back(text);
    return list;
}

TEST(DimFold, FoldsOnlyAWholeScreenDimOverFlatColours) {
    DrawCommand picture;
    picture.kind = DrawKind::Picture;
    picture.texture.file = file_id("textures/player.png");
    picture.rect = {0, 0, 10, 10};
    DrawCommand textured;
    textured.kind = DrawKind::Shapes;
    textured.texture.file = file_id("textures/player.png");
    struct Case {
        const char* what;
        std::vector<DrawCommand> commands;
        bool folds;
    };
    const Case cases[] = {
        {"a dim box", {clear_of({9, 9, 9, 255}), box({-1, -1, kW + 2, kH + 2}, kDim)}, true},
        {"a dim flat box", {clear_of({9, 9, 9, 255}), flat(shapes::Kind::Box, {0, 0}, {kW, kH}, kDim)}, true},
        {"short of the edge", {clear_of({9, 9, 9, 255}), box({1, 0, kW, kH}, kDim)}, false},
        {"not black", {clear_of({9, 9, 9, 255}), box({0, 0, kW, kH}, {0, 0, 40, 153})}, false},
        {"opaque", {clear_of({9, 9, 9, 255}), box({0, 0, kW, kH}, {0, 0, 0, 255})}, false},
        {"a round dim", {clear_of({9, 9, 9, 255}), flat(shapes::Kind::RoundedBox, {0, 0}, {kW, kH}, kDim)}, false},
        {"a picture under it", {clear_of({9, 9, 9, 255}), picture, box({0, 0, kW, kH}, kDim)}, false},
        {"a textured shape under it", {clear_of({9, 9, 9, 255}), textured, box({0, 0, kW, kH}, kDim)}, false},
        {"no clear under it", {box({0, 0, 5, 5}, {9, 9, 9, 255}), box({0, 0, kW, kH}, kDim)}, false},
        {"a picture above it", {clear_of({9, 9, 9, 255}), box({0, 0, kW, kH}, kDim), picture}, true},
    };
    for (const Case& c : cases) {
        DrawList frame;
        frame.commands = c.commands;
        DrawList out;
        EXPECT_EQ(fold_dim(frame, kW, kH, out), c.folds) << c.what;
        if (!c.folds) {
            EXPECT_TRUE(out.commands.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(out.commands.size(), frame.commands.size() - 1) << c.what;
        // The clear darkened to 40 % (255 - 153 = 102 of 255), its alpha kept; what lies above the dim as it was.
        EXPECT_EQ(out.commands[0].colour, (Rgba8{4, 4, 4, 255})) << c.what;
        for (std::size_t i = 2; i < frame.commands.size(); ++i)
            EXPECT_EQ(out.commands[i - 1].kind, frame.commands[i].kind) << c.what;
    }
}

TEST(DimFold, TheFoldedFrameLooksLikeTheDimBlendedOverIt) {
    const DrawList under = ground();
    DrawList dimmed = under;
    dimmed.commands.push_back(box({0, 0, kW, kH}, kDim));
    DrawCommand above = flat(shapes::Kind::RoundedBox, {30, 30}, {60, 30}, {60, 60, 70, 245});
    dimmed.commands.push_back(above);
    DrawList unused;
    ASSERT_TRUE(fold_dim(dimmed, kW, kH, unused));

    // The same canvas for both, so text and pictures come from one cache as in a game.
    OffscreenCanvas canvas(kW, kH);
    ASSERT_TRUE(canvas.valid());
    auto pixels = [&](const DrawList& list) { return test::drawn_pixels(canvas, list); };
    const std::vector<std::uint8_t> plain = pixels(under);
    // The dim blended by hand over the ground, then the panel drawn over that.
    std::vector<std::uint8_t> expected = plain;
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (i % 4 != 3) expected[i] = static_cast<std::uint8_t>((plain[i] * (255 - kDim.a) + 127) / 255);
    const std::vector<std::uint8_t> shown = pixels(dimmed);
    ASSERT_EQ(shown.size(), expected.size());
    const float a = above.flats[0].colour.a / 255.0f;
    int off = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // Inside the panel's middle its colour lies over the dimmed ground; elsewhere the dimmed ground shows.
            const bool panel = x >= 36 && x < 84 && y >= 36 && y < 54;
            for (int k = 0; k < 3; ++k) {
                const std::size_t i = (static_cast<std::size_t>(y) * kW + static_cast<std::size_t>(x)) * 4 + k;
                const Rgba8 pc = above.flats[0].colour;
                const int channel = k == 0 ? pc.r : (k == 1 ? pc.g : pc.b);
                const float want = panel ? expected[i] * (1 - a) + channel * a : expected[i];
                const bool edge = !panel && x >= 29 && x < 91 && y >= 29 && y < 61;
                if (!edge && std::abs(int(shown[i]) - int(want + 0.5f)) > 3) ++off;
            }
        }
    EXPECT_EQ(off, 0);
}

}  // namespace
}  // namespace qel::platform
