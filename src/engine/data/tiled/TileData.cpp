/*
 * Turns the cell data of a tile layer into one 32-bit number per cell. A plain array is read cell
 * by cell; base64 text is decoded, unpacked if a compression is named, and then split into groups
 * of four bytes. Either way the size must match the cell count exactly, and faults are reported
 * through the TiledValues passed in.
 */
#include "engine/data/tiled/TileData.h"

#include <sodium.h>
#include <zlib.h>
#include <zstd.h>

namespace qel::tiled {

using json = nlohmann::json;

bool decode_base64(const std::string& text, std::string& out) {
    // Four characters carry three bytes; the extra 3 cover a last group that is not full. Eight
    // characters get room for 9 bytes and need 6.
    out.assign(text.size() / 4 * 3 + 3, '\0');
    std::size_t size = 0;
    const char* end = nullptr;
    // The codecs need no sodium_init(): they use no random numbers or CPU probes.
    const int rc = sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(),
                                     " \t\n\v\f\r", &size, &end, sodium_base64_VARIANT_ORIGINAL);
    // A text that stops being base64 part way ends early instead of failing.
    if (rc != 0 || end != text.data() + text.size()) return false;
    out.resize(size);
    return true;
}

namespace {

// The output is bounded by what the layer can hold, so a hostile stream cannot claim more.
std::string inflate_all(const std::string& in, std::size_t limit, const TiledValues& at, const std::string& what) {
    z_stream s{};
    // 32 added to the window bits reads a zlib or a gzip header alike.
    if (inflateInit2(&s, 15 + 32) != Z_OK) at.fail("data: cannot start the " + what + " decoder");
    // One byte more than allowed, so that too long a stream can be told from one that just fits: a
    // layer of 10 cells has a limit of 40 and gets 41.
    std::string out(limit + 1, '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    s.avail_in = static_cast<uInt>(in.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    // All input and the whole output buffer are there at once, so one call must reach the end of
    // the stream. Cut-off or oversized data gives another code.
    const int rc = inflate(&s, Z_FINISH);
    const std::size_t produced = out.size() - s.avail_out;
    // z_stream has no destructor, so its memory is released before the check below can leave the
    // function.
    inflateEnd(&s);
    if (rc != Z_STREAM_END)
        at.fail("data: not valid " + what + " data" + (produced > limit ? " for the layer's size" : ""));
    out.resize(produced);
    return out;
}

std::string unzstd(const std::string& in, std::size_t limit, const TiledValues& at) {
    std::string out(limit + 1, '\0');
    // Output that does not fit the buffer comes back as an error code, not as a shortened result.
    const std::size_t n = ZSTD_decompress(out.data(), out.size(), in.data(), in.size());
    if (ZSTD_isError(n)) at.fail(std::string("data: not valid zstd data: ") + ZSTD_getErrorName(n));
    out.resize(n);
    return out;
}

}  // namespace

std::vector<std::uint32_t> read_tile_data(const json& data, const std::string& encoding, const std::string& compression,
                                          std::size_t cells, const TiledValues& at) {
    std::vector<std::uint32_t> gids(cells, 0);
    if (encoding == "csv") {
        if (!compression.empty()) at.fail("property 'compression': array data is never compressed");
        if (!data.is_array()) at.fail_key("data", "expected an array, found " + TiledValues::quote(data));
        if (data.size() != cells) at.fail_key("data", "must hold " + std::to_string(cells) + " cells, holds " +
                                                          std::to_string(data.size()));
        for (std::size_t i = 0; i < cells; ++i) gids[i] = at.tile(data, i);
        return gids;
    }
    if (encoding != "base64") at.fail("property 'encoding': unknown encoding '" + encoding + "'");
    if (!data.is_string()) at.fail_key("data", "expected base64 text, found " + TiledValues::quote(data));
    std::string bytes;
    if (!decode_base64(data.get<std::string>(), bytes)) at.fail_key("data", "not valid base64 text");
    const std::size_t size = cells * 4;
    if (compression == "zlib" || compression == "gzip")
        bytes = inflate_all(bytes, size, at, compression);
    else if (compression == "zstd")
        bytes = unzstd(bytes, size, at);
    else if (!compression.empty())
        at.fail("property 'compression': unknown compression '" + compression + "'");
    // Also covers data without compression, and ensures that the loop below never reads past the
    // end.
    if (bytes.size() != size)
        at.fail_key("data", "holds " + std::to_string(bytes.size()) + " bytes, expected " + std::to_string(size) +
                                " (4 for each of " + std::to_string(cells) + " cells)");
    for (std::size_t i = 0; i < cells; ++i) {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + i * 4);
        // The lowest byte comes first, and shifting gives the same result on any processor: bytes
        // 1, 2, 0, 0 make 1 + 2 * 256 = 513.
        gids[i] = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
    }
    return gids;
}

}  // namespace qel::tiled
