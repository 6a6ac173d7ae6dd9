#pragma once
// The cells of a tile layer or chunk as Tiled writes them: a JSON array of
// gids, or base64 text of little-endian 32-bit gids, uncompressed or
// compressed with zlib, gzip or zstd. Gids keep their flip flags.
#include "engine/internal.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/tiled/TiledValues.h"

namespace qel::tiled {

// Reads holder["data"] for `cells` cells; the encoding and compression come
// from the holder (a layer) or, for a chunk, from its layer.
std::vector<std::uint32_t> read_tile_data(const nlohmann::json& data, const std::string& encoding,
                                          const std::string& compression, std::size_t cells, const TiledValues& at);

// Base64 text to bytes; whitespace is skipped. False when the text is not base64.
bool decode_base64(const std::string& text, std::string& out);

}  // namespace qel::tiled
