#pragma once
// PNG and JPEG decoding for downloaded pictures and picture files, with the
// limits a hostile file needs: a size cap, ancillary PNG chunks skipped unread
// (no text or profile is ever inflated), a cap on JPEG scans, and a stop that
// a cancel or the time budget triggers between rows and scans. Installed at
// start-up as the runtime's still-image decoder hook.
#include <optional>
#include <string>

#include "engine/services/image/StillImage.h"

namespace qel::platform {

// A progressive JPEG needs about ten scans; thousands only cost time.
inline constexpr int kMaxJpegScans = 100;

// Decodes with the decoder of the kind the header named, never by guessing.
std::optional<gif::DecodedImage> decode_still_picture(const std::string& bytes, gif::PictureKind kind, int max_side,
                                                      const gif::DecodeStop& stop, std::string* error);

}  // namespace qel::platform
