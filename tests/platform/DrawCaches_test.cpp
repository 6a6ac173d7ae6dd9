// The software renderer's caches of ready pictures: a fade must not fill
// memory with a picture for each of its frames, and what they copy still
// shows the colours asked for.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <vector>

#include "platform/sdl_common/ShapeCache.h"
#include "platform/sdl_common/SolidFill.h"

namespace qel::platform {
namespace {

// A software renderer drawing into a small surface in a window's format.
class Canvas {
public:
    Canvas(int w, int h)
        : surface_(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888)),
          renderer_(surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr) {}
    ~Canvas() {
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    SDL_Renderer* renderer() const { return renderer_; }
    void clear(Rgba8 c) {
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
        SDL_RenderClear(renderer_);
    }
    Rgba8 at(int x, int y) {
        SDL_RenderFlush(renderer_);
        Uint8 r = 0, g = 0, b = 0;
        const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
        SDL_GetRGB(reinterpret_cast<const Uint32*>(row)[x], surface_->format, &r, &g, &b);
        return {r, g, b, 255};
    }

private:
    SDL_Surface* surface_;
    SDL_Renderer* renderer_;
};

bool near(Rgba8 a, Rgba8 b) { return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2; }

Rgba8 over(Rgba8 under, Rgba8 c) {
    auto mix = [&](int u, int v) { return static_cast<std::uint8_t>((u * (255 - c.a) + v * c.a + 127) / 255); };
    return {mix(under.r, c.r), mix(under.g, c.g), mix(under.b, c.b), 255};
}

TEST(DrawCaches, AFadingBoxKeepsOneTileAndEachFrameItsOwnAlpha) {
    Canvas canvas(64, 16);
    ASSERT_NE(canvas.renderer(), nullptr);
    SolidFill fill(canvas.renderer(), SDL_PIXELFORMAT_RGB888);
    const Rgba8 ground{20, 40, 60, 255};
    canvas.clear(ground);
    std::uint64_t frame = 0;
    for (int a = 5; a < 255; a += 10) ASSERT_TRUE(fill.fill({0, 0, 8, 8}, {200, 100, 50, static_cast<std::uint8_t>(a)}, ++frame));
    EXPECT_EQ(fill.size(), 1u);
    // Two alphas of the one colour side by side in one frame.
    canvas.clear(ground);
    const Rgba8 faint{200, 100, 50, 60}, strong{200, 100, 50, 200};
    ASSERT_TRUE(fill.fill({0, 0, 32, 16}, faint, ++frame));
    ASSERT_TRUE(fill.fill({32, 0, 32, 16}, strong, frame));
    EXPECT_TRUE(near(canvas.at(10, 8), over(ground, faint)));
    EXPECT_TRUE(near(canvas.at(50, 8), over(ground, strong)));
}

TEST(DrawCaches, AFadingShapeKeepsItsPicturesWithinTheBudget) {
    Canvas canvas(64, 64);
    ASSERT_NE(canvas.renderer(), nullptr);
    ShapeCache shapes(canvas.renderer(), SDL_PIXELFORMAT_ARGB8888, nullptr);
    // Each frame's alpha makes a picture of about 1.5 MB.
    const std::size_t picture = 604u * 604u * 4u;
    for (std::uint64_t frame = 1; frame <= 30; ++frame) {
        const FlatShape disc{shapes::Kind::Circle, {-268.1f, -268.1f}, {600, 600}, 0.0f,
                             {255, 255, 255, static_cast<std::uint8_t>(frame * 8)}};
        ASSERT_TRUE(shapes.draw(disc, frame));
        EXPECT_LE(shapes.bytes(), ShapeCache::kMostBytes + picture) << frame;
    }
    EXPECT_LE(shapes.size(), ShapeCache::kMostBytes / picture + 1);
    // What is still drawn is kept, and draws in its colour.
    canvas.clear({0, 0, 0, 255});
    const FlatShape last{shapes::Kind::Circle, {-268.1f, -268.1f}, {600, 600}, 0.0f, {255, 255, 255, 240}};
    ASSERT_TRUE(shapes.draw(last, 31));
    EXPECT_TRUE(near(canvas.at(32, 32), over({0, 0, 0, 255}, last.colour)));
}

}  // namespace
}  // namespace qel::platform
