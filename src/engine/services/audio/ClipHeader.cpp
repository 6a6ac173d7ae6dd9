/*
 * Walks the chunk headers of a RIFF or FORM file and reports the first chunk whose declared length
 * passes the end of the file. Only headers are read; chunk contents are skipped by seeking, and
 * nested chunks are not entered.
 */
#include "engine/services/audio/ClipHeader.h"

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace qel::audio {

namespace {

// Each byte is widened before its shift, so a top byte of 0x80 or more can't overflow a signed
// int. Bytes 10 00 00 00 (hex) give 16 little-endian, 268435456 big-endian.
std::uint32_t read_u32(const unsigned char* b, bool little_endian) {
    return little_endian ? std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
                               std::uint32_t{b[3]} << 24
                         : std::uint32_t{b[3]} | std::uint32_t{b[2]} << 8 | std::uint32_t{b[1]} << 16 |
                               std::uint32_t{b[0]} << 24;
}

std::string shown_id(const unsigned char* b) {
    std::string id;
    for (int i = 0; i < 4; ++i) id += b[i] >= 0x20 && b[i] < 0x7f ? static_cast<char>(b[i]) : '?';
    return id;
}

}  // namespace

std::string clip_chunk_fault(const std::string& path) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    std::ifstream in(path, std::ios::binary);
    unsigned char head[12];
    if (ec || !in.read(reinterpret_cast<char*>(head), sizeof head)) return {};
    const std::string form(reinterpret_cast<const char*>(head), 4);
    if (form != "RIFF" && form != "FORM") return {};
    const bool little_endian = form == "RIFF";
    std::uintmax_t at = sizeof head;
    unsigned char chunk[8];
    while (at + sizeof chunk <= size && in.seekg(static_cast<std::streamoff>(at)) &&
           in.read(reinterpret_cast<char*>(chunk), sizeof chunk)) {
        const std::uint32_t length = read_u32(chunk + 4, little_endian);
        // The sum is at least 64 bits wide, so a length near 4 GiB can't wrap round and pass the
        // check.
        const std::uintmax_t end = at + sizeof chunk + length;
        if (end > size)
            return "chunk '" + shown_id(chunk) + "' declares " + std::to_string(length) +
                   " bytes, past the end of the file (" + std::to_string(size) + " bytes)";
        // A chunk at 12 with length 5 ends at 25, so the next is sought at 26.
        at = end + (length & 1);  // chunks start on even offsets
    }
    return {};
}

}  // namespace qel::audio
