/*
 * Decodes a PNG or JPEG held in memory into RGBA, four bytes a pixel, and offers itself at
 * start-up as the still-image decoder. The caller names the kind, which picks decode_png or
 * decode_jpeg; each marks a return point with setjmp and runs a read function that checks the size
 * before the pixel buffer is allocated. Callbacks poll the stop request while rows are processed.
 * A library error or a stop jumps back to that point, the library's state is destroyed on either
 * path, and the caller gets an empty optional, with the reason in `error` if given.
 */
#include "platform/sdl_common/PictureDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace qel::platform {
namespace {

// Whatever libpng still keeps of a chunk (it skips the ancillary ones unread).
constexpr int kPngChunkCacheMax = 32;
constexpr png_alloc_size_t kPngChunkMallocMax = 1024 * 1024;
// A progressive picture of the capped size needs about a tenth of this for its coefficients.
constexpr long kJpegMemoryMax = 128L * 1024 * 1024;

std::optional<gif::DecodedImage> fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return std::nullopt;
}

// Returns string literals, so a caller can pass the result straight into a call that leaves by
// longjmp with nothing left to free.
const char* stop_reason(const gif::DecodeStop& stop) {
    return stop.cancelled() ? "decoding was cancelled" : "decoding ran over its time budget";
}

// libpng and libjpeg leave by longjmp on an error: the functions they call
// back and the ones they jump out of hold nothing that needs destroying.

struct PngSource {
    // Borrowed, as `stop` is. One PngSource serves as both libpng's I/O pointer and its error
    // pointer, so it has to outlive the png struct.
    const std::string* bytes = nullptr;
    std::size_t offset = 0;
    const gif::DecodeStop* stop = nullptr;
    char message[160] = {};
};

void png_read_memory(png_structp png, png_bytep out, png_size_t length) {
    auto* s = static_cast<PngSource*>(png_get_io_ptr(png));
    // Checked before each copy, so offset never passes the size and the subtraction cannot wrap:
    // with 100 bytes, offset 90 and length 20, the 10 left are too few and the read fails.
    if (s->bytes->size() - s->offset < length) png_error(png, "the data ends early");
    std::memcpy(out, s->bytes->data() + s->offset, length);
    s->offset += length;
}

void png_on_error(png_structp png, png_const_charp message) {
    // The text is copied, cut to the buffer if longer, because decode_png reads it after the png
    // struct is destroyed.
    auto* s = static_cast<PngSource*>(png_get_error_ptr(png));
    std::snprintf(s->message, sizeof s->message, "%s", message);
    png_longjmp(png, 1);
}

// Warnings are dropped and decoding goes on; without a handler libpng would print them to stderr.
void png_on_warning(png_structp, png_const_charp) {}

void png_after_row(png_structp png, png_uint_32, int) {
    auto* s = static_cast<PngSource*>(png_get_io_ptr(png));
    if (s->stop->requested()) png_error(png, stop_reason(*s->stop));
}

void read_png(png_structp png, png_infop info, int max_side, gif::DecodedImage& image, std::vector<png_bytep>& rows) {
    const auto side = static_cast<png_uint_32>(max_side);
    png_set_user_limits(png, side, side);
    png_set_chunk_cache_max(png, kPngChunkCacheMax);
    png_set_chunk_malloc_max(png, kPngChunkMallocMax);
    // Only IHDR, PLTE, tRNS, IDAT and IEND are read: text, profiles and the
    // rest are skipped unread, so no ancillary chunk is ever inflated.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_read_status_fn(png, &png_after_row);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, nullptr, nullptr, nullptr);
    if (width == 0 || height == 0 || width > side || height > side) png_error(png, "the size is out of range");
    const bool transparent = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (transparent) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_strip_16(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // Pictures with neither an alpha channel nor tRNS get an opaque fourth byte. A 1-bit grey row
    // 10 pixels wide thus grows from 2 bytes to 40: expanded to 8 bits, tripled to RGB, then
    // filled.
    if (!(colour & PNG_COLOR_MASK_ALPHA) && !transparent) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // libpng writes this many bytes through each row pointer, so the buffer below, sized at four a
    // pixel, depends on the match.
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4) png_error(png, "the pixel layout is not RGBA");
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    rows.resize(height);
    // The pointers lead into image.rgba, which must not be resized from here until the read ends.
    // At width 5, row 2 starts at byte 40.
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = image.rgba.data() + static_cast<std::size_t>(y) * width * 4;
    // The rows are all that is needed: what follows them is never read.
    png_read_image(png, rows.data());
}

std::optional<gif::DecodedImage> decode_png(const std::string& bytes, int max_side, const gif::DecodeStop& stop,
                                            std::string* error) {
    PngSource source;
    source.bytes = &bytes;
    source.stop = &stop;
    // Declared before setjmp and outside read_png, so a jump out of the read skips no destructor
    // and both are released on return.
    gif::DecodedImage image;
    std::vector<png_bytep> rows;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, &png_on_error, &png_on_warning);
    if (!png) return fail(error, "picture not decoded: out of memory");
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return fail(error, "picture not decoded: out of memory");
    }
    // Changed between setjmp and a possible longjmp; without volatile its value after the jump
    // would be indeterminate.
    volatile bool read = false;
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_set_read_fn(png, &source, &png_read_memory);
        read_png(png, info, max_side, image, rows);
        read = true;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (!read) return fail(error, std::string("picture not decoded: ") + source.message);
    return image;
}

struct JpegErrors {
    // Has to stay the first member: libjpeg holds a pointer to it, and jpeg_leave casts that back
    // to the whole JpegErrors.
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

struct JpegProgress {
    // First for the same reason: jpeg_check_progress casts it back to reach `stop`.
    jpeg_progress_mgr base;
    const gif::DecodeStop* stop;
};

[[noreturn]] void jpeg_leave(j_common_ptr c, const char* message) {
    auto* e = reinterpret_cast<JpegErrors*>(c->err);
    std::snprintf(e->message, sizeof e->message, "%s", message);
    std::longjmp(e->jump, 1);
}

void jpeg_on_error(j_common_ptr c) {
    char message[JMSG_LENGTH_MAX];
    (*c->err->format_message)(c, message);
    jpeg_leave(c, message);
}

void jpeg_quiet(j_common_ptr, int) {}

// Called as each row of a scan is taken in and given out.
void jpeg_check_progress(j_common_ptr c) {
    const auto* d = reinterpret_cast<j_decompress_ptr>(c);
    // Each scan can cost a pass over the whole picture however few bytes it takes, so the count is
    // capped apart from the time budget.
    if (d->input_scan_number > kMaxJpegScans) jpeg_leave(c, "more scans than a picture needs");
    const gif::DecodeStop& stop = *reinterpret_cast<JpegProgress*>(c->progress)->stop;
    if (stop.requested()) jpeg_leave(c, stop_reason(stop));
}

// Adobe's CMYK is stored inverted: each channel times the black one is the colour.
void cmyk_to_rgba(std::uint8_t* px, int width) {
    for (int x = 0; x < width; ++x, px += 4) {
        const unsigned k = px[3];
        // With a colour of 200 and a black of 128, 200 * 128 / 255 gives 100. Black is read into k
        // first, as its byte becomes the alpha.
        px[0] = static_cast<std::uint8_t>(px[0] * k / 255);
        px[1] = static_cast<std::uint8_t>(px[1] * k / 255);
        px[2] = static_cast<std::uint8_t>(px[2] * k / 255);
        px[3] = 255;
    }
}

void read_jpeg(jpeg_decompress_struct& cinfo, const std::string& bytes, int max_side, gif::DecodedImage& image) {
    cinfo.mem->max_memory_to_use = kJpegMemoryMax;
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    const auto side = static_cast<JDIMENSION>(max_side);
    // Checked once the header is read, before libjpeg sets up its working buffers and before the
    // output is sized.
    if (cinfo.image_width == 0 || cinfo.image_height == 0 || cinfo.image_width > side || cinfo.image_height > side)
        jpeg_leave(reinterpret_cast<j_common_ptr>(&cinfo), "the size is out of range");
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    // libjpeg turns YCCK into CMYK but not into RGB, so both kinds come out as CMYK and are
    // converted row by row below. The rest come out as RGBA directly, with an opaque alpha.
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_components != 4 || cinfo.output_width != cinfo.image_width ||
        cinfo.output_height != cinfo.image_height)
        jpeg_leave(reinterpret_cast<j_common_ptr>(&cinfo), "the pixel layout is not RGBA");
    image.width = static_cast<int>(cinfo.output_width);
    image.height = static_cast<int>(cinfo.output_height);
    image.rgba.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = image.rgba.data() + static_cast<std::size_t>(cinfo.output_scanline) * image.width * 4;
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) jpeg_leave(reinterpret_cast<j_common_ptr>(&cinfo), "the data ends early");
        if (cmyk) cmyk_to_rgba(row, image.width);
    }
}

std::optional<gif::DecodedImage> decode_jpeg(const std::string& bytes, int max_side, const gif::DecodeStop& stop,
                                             std::string* error) {
    jpeg_decompress_struct cinfo{};
    JpegErrors errors{};
    JpegProgress progress{};
    gif::DecodedImage image;
    cinfo.err = jpeg_std_error(&errors.base);
    // Replaces the default handler, which would end the process.
    errors.base.error_exit = &jpeg_on_error;
    errors.base.emit_message = &jpeg_quiet;
    progress.base.progress_monitor = &jpeg_check_progress;
    progress.stop = &stop;
    volatile bool read = false;
    if (setjmp(errors.jump) == 0) {
        jpeg_create_decompress(&cinfo);
        // Set after jpeg_create_decompress, which zeroes the struct apart from `err` and would
        // wipe an earlier pointer.
        cinfo.progress = &progress.base;
        read_jpeg(cinfo, bytes, max_side, image);
        read = true;
    }
    // The rest of the data (more scans) is never read.
    jpeg_destroy_decompress(&cinfo);
    if (!read) return fail(error, std::string("picture not decoded: ") + errors.message);
    return image;
}

}  // namespace

std::optional<gif::DecodedImage> decode_still_picture(const std::string& bytes, gif::PictureKind kind, int max_side,
                                                      const gif::DecodeStop& stop, std::string* error) {
    if (bytes.empty()) return fail(error, "no PNG or JPEG data");
    if (kind == gif::PictureKind::Png) return decode_png(bytes, max_side, stop, error);
    if (kind == gif::PictureKind::Jpeg) return decode_jpeg(bytes, max_side, stop, error);
    return fail(error, "no PNG or JPEG data");
}

namespace {

// Registered once at start-up.
[[maybe_unused]] const bool registered = [] {
    // A decoder that is already set is kept.
    if (!gif::has_still_image_decoder()) gif::set_still_image_decoder(&decode_still_picture);
    return true;
}();

}  // namespace

}  // namespace qel::platform
