#pragma once
// Still pictures (PNG, JPEG) decode through a hook the platform installs, so
// the runtime layer needs no image library of its own. GIF data decodes with
// the GIF decoder (first frame) even without a hook. The declared size is
// read from the header first: a picture over the cap is refused before any
// pixel memory is allocated.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/gif/GifDecoder.h"
#include "engine/services/gif/PictureHeader.h"

namespace qel::gif {

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // rows from the top
};

inline constexpr int kMaxStillImageSide = kMaxCanvasSide;

// Decodes a PNG or JPEG whose header was read; null with a reason in *error.
using StillImageDecoder =
    std::function<std::optional<DecodedImage>(const std::string& bytes, PictureKind kind, std::string* error)>;

void set_still_image_decoder(StillImageDecoder decoder);
bool has_still_image_decoder();

// Refuses pictures over kMaxStillImageSide on either side, and any whose
// decoded size differs from its header's.
std::optional<DecodedImage> decode_still_image(const std::string& bytes, std::string* error);

}  // namespace qel::gif
