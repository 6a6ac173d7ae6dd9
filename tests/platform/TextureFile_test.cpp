// The texture loader reads picture files within their caps: a small file that
// inflates past the side cap, or a device in a picture's place, loads no texture.
#include <gtest/gtest.h>
#include <zlib.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/picture_file.h"
#include "platform/headless/OffscreenCanvas.h"
#include "platform/sdl_common/Raster.h"

namespace qel::platform {
namespace {

namespace fs = std::filesystem;

std::string be(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

std::string chunk(const std::string& type, const std::string& data) {
    const std::string td = type + data;
    const auto crc = crc32(0, reinterpret_cast<const Bytef*>(td.data()), static_cast<uInt>(td.size()));
    return be(static_cast<std::uint32_t>(data.size())) + td + be(static_cast<std::uint32_t>(crc));
}

// A valid PNG of side x side transparent pixels, rows deflated one at a time:
// a few hundred kilobytes on disk, side * side * 4 bytes once decoded.
std::string png_of_zeros(std::uint32_t side) {
    z_stream z{};
    deflateInit(&z, Z_BEST_COMPRESSION);
    const std::string row(1 + std::size_t{side} * 4, '\0');
    std::string out;
    char buffer[1 << 16];
    for (std::uint32_t r = 0; r <= side; ++r) {
        const bool last = r == side;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.data()));
        z.avail_in = last ? 0 : static_cast<uInt>(row.size());
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            out.append(buffer, sizeof buffer - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", be(side) + be(side) + std::string("\x08\x06\0\0\0", 5)) +
           chunk("IDAT", out) + chunk("IEND", "");
}

TEST(TextureFile, PicturesOverTheCapsLoadNoTexture) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("qel_texture_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string small = (dir / "small.png").string(), big = (dir / "big.png").string();
    std::ofstream(small, std::ios::binary) << png_of_zeros(64);
    std::ofstream(big, std::ios::binary) << png_of_zeros(gif::kMaxTextureSide * 2);
    ASSERT_LT(fs::file_size(big), gif::kMaxPictureFileBytes);

    OffscreenCanvas canvas(16, 16);
    ASSERT_TRUE(canvas.valid());
    const std::optional<PixelSize> fits = canvas.raster()->texture_size(file_id(small), false);
    ASSERT_TRUE(fits.has_value());
    EXPECT_EQ(fits->width, 64);
    struct Case {
        const char* what;
        std::string path;
    };
    for (const Case& c : {Case{"inflates past the side cap", big}, Case{"a device", "/dev/zero"}}) {
        SCOPED_TRACE(c.what);
        const std::optional<PixelSize> size = canvas.raster()->texture_size(file_id(c.path), false);
        EXPECT_FALSE(size.has_value()) << size->width << " x " << size->height;
        EXPECT_FALSE(read_picture(c.path).has_value());
    }

    // A GIF's first frame goes through the bounded decoder: one larger than its
    // screen (found by fuzzing: a 2 x 2 screen made the media library set aside 2.27 GB) loads nothing.
    const std::string dot("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00,\x00\x00\x00\x00"
                          "\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;", 35);
    const std::string frame_bigger_than_screen(
        "GIF89a\x02\x00\x02\x00\x91\x00\x00\xff\x00\x00\x00\xff<svg\x00\xff\x00,\x00\x00\x00\x00\x02<svg"
        "\x00\x02\x00\x00\x02\x02\x9cW\x00;", 45);
    const std::string gif_dot = (dir / "dot.gif").string(), gif_bomb = (dir / "bomb.gif").string();
    std::ofstream(gif_dot, std::ios::binary) << dot;
    std::ofstream(gif_bomb, std::ios::binary) << frame_bigger_than_screen;
    const std::optional<PixelSize> dot_size = canvas.raster()->texture_size(file_id(gif_dot), false);
    ASSERT_TRUE(dot_size.has_value());
    EXPECT_EQ(dot_size->width, 1);
    EXPECT_FALSE(canvas.raster()->texture_size(file_id(gif_bomb), false).has_value());
    fs::remove_all(dir);
}

}  // namespace
}  // namespace qel::platform
