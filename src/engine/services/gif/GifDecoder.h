#pragma once
// GIF decoding from memory into full-canvas RGBA frames, with each frame's
// delay, disposal applied. Caps on the canvas size and on the total number
// of decoded pixels keep a hostile file from exhausting memory.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qel::gif {

struct GifLimits {
    int max_width = 4096;
    int max_height = 4096;
    // Sum over frames of canvas pixels.
    std::size_t max_total_pixels = 32u * 1024u * 1024u;
};

struct GifFrame {
    std::vector<std::uint8_t> rgba;  // width * height * 4, rows from the top
    float delay_seconds = 0.1f;
};

struct GifImage {
    int width = 0;
    int height = 0;
    std::vector<GifFrame> frames;
};

bool looks_like_gif(const std::string& bytes);

// Null with a reason in *error when the data is not a GIF, is damaged or is over the caps.
std::optional<GifImage> decode_gif(const std::string& bytes, std::string* error, const GifLimits& limits = {});

}  // namespace qel::gif
