// The batched path an accelerated renderer takes: the same draw list shows
// what the software renderer's cached pictures show, consecutive shapes
// of one texture (or of none) go to the renderer in one call, and text
// drawn from glyph pages makes no texture for a string not seen before.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl_common/Raster.h"

namespace qel::platform {
namespace {

constexpr int kW = 240, kH = 180;

// A software renderer into memory, with a Raster on the path asked for.
struct Canvas {
    // Each step runs only if the one before it succeeded, so a null raster stands for a failure
    // anywhere in the chain, and callers need to test nothing else.
    explicit Canvas(RasterPath path) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        if (renderer) raster = std::make_unique<Raster>(renderer, SDL_PIXELFORMAT_RGBA32, path);
    }
    // Torn down in reverse: the raster goes first because it works through the renderer, and the
    // renderer goes before the surface it draws into.
    ~Canvas() {
        raster.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<Raster> raster;
};

// An 8 by 8 RGBA picture in squares of two pixels: (0, 0) is dark with 30, 120, 200 and (2, 0) is
// light with 240, 120, 20. It is a static because texture keys keep a pointer to it, which must
// outlive every draw list.
const std::vector<std::uint8_t>& checker() {
    static const std::vector<std::uint8_t> px = [] {
        std::vector<std::uint8_t> out;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool dark = (x / 2 + y / 2) % 2 == 0;
                out.insert(out.end(), {static_cast<std::uint8_t>(dark ? 30 : 240), 120,
                                       static_cast<std::uint8_t>(dark ? 200 : 20), 255});
            }
        return out;
    }();
    return px;
}

// The id is all that differs between sheets; the pixels are shared. That lets a test ask for two
// textures without making two pictures.
TextureKey sheet(std::uint64_t id) {
    TextureKey k;
    k.image_id = id;
    k.pixels_version = 1;
    k.pixels_width = k.pixels_height = 8;
    k.pixels = &checker();
    return k;
}

DrawCommand box(float x, float y, float w, float h, Rgba8 colour) {
    DrawCommand c;
    c.kind = DrawKind::Box;
    c.rect = {x, y, w, h};
    c.colour = colour;
    return c;
}

// An upright textured quad (as tiles are) at x, y, the sheet's whole picture.
DrawCommand tile(std::uint64_t id, float x, float y, float side, Rgba8 tint = {255, 255, 255, 255}) {
    DrawCommand c;
    c.kind = DrawKind::Shapes;
    c.texture = sheet(id);
    // The corners run a, b, d, e from top left round to bottom left, and the two triangles a b d
    // and a d e share the diagonal from a to d.
    const DrawVertex a{{x, y}, tint, {0, 0}}, b{{x + side, y}, tint, {1, 0}}, d{{x + side, y + side}, tint, {1, 1}},
        e{{x, y + side}, tint, {0, 1}};
    c.vertices = {a, b, d, a, d, e};
    return c;
}

// An untextured fan of one colour about (x, y), as a shot's glow is drawn.
DrawCommand fan(float x, float y, float r, Rgba8 colour) {
    DrawCommand c;
    c.kind = DrawKind::Shapes;
    // Five corners give four triangles about the centre, twelve vertices in all. The last corner
    // stops at (0.7r, -0.7r) and not back at (r, 0), so the fan stays open by a wedge.
    const Vec2 corners[] = {{r, 0}, {0, r}, {-r, 0}, {0, -r}, {r * 0.7f, -r * 0.7f}};
    for (int i = 0; i < 4; ++i)
        for (Vec2 p : {Vec2{0, 0}, corners[i], corners[i + 1]}) c.vertices.push_back({{x + p.x, y + p.y}, colour, {}});
    return c;
}

// Uses the same sheet as tile(1, ...), which the case of a picture among tiles relies on to share
// a call.
DrawCommand picture(float x, float y, float side, Rgba8 tint) {
    DrawCommand c;
    c.kind = DrawKind::Picture;
    c.texture = sheet(1);
    c.rect = {x, y, side, side};
    c.colour = tint;
    return c;
}

// Fractional places and translucent colours are deliberate inputs: they bring partly covered edges
// and blending into the comparison.
DrawCommand flats() {
    DrawCommand c;
    c.kind = DrawKind::Flat;
    c.flats = {{shapes::Kind::Circle, {120.35f, 40.6f}, {60.0f, 50.0f}, 0.0f, {30, 60, 250, 120}},
               {shapes::Kind::RoundedBox, {150.1f, 110.1f}, {70.0f, 50.0f}, 10.0f, {0, 0, 0, 250}},
               {shapes::Kind::Box, {30.5f, 140.0f}, {150.0f, 30.0f}, 0.0f, {0, 0, 0, 115}}};
    return c;
}

// The six opaque bars lie under the later shapes, so translucent ones blend over two different
// grounds. The first two tiles meet exactly, at 10 + 32 = 42, which would show a gap or an overlap
// at the seam, and the third sits at a fraction of a pixel.
DrawList scene() {
    DrawList list;
    list.width = kW;
    list.height = kH;
    DrawCommand clear;
    clear.kind = DrawKind::Clear;
    clear.colour = {20, 30, 40, 255};
    list.commands.push_back(clear);
    for (int i = 0; i < 6; ++i) list.commands.push_back(box(i * 40.0f, 0.0f, 20.0f, 180.0f, {200, 40, 40, 255}));
    list.commands.push_back(tile(1, 10, 10, 32));
    list.commands.push_back(tile(1, 42, 10, 32, {255, 255, 255, 140}));
    list.commands.push_back(tile(1, 80.5f, 60.25f, 24));
    list.commands.push_back(fan(60.3f, 120.6f, 18.0f, {250, 200, 0, 200}));
    list.commands.push_back(flats());
    list.commands.push_back(picture(180, 20, 40, {255, 128, 255, 200}));
    return list;
}

// Draws the list on a canvas of its own, so the two paths share no cached pictures. A canvas that
// could not be made yields an empty result, which is why callers check the size before indexing.
std::vector<std::uint8_t> pixels(RasterPath path, const DrawList& list, std::size_t* calls = nullptr) {
    Canvas canvas(path);
    EXPECT_TRUE(canvas.raster);
    if (!canvas.raster) return {};
    // Twice: the cached path's second frame draws from the pictures the first one made.
    canvas.raster->draw(list);
    canvas.raster->draw(list);
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    EXPECT_TRUE(canvas.raster->read_opaque_pixels(rgba, w, h));
    // The list was drawn twice and the counter covers both frames, so half of it is the count for
    // one.
    if (calls) *calls = canvas.raster->batched_calls() / 2;
    return rgba;
}

TEST(BatchedRaster, ShowsWhatTheCachedPicturesShow) {
    const DrawList list = scene();
    // ByRenderer leaves the choice to the raster, which takes the cached pictures for a software
    // renderer; Batched forces the other path on the same renderer.
    const std::vector<std::uint8_t> cached = pixels(RasterPath::ByRenderer, list);
    const std::vector<std::uint8_t> batched = pixels(RasterPath::Batched, list);
    ASSERT_EQ(cached.size(), batched.size());
    // Two empty results would agree with each other, so the size is pinned to 240 * 180 * 4 =
    // 172800 channels.
    ASSERT_EQ(cached.size(), static_cast<std::size_t>(kW * kH * 4));
    std::size_t off = 0;
    // A difference of up to 2 levels passes as rounding in the blending.
    for (std::size_t i = 0; i < cached.size(); ++i)
        if (std::abs(int(cached[i]) - int(batched[i])) > 2) ++off;
    // Pictures kept to a quarter pixel may put an edge's pixel otherwise.
    EXPECT_LT(off, cached.size() / 200) << off << " channels differ";
}

TEST(BatchedRaster, ConsecutiveShapesOfATextureShareACall) {
    struct Case {
        const char* what;
        std::vector<DrawCommand> commands;
        std::size_t calls;
    };
    const Rgba8 grey{90, 90, 90, 255};
    // Drawing order has to be kept, so a batch ends when the texture changes: sheets 1, 2, 1 take
    // three calls although two textures are involved. Boxes, fans and flat shapes all have no
    // texture and join up, and a picture joins its neighbours when it comes from their sheet.
    const Case cases[] = {
        {"tiles of one sheet", {tile(1, 0, 0, 16), tile(1, 16, 0, 16), tile(1, 32, 0, 16)}, 1},
        {"boxes, fans and flat shapes", {box(0, 0, 5, 5, grey), fan(30, 30, 8, grey), flats(), box(9, 9, 5, 5, grey)}, 1},
        {"sheets taking turns", {tile(1, 0, 0, 16), tile(2, 16, 0, 16), tile(1, 32, 0, 16)}, 3},
        {"tiles, then boxes, then tiles", {tile(1, 0, 0, 16), box(0, 0, 5, 5, grey), box(9, 9, 5, 5, grey), tile(1, 32, 0, 16)}, 3},
        {"a picture among tiles of its sheet", {tile(1, 0, 0, 16), picture(50, 50, 20, grey), tile(1, 32, 0, 16)}, 1},
    };
    for (const Case& c : cases) {
        DrawList list;
        list.width = kW;
        list.height = kH;
        list.commands = c.commands;
        std::size_t calls = 0;
        pixels(RasterPath::Batched, list, &calls);
        EXPECT_EQ(calls, c.calls) << c.what;
    }
}

DrawCommand line(const std::string& text, float x, float y, float height, Rgba8 colour, int outline_px = 0,
                 float angle = 0.0f) {
    DrawCommand c;
    c.kind = DrawKind::Text;
    c.text = text;
    c.at = {x, y};
    c.line_height = height;
    c.colour = colour;
    c.outline_px = outline_px;
    c.outline = {10, 10, 10, 255};
    c.angle = angle;
    c.pivot = {20.0f, height * 0.5f};
    return c;
}

// Pixels where the line pictures drew ink (away from the background), and how
// many of them the batched glyphs miss by more than a small shift: a pixel up
// or down, two along the line, where the glyphs' kerning is rounded to whole
// pixels and the line picture's shaping keeps fractions.
struct InkCount {
    int ink = 0;
    int missed = 0;
};

// For each ink pixel of the line picture, looks for the closest match in the batched frame within
// the allowed shift and counts a miss if even that is too far off.
InkCount compare_ink(const std::vector<std::uint8_t>& cached, const std::vector<std::uint8_t>& batched, Rgba8 background) {
    // The distance between two pixels is their largest difference in one colour channel; alpha is
    // left out.
    auto apart = [&](std::size_t i, std::size_t j) {
        int d = 0;
        for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(int(cached[i + k]) - int(batched[j + k])));
        return d;
    };
    auto at = [](int x, int y) { return (static_cast<std::size_t>(y) * kW + static_cast<std::size_t>(x)) * 4; };
    InkCount n;
    // The margins equal the reach of the search below, one row and two columns, so neighbour
    // lookups never leave the picture.
    for (int y = 1; y + 1 < kH; ++y)
        for (int x = 2; x + 2 < kW; ++x) {
            const std::size_t i = at(x, y);
            // Faint edge pixels are not counted as ink. Against the ground (40, 60, 90), a pixel
            // of (50, 70, 100) differs by 30 in sum and is skipped, while white differs by 575.
            if (std::abs(int(cached[i]) - background.r) + std::abs(int(cached[i + 1]) - background.g) +
                    std::abs(int(cached[i + 2]) - background.b) < 60)
                continue;
            ++n.ink;
            // Starts at the largest distance there can be, so the first neighbour looked at can
            // only lower it or leave it.
            int nearest = 255;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -2; dx <= 2; ++dx) nearest = std::min(nearest, apart(i, at(x + dx, y + dy)));
            if (nearest > 64) ++n.missed;
        }
    return n;
}

TEST(BatchedRaster, TextShowsWhatTheLinePicturesShow) {
    const Rgba8 background{40, 60, 90, 255};
    struct Case {
        const char* what;
        DrawCommand text;
    };
    // The accented text is spelled as UTF-8 bytes, so it does not depend on the source file's
    // encoding. Its capital É reaches above the plain capitals, where a glyph cut off at the top
    // would lose ink.
    const Case cases[] = {
        {"a HUD line", line("KILLS 3 / 32", 8.3f, 6.0f, 18.0f, {255, 255, 255, 255})},
        {"a large line with kerning", line("$1,250 AVAJ", 10.0f, 40.0f, 30.0f, {250, 210, 40, 255})},
        {"translucent, with accents above the capitals", line("+5 \xC3\x89t\xC3\xA9", 120.0f, 90.0f, 22.0f, {120, 255, 120, 180})},
        {"turned about its pivot", line("TURRET", 30.0f, 120.0f, 20.0f, {255, 255, 255, 255}, 0, 30.0f)},
    };
    for (const Case& c : cases) {
        DrawList list;
        list.width = kW;
        list.height = kH;
        DrawCommand clear;
        clear.kind = DrawKind::Clear;
        clear.colour = background;
        list.commands = {clear, c.text};
        const std::vector<std::uint8_t> cached = pixels(RasterPath::ByRenderer, list);
        const std::vector<std::uint8_t> batched = pixels(RasterPath::Batched, list);
        ASSERT_EQ(cached.size(), static_cast<std::size_t>(kW * kH * 4));
        ASSERT_EQ(batched.size(), cached.size());
        const InkCount n = compare_ink(cached, batched, background);
        // Without a minimum of ink a blank line picture would leave nothing to compare.
        EXPECT_GT(n.ink, 100) << c.what << ": the line picture drew hardly anything";
        // Fewer than one ink pixel in 25 may be missed: with 500 inked, at most 19.
        EXPECT_LT(n.missed, n.ink / 25) << c.what << ": " << n.missed << " of " << n.ink << " ink pixels differ";
    }
}

TEST(BatchedRaster, AnOutlineRingsEveryGlyph) {
    // The ring is drawn around each glyph; the fill lies where the plain line's glyphs lie.
    const Rgba8 background{40, 60, 90, 255};
    DrawList plain, ringed;
    plain.width = ringed.width = kW;
    plain.height = ringed.height = kH;
    DrawCommand clear;
    clear.kind = DrawKind::Clear;
    clear.colour = background;
    plain.commands = {clear, line("$1,250 AVAJ", 10.0f, 40.0f, 30.0f, {250, 210, 40, 255})};
    // The same text, place and colour as the plain line, so the 2 pixel outline is the one
    // difference between the frames.
    ringed.commands = {clear, line("$1,250 AVAJ", 10.0f, 40.0f, 30.0f, {250, 210, 40, 255}, 2)};
    const std::vector<std::uint8_t> fill = pixels(RasterPath::Batched, plain);
    const std::vector<std::uint8_t> ring = pixels(RasterPath::Batched, ringed);
    ASSERT_EQ(fill.size(), ring.size());
    int inked = 0, kept = 0, dark = 0;
    for (std::size_t i = 0; i < fill.size(); i += 4) {
        // Picks nearly solid fill pixels: the fill (250, 210, 40) passes both limits and the
        // ground (40, 60, 90) passes neither, while blended edges mostly fall out.
        const bool glyph = fill[i] > 200 && fill[i + 1] > 170;
        inked += glyph;
        kept += glyph && ring[i] > 200 && ring[i + 1] > 170;
        // The outline colour is 10 in each channel and the ground is at least 40, so under 25 can
        // only be ring.
        dark += ring[i] < 25 && ring[i + 1] < 25 && ring[i + 2] < 25;
    }
    ASSERT_GT(inked, 300);
    // With 1000 inked pixels, more than 900 must still show the fill in the same place, and more
    // than 500 ring pixels must be there.
    EXPECT_GT(kept, inked * 9 / 10) << "the fill moved off the plain line's place";
    EXPECT_GT(dark, inked / 2) << "hardly any ring";
}

TEST(BatchedRaster, NewStringsMakeNoNewTexture) {
    Canvas canvas(RasterPath::Batched);
    ASSERT_TRUE(canvas.raster);
    DrawList list;
    list.width = kW;
    list.height = kH;
    // Builds strings that change with n: frame 1 shows $37 and +1, frame 2 shows $74 and +2.
    auto frame = [&](int n) {
        // A money counter and a popup changing every frame, outlined and not.
        list.commands = {line("$" + std::to_string(n * 37), 10, 10, 20, {255, 255, 255, 255}),
                         line("+" + std::to_string(n % 10), 60, 60, 20, {255, 255, 0, 255}, 2)};
        canvas.raster->draw(list);
    };
    // Two frames warm up the glyph pages for the plain and the outlined text before the count is
    // taken.
    frame(0);
    frame(1);
    const std::size_t made = canvas.raster->text_textures_made();
    EXPECT_GT(made, 0u);
    // These frames bring digits not drawn in the warm-up, such as the 4 in $74, so new glyphs as
    // well as new strings must do without another texture.
    for (int n = 2; n < 60; ++n) frame(n);
    EXPECT_EQ(canvas.raster->text_textures_made(), made);
}

}  // namespace
}  // namespace qel::platform
