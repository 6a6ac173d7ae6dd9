#include "platform/sdl_common/PngEncode.h"

#include <csetjmp>
#include <cstdint>
#include <vector>

#include <png.h>

#include "engine/core/file_write.h"
#include "engine/core/log.h"
#include "platform/sdl_common/Raster.h"

namespace qel::platform {
namespace {

constexpr int kZlibLevel = 1;

void append(png_structp png, png_bytep data, png_size_t size) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}

void no_flush(png_structp) {}

// Rows of `pitch` bytes, top first; false when the encoder fails.
bool encode(const std::uint8_t* rgba, int width, int height, int pitch, std::string& out) {
    out.clear();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, &out, append, no_flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, kZlibLevel);
    // Unfiltered rows: quicker to write than row differences, and no larger for flat-coloured frames.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) png_write_row(png, rgba + static_cast<std::ptrdiff_t>(y) * pitch);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool save_png(Raster& raster, const std::string& path) {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    std::string png;
    if (!raster.read_opaque_pixels(rgba, w, h) || !encode(rgba.data(), w, h, w * 4, png)) {
        log::error("cannot write screenshot " + path);
        return false;
    }
    // Written by us and checked to the end, so a full disk is no success.
    const std::string problem = files::write_whole(path, png);
    if (!problem.empty()) log::error("cannot write screenshot: " + problem);
    return problem.empty();
}

}  // namespace qel::platform
