// Text is drawn at the pixel size it is laid out at, pixel for pixel as the
// font renders it: a line stretched from another size drops rows, and small
// capitals lose strokes ("MAGAZINE" read "MAGAZINF"). An outline rings the
// glyphs in its own colour.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <SDL_ttf.h>

#include "engine/core/paths.h"
#include "platform/headless/OffscreenCanvas.h"
#include "platform/sdl_common/Raster.h"
#include "support/CanvasPixels.h"

namespace qel::platform {
namespace {

constexpr float kLineHeightPerFontPixel = 1.17f;

DrawList one_line(int w, int h, const std::string& text, float line_height, Rgba8 colour, Rgba8 outline = {},
                  int outline_px = 0) {
    DrawList list;
    list.width = w;
    list.height = h;
    DrawCommand clear;
    clear.kind = DrawKind::Clear;
    clear.colour = {0, 0, 0, 255};
    list.commands.push_back(clear);
    DrawCommand line;
    line.kind = DrawKind::Text;
    line.text = text;
    line.at = {10.3f, 10.6f};
    line.line_height = line_height;
    line.colour = colour;
    line.outline = outline;
    line.outline_px = outline_px;
    list.commands.push_back(line);
    return list;
}

// Per row, the summed brightness of the picture's red channel.
std::vector<long> row_ink(const Picture& p) {
    std::vector<long> rows;
    for (int y = 0; y < p.height; ++y) {
        long sum = 0;
        for (int x = 0; x < p.width; ++x) sum += p.at(x, y).r;
        if (sum > 0) rows.push_back(sum);
    }
    return rows;
}

std::vector<long> row_ink(SDL_Surface* s) {
    std::vector<long> rows;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        long sum = 0;
        const auto* row = static_cast<const std::uint32_t*>(s->pixels) + y * (s->pitch / 4);
        for (int x = 0; x < s->w; ++x) {
            Uint8 r, g, b, a;
            SDL_GetRGBA(row[x], s->format, &r, &g, &b, &a);
            sum += r * a / 255;
        }
        if (sum > 0) rows.push_back(sum);
    }
    SDL_UnlockSurface(s);
    return rows;
}

std::string font_path() {
    const std::string bundled = paths::asset_path("fonts/DejaVuSans.ttf");
    return std::filesystem::exists(bundled) ? bundled : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

TEST(TextRaster, SmallTextIsDrawnRowForRowAsTheFontRendersIt) {
    OffscreenCanvas canvas(320, 80);
    ASSERT_TRUE(canvas.valid());
    ASSERT_TRUE(TTF_WasInit());
    const std::string path = (std::filesystem::temp_directory_path() / "qel_text_raster.png").string();
    // Line heights as an 800 x 480 HUD lays them out, between whole font sizes.
    for (float line_height : {13.65f, 14.9f, 16.38f, 18.2f, 22.9f, 30.1f}) {
        ASSERT_TRUE(canvas.shoot(one_line(320, 80, "MAGAZINE", line_height, {255, 255, 255, 255}), path));
        const auto drawn = read_picture(path);
        ASSERT_TRUE(drawn.has_value());
        const int pixels = static_cast<int>(std::lround(line_height / kLineHeightPerFontPixel));
        TTF_Font* font = TTF_OpenFont(font_path().c_str(), pixels);
        ASSERT_NE(font, nullptr);
        TTF_SetFontHinting(font, TTF_HINTING_NORMAL);
        SDL_Surface* reference = TTF_RenderUTF8_Blended(font, "MAGAZINE", SDL_Color{255, 255, 255, 255});
        ASSERT_NE(reference, nullptr);
        const std::vector<long> want = row_ink(reference);
        const std::vector<long> got = row_ink(*drawn);
        SDL_FreeSurface(reference);
        TTF_CloseFont(font);
        ASSERT_EQ(got.size(), want.size()) << "line " << line_height << " px: the font's " << want.size()
                                           << " rows of ink drawn as " << got.size();
        // Row for row the same ink, but for the rounding of the blend onto the ground.
        for (std::size_t y = 0; y < want.size(); ++y)
            EXPECT_NEAR(got[y], want[y], want[y] / 100 + 2) << "line " << line_height << " px, row " << y;
    }
    std::filesystem::remove(path);
}

TEST(TextRaster, AnOutlineRingsTheGlyphsInItsColour) {
    OffscreenCanvas canvas(200, 60);
    ASSERT_TRUE(canvas.valid());
    const std::string path = (std::filesystem::temp_directory_path() / "qel_text_outline.png").string();
    ASSERT_TRUE(canvas.shoot(one_line(200, 60, "HP", 40.0f, {255, 255, 255, 255}, {0, 0, 255, 255}, 2), path));
    const auto p = read_picture(path);
    ASSERT_TRUE(p.has_value());
    std::filesystem::remove(path);
    // Along the middle row, every run of white is bordered by blue, never straight by the black ground.
    int white_runs = 0;
    for (int y = 18; y < 40; y += 5) {
        for (int x = 1; x < p->width - 1; ++x) {
            const auto c = p->at(x, y);
            const bool white = c.r > 200 && c.g > 200 && c.b > 200;
            if (!white) continue;
            const auto left = p->at(x - 1, y);
            if (!(left.r > 200 && left.g > 200)) {
                ++white_runs;
                EXPECT_GT(left.b, 100) << "at " << x << "," << y << ": white starts on the ground";
            }
        }
    }
    EXPECT_GT(white_runs, 2);
}

// Translucent and tinted lines, with and without an outline, show the opaque
// white line's ink scaled by their colour and alpha, pixel for pixel.
TEST(TextRaster, ALinesColourAndAlphaScaleItsInk) {
    struct Case {
        Rgba8 colour;
        int outline_px;
    };
    const Case cases[] = {{{255, 255, 255, 153}, 0}, {{255, 128, 0, 255}, 0}, {{40, 255, 255, 90}, 0}, {{255, 255, 255, 120}, 2}};
    OffscreenCanvas canvas(200, 60);
    ASSERT_TRUE(canvas.valid());
    auto pixels = [&](const DrawList& list) { return test::drawn_pixels(canvas, list); };
    for (const Case& c : cases) {
        const Rgba8 ring{0, 0, 0, c.outline_px ? static_cast<std::uint8_t>(255) : static_cast<std::uint8_t>(0)};
        const std::vector<std::uint8_t> white = pixels(one_line(200, 60, "AMMO", 30.0f, {255, 255, 255, 255}, ring, c.outline_px));
        const std::vector<std::uint8_t> shown = pixels(one_line(200, 60, "AMMO", 30.0f, c.colour, ring, c.outline_px));
        ASSERT_EQ(white.size(), shown.size());
        long ink = 0;
        int off = 0;
        for (std::size_t i = 0; i < white.size(); i += 4) {
            ink += white[i];
            const std::uint8_t channel[3] = {c.colour.r, c.colour.g, c.colour.b};
            for (int k = 0; k < 3; ++k) {
                const float want = white[i + k] * (channel[k] / 255.0f) * (c.colour.a / 255.0f);
                if (std::fabs(shown[i + k] - want) > 3.0f) ++off;
            }
        }
        EXPECT_GT(ink, 0);
        EXPECT_EQ(off, 0) << int(c.colour.r) << "," << int(c.colour.g) << "," << int(c.colour.b) << "," << int(c.colour.a);
    }
}

}  // namespace
}  // namespace qel::platform
