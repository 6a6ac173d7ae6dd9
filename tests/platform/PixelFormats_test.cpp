// Pictures made in the target's own channel order: a frame drawn into a
// window's XRGB framebuffer shows what the same frame drawn in RGBA shows.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/presentation/DrawListBuilder.h"
#include "platform/headless/OffscreenCanvas.h"
#include "platform/sdl_common/PixelFormats.h"
#include "platform/sdl_common/Raster.h"
#include "support/sim.h"

namespace qel::platform {
namespace {

struct FormatCase {
    std::uint32_t target;
    std::uint32_t with_alpha;
    std::uint32_t opaque;
};

TEST(PixelFormats, KeepTheTargetsChannelOrder) {
    const FormatCase cases[] = {
        {SDL_PIXELFORMAT_XRGB8888, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_XRGB8888},
        {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_XRGB8888},
        {SDL_PIXELFORMAT_XBGR8888, SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_XBGR8888},
        {SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_XBGR8888},
        {SDL_PIXELFORMAT_RGBX8888, SDL_PIXELFORMAT_RGBA8888, SDL_PIXELFORMAT_RGBX8888},
        {SDL_PIXELFORMAT_BGRA8888, SDL_PIXELFORMAT_BGRA8888, SDL_PIXELFORMAT_BGRX8888},
        // Nothing known, or nothing of 8-bit channels in 32 bits: RGBA pictures, as before.
        {SDL_PIXELFORMAT_UNKNOWN, SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_XBGR8888},
        {SDL_PIXELFORMAT_RGB565, SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_XBGR8888},
        {SDL_PIXELFORMAT_RGB24, SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_XBGR8888},
        {SDL_PIXELFORMAT_YV12, SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_XBGR8888},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(SDL_GetPixelFormatName(c.target));
        EXPECT_STREQ(SDL_GetPixelFormatName(alpha_format_for(c.target)), SDL_GetPixelFormatName(c.with_alpha));
        EXPECT_STREQ(SDL_GetPixelFormatName(opaque_format_for(c.target)), SDL_GetPixelFormatName(c.opaque));
    }
}

// The most any channel of any pixel differs between the two frames.
int most_difference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    if (a.size() != b.size()) return 256;
    int most = 0;
    for (std::size_t i = 0; i < a.size(); ++i) most = std::max(most, std::abs(int(a[i]) - int(b[i])));
    return most;
}

class WindowFormat : public ::testing::TestWithParam<const char*> {};

// Blends in another channel order may round a level apart; a swapped channel
// or a picture drawn in the wrong format is far more.
TEST_P(WindowFormat, DrawsWhatRgbaDraws) {
    constexpr int kW = 480, kH = 270;
    test::Sim sim;
    sim.set_screen(kW, kH);
    sim.load_scene(GetParam());
    sim.step(30);
    OffscreenCanvas rgba(kW, kH);
    OffscreenCanvas window(kW, kH, SDL_PIXELFORMAT_XRGB8888);
    ASSERT_TRUE(rgba.valid());
    ASSERT_TRUE(window.valid());
    std::vector<std::uint8_t> seen[2];
    OffscreenCanvas* canvases[2] = {&rgba, &window};
    for (int i = 0; i < 2; ++i) {
        const DrawList frame = build_draw_list(sim.runtime(), *canvases[i]->raster(), kW, kH);
        // Twice: the second frame copies the pictures the first one made.
        canvases[i]->raster()->draw(frame);
        canvases[i]->raster()->draw(frame);
        int w = 0, h = 0;
        ASSERT_TRUE(canvases[i]->raster()->read_opaque_pixels(seen[i], w, h));
    }
    EXPECT_LE(most_difference(seen[0], seen[1]), 2);
}

INSTANTIATE_TEST_SUITE_P(Scenes, WindowFormat, ::testing::Values("MainMenu", "Level10", "Chase"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace qel::platform
