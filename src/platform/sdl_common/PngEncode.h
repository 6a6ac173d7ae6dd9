#pragma once
// RGBA pixels as PNG bytes, with fast compression: screenshots are test and
// debugging pictures, where encoding time counts and a few more bytes do not.
#include <cstdint>
#include <string>

namespace qel::platform {

// Rows of `pitch` bytes, top first; false when the encoder fails.
bool encode_png_fast(const std::uint8_t* rgba, int width, int height, int pitch, std::string& out);

}  // namespace qel::platform
