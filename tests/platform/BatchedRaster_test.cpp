// The batched path an accelerated renderer takes: the same draw list shows
// what the software renderer's cached pictures show, and consecutive shapes
// of one texture (or of none) go to the renderer in one call.
#include <gtest/gtest.h>

#include <SDL.h>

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
    explicit Canvas(RasterPath path) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        if (renderer) raster = std::make_unique<Raster>(renderer, SDL_PIXELFORMAT_RGBA32, path);
    }
    ~Canvas() {
        raster.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<Raster> raster;
};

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
    const DrawVertex a{{x, y}, tint, {0, 0}}, b{{x + side, y}, tint, {1, 0}}, d{{x + side, y + side}, tint, {1, 1}},
        e{{x, y + side}, tint, {0, 1}};
    c.vertices = {a, b, d, a, d, e};
    return c;
}

// An untextured fan of one colour about (x, y), as a shot's glow is drawn.
DrawCommand fan(float x, float y, float r, Rgba8 colour) {
    DrawCommand c;
    c.kind = DrawKind::Shapes;
    const Vec2 corners[] = {{r, 0}, {0, r}, {-r, 0}, {0, -r}, {r * 0.7f, -r * 0.7f}};
    for (int i = 0; i < 4; ++i)
        for (Vec2 p : {Vec2{0, 0}, corners[i], corners[i + 1]}) c.vertices.push_back({{x + p.x, y + p.y}, colour, {}});
    return c;
}

DrawCommand picture(float x, float y, float side, Rgba8 tint) {
    DrawCommand c;
    c.kind = DrawKind::Picture;
    c.texture = sheet(1);
    c.rect = {x, y, side, side};
    c.colour = tint;
    return c;
}

DrawCommand flats() {
    DrawCommand c;
    c.kind = DrawKind::Flat;
    c.flats = {{shapes::Kind::Circle, {120.35f, 40.6f}, {60.0f, 50.0f}, 0.0f, {30, 60, 250, 120}},
               {shapes::Kind::RoundedBox, {150.1f, 110.1f}, {70.0f, 50.0f}, 10.0f, {0, 0, 0, 250}},
               {shapes::Kind::Box, {30.5f, 140.0f}, {150.0f, 30.0f}, 0.0f, {0, 0, 0, 115}}};
    return c;
}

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
    if (calls) *calls = canvas.raster->batched_calls() / 2;
    return rgba;
}

TEST(BatchedRaster, ShowsWhatTheCachedPicturesShow) {
    const DrawList list = scene();
    const std::vector<std::uint8_t> cached = pixels(RasterPath::ByRenderer, list);
    const std::vector<std::uint8_t> batched = pixels(RasterPath::Batched, list);
    ASSERT_EQ(cached.size(), batched.size());
    ASSERT_EQ(cached.size(), static_cast<std::size_t>(kW * kH * 4));
    std::size_t off = 0;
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

}  // namespace
}  // namespace qel::platform
