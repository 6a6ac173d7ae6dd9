/*
 * Checks GIF decoding and the still-picture entry point against small images built in memory. The
 * decoder composes one frame at a time on a single canvas: open() shows frame 0, and each
 * advance() disposes of the current frame and draws the next, wrapping at the end. decode_gif()
 * copies the canvas after every step so that whole passes can be compared. Still pictures other
 * than GIFs go through a process-wide hook, which the tests set and clear again around their own
 * checks.
 */
#include "engine/services/gif/GifDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/image/StillImage.h"
#include "services/TestImages.h"

using qel::gif::GifLimits;
using qel::test::make_gif;

namespace {

// A snapshot of the canvas, four bytes per pixel, which stays readable after the decoder has moved
// on.
struct Frame {
    std::vector<std::uint8_t> rgba;
    float delay_seconds = 0.0f;
};
struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<Frame> frames;
};

// Every frame of one pass, as the player shows them one after another.
std::optional<Decoded> decode_gif(const std::string& bytes, std::string* why, const GifLimits& limits = {}) {
    // A refused file gives a null decoder with the reason in why; why may itself be null when the
    // caller does not want it.
    std::unique_ptr<qel::gif::GifDecoder> d = qel::gif::GifDecoder::open(bytes, why, limits);
    if (!d) return std::nullopt;
    Decoded out{d->width(), d->height(), {}};
    for (std::size_t i = 0; i < d->frame_count(); ++i) {
        // Frame 0 is already on the canvas after open(), so advancing before it would shift every
        // frame by one. A failure midway discards the whole result instead of returning a short
        // list.
        if (i > 0 && !d->advance(why)) return std::nullopt;
        out.frames.push_back({d->canvas(), d->delay_seconds(i)});
    }
    return out;
}

}  // namespace

TEST(GifDecoder, FramesColoursAndDelays) {
    // Each pair is a palette index and a delay in hundredths of a second: {1, 20} is green for 0.2
    // s.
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
    GifLimits few_frames;
    few_frames.max_frames = 3;
    std::string truncated = make_gif(8, 8, {{0, 10}});
    // Half the bytes keep a valid start, so the refusal has to come from the missing rest.
    truncated.resize(truncated.size() / 2);
    // The default cap is 2048 on a side, so 2049 is the first refused size. Four frames go against
    // a cap of three.
    const Case cases[] = {
        {"too wide", make_gif(2049, 1, {{0, 10}}), GifLimits{}, "over the size cap"},
        {"too tall", make_gif(1, 2049, {{0, 10}}), GifLimits{}, "over the size cap"},
        {"too many frames", make_gif(10, 10, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}), few_frames, "over the frame cap"},
        {"not a gif", "\x89PNG\r\n\x1a\n rest", GifLimits{}, "not a GIF"},
        {"empty", "", GifLimits{}, "not a GIF"},
        {"truncated", truncated, GifLimits{}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        EXPECT_FALSE(decode_gif(c.bytes, &why, c.limits));
        EXPECT_FALSE(why.empty());
        // The truncated case has an empty reason, which find() locates at 0 in any text; for it
        // only the check that why is not empty counts.
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
    // Exactly at the caps is fine.
    EXPECT_TRUE(decode_gif(make_gif(10, 10, {{0, 1}, {1, 1}, {2, 1}}), nullptr, few_frames));
    EXPECT_TRUE(decode_gif(make_gif(2048, 1, {{0, 1}}), nullptr));
}

TEST(StillImageDecoder, GifWithoutAHookAndOtherDataThroughTheHook) {
    // An empty hook means no decoder is installed. The GIF must still decode, as it does not need
    // the hook, while the PNG below must fail with a message saying so.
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
    // The size cap holds with a hook installed too, one pixel over being enough.
    EXPECT_FALSE(qel::gif::decode_still_image(qel::test::make_png(2049, 1, 0, 0, 0), &why));
    EXPECT_NE(why.find("over the size cap"), std::string::npos);
    // The hook outlives the test, so it is cleared to leave later tests the state they would have
    // without this one.
    qel::gif::set_still_image_decoder({});
}

namespace {
// Red, green, blue or transparent (alpha 0) at (x, y) of a 4 x 4 frame.
char colour_at(const Frame& f, int x, int y) {
    // Row times the fixed width of 4, plus column, times 4 bytes: (1, 1) starts at byte 20. Frames
    // of another width would be read at the wrong place.
    const std::uint8_t* p = &f.rgba[(static_cast<std::size_t>(y) * 4 + x) * 4];
    if (p[3] == 0) return '.';
    return p[0] == 255 ? 'r' : p[1] == 255 ? 'g' : p[2] == 255 ? 'b' : '?';
}
}  // namespace

// How a frame is disposed of shows only once the next one is drawn, so each case ends with a frame
// drawn after the disposal under test. The corner (0, 0) lies outside the 2 x 2 square and the
// centre (1, 1) inside it, which tells a cleared canvas from a restored one.
TEST(GifDecoder, DisposalAndTransparency) {
    using S = qel::test::GifFrameSpec;
    struct Case {
        const char* what;
        std::vector<S> frames;
        // Last frame at (0,0) and at (1,1).
        char corner;
        char centre;
    };
    // The fields are colour, delay, disposal, transparent index (-1 for none), left, top, width
    // and height. In the "previous" case the blue pixel at (3, 3) touches neither probe; it is
    // there to make the green square's disposal happen, which brings the red back at (1, 1).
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

// A frame may claim a place partly or wholly off the canvas. Drawing, clearing to background and
// restoring the previous picture each touch the frame's rectangle, so each has to clip it or it
// would reach past the pixel buffer.
TEST(GifDecoder, FramesOutsideTheCanvasAreClippedInEveryStep) {
    using S = qel::test::GifFrameSpec;
    struct Case {
        const char* what;
        S outside;
    };
    // On the 4 x 4 canvas the straddling frame covers 3 to 6 both ways, so only the pixel (3, 3)
    // is real. The others lie wholly outside.
    const Case cases[] = {
        {"past the right edge", S{1, 10, DISPOSE_BACKGROUND, -1, 6, 0, 2, 2}},
        {"past the bottom edge", S{1, 10, DISPOSE_BACKGROUND, -1, 0, 9, 2, 2}},
        {"straddling the corner", S{1, 10, DISPOSE_BACKGROUND, -1, 3, 3, 4, 4}},
        {"past the corner, restoring the previous", S{1, 10, DISPOSE_PREVIOUS, -1, 5, 5, 3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        // The third frame forces the outside one to be disposed of, then paints only (0, 0) blue.
        // That leaves (1, 1) and (2, 2) to show whether the clearing or restoring went astray.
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

TEST(GifDecoder, MemoryFollowsTheCanvasNotTheLength) {
    using S = qel::test::GifFrameSpec;
    std::vector<S> frames{S{0, 10, DISPOSE_DO_NOT}};
    // The 300 small frames mix both disposals that need extra work, one in three restoring the
    // previous canvas. Left reaches 59 and top 39, so each 4 x 4 frame stays inside 64 x 48.
    for (int i = 0; i < 300; ++i)
        frames.push_back(S{1 + i % 2, 10, i % 3 == 0 ? DISPOSE_PREVIOUS : DISPOSE_BACKGROUND, -1, i % 60, i % 40, 4, 4});
    const std::string bytes = make_gif(64, 48, frames);
    std::string why;
    auto d = qel::gif::GifDecoder::open(bytes, &why);
    ASSERT_TRUE(d) << why;
    EXPECT_EQ(d->frame_count(), 301u);
    const std::size_t canvas = 64u * 48u * 4u;
    std::size_t most = d->held_bytes();
    // Twice 301 steps from frame 0 end on frame 0 again. The second round would show memory that
    // grows with each loop, and the peak is taken after every step because the end value could
    // hide it.
    for (int i = 0; i < 2 * 301; ++i) {
        ASSERT_TRUE(d->advance(&why)) << why;
        most = std::max(most, d->held_bytes());
    }
    EXPECT_EQ(d->index(), 0u) << "twice round";
    // The data, two canvases and one frame's indices; no frame list.
    EXPECT_LE(most, bytes.size() + 2 * canvas + 64u * 48u + 2 * 301u * 16u + 64u);
    // Keeping all 301 canvases of 12288 bytes would take about 3.7 MB; the peak must stay under a
    // tenth of that.
    EXPECT_LT(most, 301u * canvas / 10);
}

TEST(GifDecoder, LoopingStartsAgainOnAClearCanvas) {
    using S = qel::test::GifFrameSpec;
    // Red whole, then a green corner; on the second round the first frame is
    // red again, with no green left from the round before.
    auto d = qel::gif::GifDecoder::open(make_gif(4, 4, {S{0, 10, DISPOSE_DO_NOT}, S{1, 10, DISPOSE_DO_NOT, -1, 0, 0, 1, 1}}), nullptr);
    ASSERT_TRUE(d);
    ASSERT_TRUE(d->advance(nullptr));
    // colour_at() wants a Frame, so the live canvas is wrapped in one; the delay is a filler it
    // does not read.
    EXPECT_EQ(colour_at({d->canvas(), 0.1f}, 0, 0), 'g');
    ASSERT_TRUE(d->advance(nullptr));
    EXPECT_EQ(d->index(), 0u);
    EXPECT_EQ(colour_at({d->canvas(), 0.1f}, 0, 0), 'r');
}

TEST(StillImageDecoder, APictureOverTheCapIsRefusedFromItsHeaderAlone) {
    // The decoder is never asked: no pixel memory is taken for what is refused.
    int decodes = 0;
    // Counts each call before passing it to the real decoder, so a count of 0 proves that a
    // refusal came from the header check.
    qel::gif::set_still_image_decoder([&](const std::string& bytes, qel::gif::PictureKind kind, int max_side,
                                          const qel::gif::DecodeStop& stop, std::string* error) {
        ++decodes;
        return qel::platform::decode_still_picture(bytes, kind, max_side, stop, error);
    });
    std::string png = qel::test::make_png(4, 4, 1, 2, 3);
    std::string huge_png = png;
    // The width sits at bytes 16 to 19, after the 8-byte signature and the chunk's 4-byte length
    // and 4-byte type. It is big-endian: 0x4e20 is 20000.
    huge_png[16] = huge_png[17] = 0;  // IHDR width 20000 (checksum aside: it must not be read that far)
    huge_png[18] = 0x4e;
    huge_png[19] = 0x20;
    // Stray bytes after a segment that ends in 0xFF look like a small frame
    // header; the decoder skips them and reads the real, huge one (found by fuzzing).
    std::string jpeg = qel::test::make_jpeg(4, 4);
    const std::size_t sof = jpeg.find("\xff\xc0");
    // After the two marker bytes come two of length and one of precision, so +5 and +6 are the
    // height and +7 and +8 the width. All 0xFF makes 65535 each.
    jpeg[sof + 5] = jpeg[sof + 6] = jpeg[sof + 7] = jpeg[sof + 8] = '\xff';
    // The segment's length of 3 counts its own two bytes, leaving 0xFF as the only payload. A
    // plain search for FF C0 would then find a 7 x 7 frame across the segment's end. The explicit
    // 17 is needed because the bytes contain zeros, which would end a C string early.
    jpeg.insert(sof, std::string("\xff\xe1\x00\x03\xff\xc0\x00\x11\x08\x00\x07\x00\x07\x03\x01\x22\x00", 17));
    // A chunk that claims 5 MB of a 70-byte file: the decoder took seconds over it (found by fuzzing).
    std::string long_chunk = png;
    // A PNG chunk's length stands in the four bytes before its type, hence the step back from the
    // name.
    const std::size_t idat = long_chunk.find("IDAT") - 4;
    long_chunk.replace(idat, 4, std::string("\x00\x51\x01\x84", 4));
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    // The closing IEND chunk is 12 bytes: length, type and checksum with no data. Cutting a PNG at
    // 20 bytes leaves the width but no height.
    const Case cases[] = {
        {"PNG declaring 20000 wide", huge_png, "picture of 20000x4 is over the size cap"},
        {"PNG chunk longer than the data", long_chunk, "PNG chunk runs past the end of the data"},
        {"PNG without its end", png.substr(0, png.size() - 12), "PNG is cut short"},
        {"JPEG with a stray frame header", jpeg, "picture of 65535x65535 is over the size cap"},
        {"PNG one over the cap", qel::test::make_png(1, 2049, 0, 0, 0), "picture of 1x2049 is over the size cap"},
        {"GIF declaring 2049 wide", make_gif(2049, 1, {{0, 10}}), "over the size cap"},
        {"a PNG header cut short", png.substr(0, 20), "PNG header is damaged"},
        {"a JPEG without a frame header", std::string("\xff\xd8\xff\xd9", 4), "JPEG without a frame header"},
        {"neither", "BM\x10\x00 a bitmap", "not a PNG, JPEG or GIF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        EXPECT_FALSE(qel::gif::decode_still_image(c.bytes, &why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
    EXPECT_EQ(decodes, 0);
    // At the cap and in either format, the picture decodes at its declared size.
    for (const std::string& ok : {qel::test::make_png(2048, 1, 0, 0, 0), qel::test::make_jpeg(6, 5)}) {
        std::string why;
        auto p = qel::gif::decode_still_image(ok, &why);
        ASSERT_TRUE(p) << why;
        // The product stands for both sizes: 2048 x 1 is 2048 and 6 x 5 is 30.
        EXPECT_EQ(p->width * p->height, p->width == 2048 ? 2048 : 30);
    }
    // One decode for each accepted picture, which also shows that the counting hook was in place
    // while the refused ones gave 0.
    EXPECT_EQ(decodes, 2);
    // The hook refers to the local counter, so it must not stay installed once the test returns.
    qel::gif::set_still_image_decoder({});
}
