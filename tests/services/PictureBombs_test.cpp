// Pictures made to freeze or swamp the game, from the feed and as picture
// files: each is refused or costs a bounded amount, and decoding a feed
// picture never holds up the frame.
#include <gtest/gtest.h>
#include <zlib.h>

#include <SDL.h>
#include <jpeglib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "platform/sdl_common/PictureDecoder.h"
#include "platform/sdl_common/PictureTexture.h"
#include "services/PromoFixture.h"

namespace qel::test {
namespace {

std::string be32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

std::string png_chunk(const std::string& type, const std::string& data) {
    const std::string td = type + data;
    return be32(static_cast<std::uint32_t>(data.size())) + td +
           be32(static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(td.data()), static_cast<uInt>(td.size()))));
}

// Letters, not NULs: the library keeps a text up to its first NUL.
std::string deflated_letters(std::size_t count) {
    const std::string plain(count, 'a');
    uLongf size = compressBound(static_cast<uLong>(plain.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(plain.data()),
              static_cast<uLong>(plain.size()), 9);
    out.resize(size);
    return out;
}

// An 8 x 8 PNG carrying `count` compressed text chunks that each inflate to
// `inflated` bytes (under the library's own per-chunk default), before its pixels.
std::string png_with_text(const std::string& type, int count, std::size_t inflated) {
    const std::string text = deflated_letters(inflated);
    // zTXt: keyword, NUL, method; iTXt: keyword, NUL, compressed flag, method, language NUL, keyword NUL.
    const std::string head = type == "zTXt" ? std::string("Comment\0\0", 9) : std::string("Comment\0\1\0\0\0", 12);
    const std::string plain = make_png(8, 8, 10, 200, 30);
    std::string out = plain.substr(0, 33);  // signature and IHDR
    for (int i = 0; i < count; ++i) out += png_chunk(type, head + text);
    return out + plain.substr(33);
}

// A progressive JPEG whose last scan comes again `repeats` more times: each
// repeat is decoded in full, so the scans alone cost time without bound.
std::string jpeg_with_scans(int repeats) {
    jpeg_compress_struct c{};
    jpeg_error_mgr errors{};
    c.err = jpeg_std_error(&errors);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = 64;
    c.image_height = 64;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(64 * 3, 0);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) row[static_cast<std::size_t>(x) * 3] = static_cast<unsigned char>(x * 4 + y);
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    std::string jpeg(reinterpret_cast<char*>(buffer), size);
    jpeg_destroy_compress(&c);
    std::free(buffer);
    const std::size_t last_scan = jpeg.rfind("\xff\xda");
    const std::size_t end = jpeg.rfind("\xff\xd9");
    const std::string scan = jpeg.substr(last_scan, end - last_scan);
    std::string out = jpeg.substr(0, end);
    for (int i = 0; i < repeats; ++i) out += scan;
    return out + jpeg.substr(end);
}

// The most resident memory the work added, in MiB, measured in a child process.
long peak_growth_mib(const std::function<bool()>& work) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        auto peak_kib = [] {
            std::ifstream status("/proc/self/status");
            for (std::string line; std::getline(status, line);)
                if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
            return -1L;
        };
        std::ofstream("/proc/self/clear_refs") << "5";  // starts the peak again from now
        const long before = peak_kib();
        if (!work()) ::_exit(255);
        ::_exit(static_cast<int>(std::min(254L, (peak_kib() - before) / 1024)));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 999;
}

TEST(PictureBombs, EachIsRefusedOrBoundedFromTheFeedAndAsAFile) {
    struct Case {
        const char* what;
        std::string picture;
        bool shown;
        const char* reason;  // logged when refused
    };
    const Case cases[] = {
        {"progressive JPEG of 600 scans", jpeg_with_scans(600), false, "more scans than a picture needs"},
        {"PNG of 40 zTXt chunks of 7.5 MB each", png_with_text("zTXt", 40, 7'500'000), true, ""},
        {"PNG of 40 iTXt chunks of 7.5 MB each", png_with_text("iTXt", 40, 7'500'000), true, ""},
        {"honest progressive JPEG", jpeg_with_scans(0), true, ""},
    };
    const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / ("qel_bomb_" + std::to_string(::getpid()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            PromoFixture f;
            f.server.answer("/feed", 200, feed("Image", f.server.url("/pic")));
            f.server.answer("/pic", 200, c.picture, "image/png");
            f.load();
            ASSERT_TRUE(f.until([&] { return f.server.hits("/pic") == 1; }));
            if (c.shown) {
                EXPECT_TRUE(f.until([&] { return f.promo().Adloaded; }));
                EXPECT_TRUE(f.picture().has_pixels());
            } else {
                EXPECT_TRUE(f.until([&] { return f.sim.logged(c.reason); }));
                EXPECT_FALSE(f.promo().Adloaded);
                EXPECT_FALSE(f.picture().has_pixels());
            }
        }
        // However it is reached, the decoder spends next to nothing on what the picture carries beside its pixels.
        const std::string bytes = c.picture;
        const gif::PictureKind kind = bytes[0] == '\x89' ? gif::PictureKind::Png : gif::PictureKind::Jpeg;
        EXPECT_LT(peak_growth_mib([&] {
                      const gif::DecodeStop stop;
                      std::string why;
                      return platform::decode_still_picture(bytes, kind, gif::kMaxStillImageSide, stop, &why).has_value() ==
                             c.shown;
                  }),
                  32)
            << "as a feed picture";
        std::ofstream(file, std::ios::binary) << bytes;
        EXPECT_LT(peak_growth_mib([&] {
                      SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
                      SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
                      std::string why;
                      SDL_Texture* t = renderer ? platform::load_picture_texture(renderer, file.string(), &why) : nullptr;
                      return (t != nullptr) == c.shown;
                  }),
                  32)
            << "as a picture file of a map";
    }
    std::filesystem::remove(file);
}

// A big animation on long frames composes one of its frames a tick, not a backlog of them.
TEST(PictureBombs, AGifComposesAtMostOneFrameATick) {
    Sim sim(0.5f);
    sim.load_json(R"({"name": "GifTicks", "entities": [
        {"name": "Shown", "components": [{"type": "RawImage"}, {"type": "GifPlayer", "loop": true}]}]})");
    sim.step();
    GifPlayer& player = *sim.get("Shown").get_component<GifPlayer>();
    std::vector<GifFrameSpec> frames;
    for (int i = 0; i < 30; ++i) frames.push_back(GifFrameSpec{i % 4, 2});
    std::string why;
    ASSERT_TRUE(player.play_data(make_gif(256, 256, frames), true, &why)) << why;
    for (std::size_t tick = 1; tick <= 4; ++tick) {
        sim.step();
        EXPECT_EQ(player.current_frame(), tick) << "25 frames were due in this tick";
    }
}

TEST(PictureBombs, DecodingNeverHoldsUpTheFrame) {
    const std::thread::id main_thread = std::this_thread::get_id();
    std::atomic<bool> entered{false}, release{false}, on_main{false}, told_to_stop{false};
    // Holds the decode until released or stopped; never longer than 5 s, so a
    // decode on the main thread fails the test instead of hanging it.
    auto held = [&](const std::string& bytes, gif::PictureKind kind, int max_side, const gif::DecodeStop& stop,
                    std::string* error) {
        on_main = std::this_thread::get_id() == main_thread;
        entered = true;
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!release && !stop.requested() && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        told_to_stop = stop.cancelled();
        return platform::decode_still_picture(bytes, kind, max_side, stop, error);
    };
    for (bool leave_mid_decode : {false, true}) {
        SCOPED_TRACE(leave_mid_decode ? "the panel goes while decoding" : "the decode is let finish");
        entered = release = on_main = told_to_stop = false;
        PromoFixture f;
        gif::set_still_image_decoder(held);
        f.server.answer("/feed", 200, feed("Image", f.server.url("/pic")));
        f.server.answer("/pic", 200, make_png(6, 4, 10, 20, 30), "image/png");
        f.load();
        ASSERT_TRUE(f.until([&] { return entered.load(); }));
        EXPECT_FALSE(on_main) << "decoded on the main thread";
        f.sim.step(30);
        EXPECT_FALSE(f.picture().has_pixels()) << "frames ran on while the picture decoded";
        if (leave_mid_decode) {
            f.sim.get("Promo").set_active(false);
            f.sim.step();
            EXPECT_TRUE(told_to_stop) << "the decode was stopped when its panel went";
            EXPECT_FALSE(f.promo().Adloaded);
        } else {
            release = true;
            ASSERT_TRUE(f.until([&] { return f.promo().Adloaded; }));
            EXPECT_EQ(f.picture().pixel_width(), 6);
        }
    }
}

}  // namespace
}  // namespace qel::test
