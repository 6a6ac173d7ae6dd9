/*
 * Plays a rewarded video on the simulated network, renders the paused game to a PNG and checks two
 * of its pixels for the placeholder's colours. The network is initialised and given 0.6 simulated
 * seconds before the video is asked for, and the pause is asserted before anything is drawn.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <filesystem>

#include "engine/services/ads/SimulatedAdFixture.h"
#include "platform/headless/OffscreenCanvas.h"

namespace qel::test {
namespace {

TEST(SimulatedAdNetwork, ThePlaceholderCoversTheScreenWhileTheGameIsPaused) {
    SimFixture f;
    f.sim.set_screen(640, 360);
    f.net->init("key");
    f.seconds(0.6f);
    f.net->show_rewarded_video("Continue_Panel");
    f.sim.step(2);
    ASSERT_TRUE(f.sim.runtime().application_paused());
    const std::string png = (std::filesystem::temp_directory_path() / "qel_ad_overlay.png").string();
    ASSERT_TRUE(qel::platform::render_screenshot(f.sim.runtime(), png, 640, 360));
    SDL_Surface* loaded = IMG_Load(png.c_str());
    ASSERT_NE(loaded, nullptr);
    // Converted so that the bytes lie in the order R, G, B, A whatever format the PNG loaded as.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(s, nullptr);
    auto pixel = [&](int x, int y) {
        const std::uint8_t* p = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    // The backdrop (0.05, 0.05, 0.08) in a corner and the video frame (0.15, 0.2, 0.35) in the middle band.
    const auto corner = pixel(5, 350);
    const auto frame = pixel(150, 255);
    SDL_FreeSurface(s);
    std::filesystem::remove(png);
    // Colours scale by 255: 0.05 gives 12.75, so 13, and 0.35 gives 89.25, so 89.
    EXPECT_NEAR(corner[0], 13, 3);
    EXPECT_NEAR(corner[2], 20, 3);
    EXPECT_NEAR(frame[0], 38, 3);
    EXPECT_NEAR(frame[1], 51, 3);
    EXPECT_NEAR(frame[2], 89, 3);
}

}  // namespace
}  // namespace qel::test
