#include "engine/services/gif/GifDecoder.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/services/gif/ImageDecoder.h"
#include "services/TestImages.h"

using qel::gif::decode_gif;
using qel::gif::GifLimits;
using qel::test::make_gif;

TEST(GifDecoder, FramesColoursAndDelays) {
    const std::string bytes = make_gif(3, 2, {{0, 5}, {1, 20}, {2, 0}});
    std::string why;
    auto g = decode_gif(bytes, &why);
    ASSERT_TRUE(g) << why;
    EXPECT_EQ(g->width, 3);
    EXPECT_EQ(g->height, 2);
    ASSERT_EQ(g->frames.size(), 3u);
    struct Expect {
        std::uint8_t r, g, b;
        float delay;
    };
    const Expect expect[] = {{255, 0, 0, 0.05f}, {0, 255, 0, 0.2f}, {0, 0, 255, 0.1f}};  // 0: the usual 0.1 s
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto& f = g->frames[i];
        ASSERT_EQ(f.rgba.size(), 3u * 2u * 4u);
        EXPECT_EQ(f.rgba[0], expect[i].r);
        EXPECT_EQ(f.rgba[1], expect[i].g);
        EXPECT_EQ(f.rgba[2], expect[i].b);
        EXPECT_EQ(f.rgba[3], 255);
        EXPECT_FLOAT_EQ(f.delay_seconds, expect[i].delay);
    }
}

TEST(GifDecoder, RefusesWhatIsOverTheCapsOrNotAGif) {
    struct Case {
        const char* what;
        std::string bytes;
        GifLimits limits;
        const char* reason;
    };
    GifLimits few_pixels;
    few_pixels.max_total_pixels = 10 * 10 * 3;  // three frames of 10 x 10
    std::string truncated = make_gif(8, 8, {{0, 10}});
    truncated.resize(truncated.size() / 2);
    const Case cases[] = {
        {"too wide", make_gif(4097, 1, {{0, 10}}), GifLimits{}, "over the size cap"},
        {"too tall", make_gif(1, 4097, {{0, 10}}), GifLimits{}, "over the size cap"},
        {"too many frames", make_gif(10, 10, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}), few_pixels, "over the pixel cap"},
        {"not a gif", "\x89PNG\r\n\x1a\n rest", GifLimits{}, "not a GIF"},
        {"empty", "", GifLimits{}, "not a GIF"},
        {"truncated", truncated, GifLimits{}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        EXPECT_FALSE(decode_gif(c.bytes, &why, c.limits));
        EXPECT_FALSE(why.empty());
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
    // Exactly at the caps is fine.
    EXPECT_TRUE(decode_gif(make_gif(10, 10, {{0, 1}, {1, 1}, {2, 1}}), nullptr, few_pixels));
}

TEST(StillImageDecoder, GifWithoutAHookAndOtherDataThroughTheHook) {
    qel::gif::set_still_image_decoder({});
    std::string why;
    auto gif = qel::gif::decode_still_image(make_gif(2, 2, {{3, 10}}), &why);
    ASSERT_TRUE(gif) << why;
    EXPECT_EQ(gif->width, 2);
    EXPECT_EQ(gif->rgba[0], 255);
    EXPECT_FALSE(qel::gif::decode_still_image(qel::test::make_png(2, 2, 1, 2, 3), &why));
    EXPECT_NE(why.find("no still-image decoder"), std::string::npos);

    qel::test::install_sdl_still_image_decoder();
    auto png = qel::gif::decode_still_image(qel::test::make_png(5, 4, 10, 20, 30), &why);
    ASSERT_TRUE(png) << why;
    EXPECT_EQ(png->width, 5);
    EXPECT_EQ(png->height, 4);
    EXPECT_EQ(png->rgba[0], 10);
    EXPECT_EQ(png->rgba[1], 20);
    EXPECT_EQ(png->rgba[2], 30);
    EXPECT_FALSE(qel::gif::decode_still_image("garbage", &why));
    EXPECT_FALSE(qel::gif::decode_still_image(qel::test::make_png(4097, 1, 0, 0, 0), &why));
    EXPECT_NE(why.find("out of range"), std::string::npos);
    qel::gif::set_still_image_decoder({});
}

namespace {
// Red, green, blue or transparent (alpha 0) at (x, y) of a 4 x 4 frame.
char colour_at(const qel::gif::GifFrame& f, int x, int y) {
    const std::uint8_t* p = &f.rgba[(static_cast<std::size_t>(y) * 4 + x) * 4];
    if (p[3] == 0) return '.';
    return p[0] == 255 ? 'r' : p[1] == 255 ? 'g' : p[2] == 255 ? 'b' : '?';
}
}  // namespace

TEST(GifDecoder, DisposalAndTransparency) {
    using S = qel::test::GifFrameSpec;
    struct Case {
        const char* what;
        std::vector<S> frames;
        // Last frame at (0,0) and at (1,1).
        char corner;
        char centre;
    };
    const Case cases[] = {
        {"kept: the green square lies on red", {S{0, 10, DISPOSE_DO_NOT}, S{1, 10, 0, -1, 1, 1, 2, 2}}, 'r', 'g'},
        {"background: the red is cleared first", {S{0, 10, DISPOSE_BACKGROUND}, S{1, 10, 0, -1, 1, 1, 2, 2}}, '.', 'g'},
        {"previous: the green square is undone",
         {S{0, 10, DISPOSE_DO_NOT}, S{1, 10, DISPOSE_PREVIOUS, -1, 1, 1, 2, 2}, S{2, 10, 0, -1, 3, 3, 1, 1}},
         'r',
         'r'},
        {"transparent index leaves what was there", {S{0, 10, DISPOSE_DO_NOT}, S{1, 10, 0, 1, 1, 1, 2, 2}}, 'r', 'r'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        auto g = decode_gif(make_gif(4, 4, c.frames), &why);
        ASSERT_TRUE(g) << why;
        ASSERT_EQ(g->frames.size(), c.frames.size());
        EXPECT_EQ(colour_at(g->frames.back(), 0, 0), c.corner);
        EXPECT_EQ(colour_at(g->frames.back(), 1, 1), c.centre);
    }
}

TEST(GifDecoder, FramesOutsideTheCanvasAreClippedInEveryStep) {
    using S = qel::test::GifFrameSpec;
    struct Case {
        const char* what;
        S outside;
    };
    const Case cases[] = {
        {"past the right edge", S{1, 10, DISPOSE_BACKGROUND, -1, 6, 0, 2, 2}},
        {"past the bottom edge", S{1, 10, DISPOSE_BACKGROUND, -1, 0, 9, 2, 2}},
        {"straddling the corner", S{1, 10, DISPOSE_BACKGROUND, -1, 3, 3, 4, 4}},
        {"past the corner, restoring the previous", S{1, 10, DISPOSE_PREVIOUS, -1, 5, 5, 3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        auto g = decode_gif(make_gif(4, 4, {S{0, 10, DISPOSE_DO_NOT}, c.outside, S{2, 10, 0, -1, 0, 0, 1, 1}}), &why);
        ASSERT_TRUE(g) << why;
        ASSERT_EQ(g->frames.size(), 3u);
        for (const auto& f : g->frames) EXPECT_EQ(f.rgba.size(), 4u * 4u * 4u);
        // The red first frame survives everywhere the outside frame did not reach.
        EXPECT_EQ(colour_at(g->frames.back(), 0, 0), 'b');
        EXPECT_EQ(colour_at(g->frames.back(), 1, 1), 'r');
        EXPECT_EQ(colour_at(g->frames.back(), 2, 2), 'r');
    }
}
