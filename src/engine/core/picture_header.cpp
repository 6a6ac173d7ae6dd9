#include "engine/core/picture_header.h"

#include <cstdint>

namespace qel::gif {

namespace {

std::uint32_t byte_at(const std::string& s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

std::uint32_t big_endian(const std::string& s, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | byte_at(s, at + static_cast<std::size_t>(i));
    return v;
}

std::optional<PictureHeader> fail(std::string* error, const char* why) {
    if (error) *error = why;
    return std::nullopt;
}

std::optional<PictureHeader> sized(PictureKind kind, std::uint32_t w, std::uint32_t h, std::string* error) {
    if (w == 0 || h == 0) return fail(error, "picture without a size");
    // Anything this large is over every cap; keep it clear of int overflow.
    constexpr std::uint32_t kHuge = 1u << 30;
    return PictureHeader{kind, static_cast<int>(w < kHuge ? w : kHuge), static_cast<int>(h < kHuge ? h : kHuge)};
}

// The first chunk of a PNG must be IHDR: width and height, 4 bytes each.
// Every chunk must lie inside the data, up to IEND: the decoder spends
// seconds on a chunk that claims megabytes the file does not have.
std::optional<PictureHeader> png(const std::string& s, std::string* error) {
    if (s.size() < 24 || s.compare(12, 4, "IHDR") != 0) return fail(error, "PNG header is damaged");
    for (std::size_t at = 8;;) {
        if (at + 12 > s.size()) return fail(error, "PNG is cut short");
        const std::size_t length = big_endian(s, at, 4);
        if (length > s.size() - at - 12) return fail(error, "PNG chunk runs past the end of the data");
        if (s.compare(at + 4, 4, "IEND") == 0) break;
        at += 12 + length;
    }
    return sized(PictureKind::Png, big_endian(s, 16, 4), big_endian(s, 20, 4), error);
}

bool is_frame_header(std::uint32_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Walks the JPEG segments up to the first frame header (SOFn), which the decoder uses.
std::optional<PictureHeader> jpeg(const std::string& s, std::string* error) {
    std::size_t at = 2;
    for (;;) {
        // As the decoder does: stray bytes up to the next 0xFF are skipped, then
        // fill bytes, and a stuffed zero is no marker. Reading a stray byte as a
        // marker would check another size than the one decoded.
        std::uint32_t marker = 0;
        while (marker == 0) {
            while (at < s.size() && byte_at(s, at) != 0xFF) ++at;
            while (at < s.size() && byte_at(s, at) == 0xFF) ++at;
            if (at >= s.size()) return fail(error, "JPEG without a frame header");
            marker = byte_at(s, at++);
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // markers without a length
        if (marker == 0xD9 || marker == 0xDA) return fail(error, "JPEG without a frame header");
        if (at + 2 > s.size()) return fail(error, "JPEG header is damaged");
        const std::uint32_t length = big_endian(s, at, 2);
        if (length < 2) return fail(error, "JPEG header is damaged");
        if (is_frame_header(marker)) {
            if (length < 7 || at + 7 > s.size()) return fail(error, "JPEG frame header is damaged");
            return sized(PictureKind::Jpeg, big_endian(s, at + 5, 2), big_endian(s, at + 3, 2), error);
        }
        at += length;
    }
}

std::optional<PictureHeader> gif(const std::string& s, std::string* error) {
    if (s.size() < 10) return fail(error, "GIF header is damaged");
    auto little = [&](std::size_t i) { return byte_at(s, i) | (byte_at(s, i + 1) << 8); };
    return sized(PictureKind::Gif, little(6), little(8), error);
}

}  // namespace

std::optional<PictureHeader> read_picture_header(const std::string& bytes, std::string* error) {
    if (bytes.size() >= 8 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n", 8) == 0) return png(bytes, error);
    if (bytes.size() >= 3 && byte_at(bytes, 0) == 0xFF && byte_at(bytes, 1) == 0xD8 && byte_at(bytes, 2) == 0xFF)
        return jpeg(bytes, error);
    if (bytes.size() >= 6 && (bytes.compare(0, 6, "GIF87a") == 0 || bytes.compare(0, 6, "GIF89a") == 0))
        return gif(bytes, error);
    return fail(error, "not a PNG, JPEG or GIF picture");
}

}  // namespace qel::gif
