/*
 * Runs a GIF player in a simulated scene against a local HTTP server and looks at the pixels it
 * puts into the raw image on the same entity. Each test gives the server an answer, starts a load
 * and steps frames until the load or the playback has got where it should. A load ends with done
 * set whether it worked or not, so tests wait for done first and look at ok and error after that.
 */
#include "engine/services/gif/GifPlayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/entity.h"
#include "engine/presentation/ui/RawImage.h"
#include "services/TestHttpServer.h"
#include "services/TestImages.h"
#include "support/sim.h"

namespace {

// The server is declared after the simulation, so it is destroyed first.
struct PlayerFixture {
    qel::test::Sim sim;
    qel::test::TestHttpServer server;
    PlayerFixture() {
        server.start();
        sim.load_json(R"({"name": "GifFixture", "entities": [
            {"name": "Shown", "components": [{"type": "RawImage"}, {"type": "GifPlayer", "loop": true}]}]})");
        sim.step();
    }
    // Looked up afresh on each call and not checked for null, so the entity must stay in the scene
    // while a test uses it.
    qel::GifPlayer& player() { return *sim.get("Shown").get_component<qel::GifPlayer>(); }
    qel::RawImage& raw() { return *sim.get("Shown").get_component<qel::RawImage>(); }
    // Steps frames until the condition holds or ten seconds of real time have passed. A condition
    // that already holds costs no frame, and the last look after the loop catches one that came
    // true in the final step. The short sleep gives the server time to answer.
    bool until(const std::function<bool()>& condition) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition() && std::chrono::steady_clock::now() < end) {
            sim.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return condition();
    }
};

}  // namespace

TEST(GifPlayer, LoadsPlaysLoopsAndClearsCompletely) {
    PlayerFixture f;
    // Two frames of 0.1 s: red, then green.
    f.server.answer("/a.gif", 200, qel::test::make_gif(2, 2, {{0, 10}, {1, 10}}), "image/gif");
    EXPECT_EQ(qel::GifPlayer::instance.get(), &f.player());
    auto load = f.player().load_from_address(f.server.url("/a.gif"), true);
    ASSERT_TRUE(f.until([&] { return load->done; }));
    EXPECT_TRUE(load->ok) << load->error;
    EXPECT_EQ(f.player().frame_count(), 2u);
    EXPECT_EQ(f.player().state(), qel::GifPlayer::State::Playing);
    // Bytes 0 and 1 are red and green of the first pixel, so one byte is enough to tell which
    // frame is showing.
    EXPECT_EQ(f.raw().pixels()[0], 255);  // red first
    ASSERT_TRUE(f.until([&] { return f.raw().pixels()[1] == 255; }));  // then green
    ASSERT_TRUE(f.until([&] { return f.raw().pixels()[0] == 255; }));  // and round again

    // Disabled, it stands still.
    f.player().set_enabled(false);
    const std::size_t frame = f.player().current_frame();
    f.sim.step(30);
    EXPECT_EQ(f.player().current_frame(), frame);

    f.player().clear_completely();
    EXPECT_EQ(f.player().frame_count(), 0u);
    EXPECT_EQ(f.player().state(), qel::GifPlayer::State::Idle);
    EXPECT_EQ(f.player().raw_image(), nullptr);
    EXPECT_FALSE(f.raw().has_pixels());
    // A later picture in the raw image is not drawn over.
    f.player().set_enabled(true);
    f.raw().set_pixels(1, 1, {1, 2, 3, 4});
    f.sim.step(30);
    EXPECT_EQ(f.raw().pixels()[0], 1);
}

TEST(GifPlayer, FailedLoadsEndWithAReason) {
    PlayerFixture f;
    f.server.answer("/missing.gif", 404, "no", "text/plain");
    // Comes with status 200, so the fetch succeeds and it is the decoding that must fail.
    f.server.answer("/notgif", 200, "plain text", "text/plain");
    // Both loads use the same player, so the second also shows that a failed load does not block
    // the next.
    for (const char* path : {"/missing.gif", "/notgif"}) {
        SCOPED_TRACE(path);
        auto load = f.player().load_from_address(f.server.url(path), true);
        ASSERT_TRUE(f.until([&] { return load->done; }));
        EXPECT_FALSE(load->ok);
        EXPECT_FALSE(load->error.empty());
        EXPECT_EQ(f.player().state(), qel::GifPlayer::State::Idle);
        EXPECT_FALSE(f.raw().has_pixels());
    }
}

TEST(GifPlayer, ClearingCutsARunningLoadShort) {
    PlayerFixture f;
    f.server.answer_slowly("/slow.gif", 2.0, 200, qel::test::make_gif(2, 2, {{0, 10}}), "image/gif");
    auto load = f.player().load_from_address(f.server.url("/slow.gif"), true);
    f.sim.step(3);
    EXPECT_FALSE(load->done);
    f.player().clear_completely();
    // No frame is stepped in between, so clearing must finish the load itself; code waiting for
    // done would otherwise hang on.
    EXPECT_TRUE(load->done);
    EXPECT_FALSE(load->ok);
}

// A long animation is decoded frame by frame as it plays: more frames than
// fit in memory at once, each drawn on what the one before left.
TEST(GifPlayer, ALongAnimationPlaysFrameByFrame) {
    PlayerFixture f;
    using S = qel::test::GifFrameSpec;
    // A red 512 x 512 canvas, then 199 frames of 0.02 s each painting one more
    // green cell of a 16-pixel grid along the top rows.
    std::vector<S> frames{S{0, 2, DISPOSE_DO_NOT}};
    // 32 cells of 16 pixels fill a row of 512. The last one, i = 198, falls in column 6 of row 6,
    // at (96,96). Nothing is disposed of, so the cells add up.
    for (int i = 0; i < 199; ++i) frames.push_back(S{1, 2, DISPOSE_DO_NOT, -1, (i % 32) * 16, (i / 32) * 16, 16, 16});
    f.server.answer("/long.gif", 200, qel::test::make_gif(512, 512, frames), "image/gif");
    // The scene turns looping on. Without it the player comes to rest in Ready on its last frame,
    // index 199.
    f.player().loop = false;
    auto load = f.player().load_from_address(f.server.url("/long.gif"), true);
    ASSERT_TRUE(f.until([&] { return load->done; }));
    ASSERT_TRUE(load->ok) << load->error;
    EXPECT_EQ(f.player().frame_count(), 200u);
    ASSERT_TRUE(f.until([&] { return f.player().state() == qel::GifPlayer::State::Ready; }));
    EXPECT_EQ(f.player().current_frame(), 199u);
    // Four bytes to a pixel and 512 pixels to a row; the 1 picks the green byte. The red
    // background has none.
    auto green = [&](int x, int y) { return f.raw().pixels()[(static_cast<std::size_t>(y) * 512 + x) * 4 + 1] == 255; };
    EXPECT_TRUE(green(0, 0)) << "the first cell stays under the later ones";
    EXPECT_TRUE(green(6 * 16 + 8, 8 + 6 * 16)) << "the last cell, frame 199";
    EXPECT_FALSE(green(7 * 16 + 8, 8 + 6 * 16)) << "no frame painted past it";
}
