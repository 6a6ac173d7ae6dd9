#pragma once
// The runtime's still-image decoder hook on SDL2_image, installed at start-up.
#include <optional>
#include <string>

#include "engine/services/image/StillImage.h"

namespace qel::platform {

// Decodes with the loader of the kind the header named, never by guessing.
std::optional<gif::DecodedImage> decode_still_picture(const std::string& bytes, gif::PictureKind kind,
                                                      std::string* error);

}  // namespace qel::platform
