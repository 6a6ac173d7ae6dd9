#pragma once
// Still pictures (PNG, JPEG) decode through a hook the platform installs, so
// the runtime layer needs no image library of its own. GIF data decodes with
// the GIF decoder (first frame) even without a hook.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qel::gif {

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // rows from the top
};

inline constexpr int kMaxStillImageSide = 4096;

// Returns the picture, or null with a reason in *error.
using StillImageDecoder = std::function<std::optional<DecodedImage>(const std::string& bytes, std::string* error)>;

void set_still_image_decoder(StillImageDecoder decoder);
bool has_still_image_decoder();

// Refuses pictures over kMaxStillImageSide on either side.
std::optional<DecodedImage> decode_still_image(const std::string& bytes, std::string* error);

}  // namespace qel::gif
