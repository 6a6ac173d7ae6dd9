#pragma once
// Picture files the game draws (textures, tileset images): read with a cap on
// the file's size, and refused when the header declares a size over the
// texture cap, before any decoder allocates its pixels.
#include <cstddef>
#include <optional>
#include <string>

namespace qel::gif {

// The game's biggest picture is 256 pixels a side.
inline constexpr std::size_t kMaxPictureFileBytes = std::size_t{16} << 20;
inline constexpr int kMaxTextureSide = 4096;

// The file's bytes, a PNG, JPEG or GIF of at most kMaxTextureSide a side;
// null with the reason in *error.
std::optional<std::string> read_picture_file(const std::string& path, std::string* error);

}  // namespace qel::gif
