#pragma once
// Still pictures (PNG, JPEG) decode through a hook the platform installs, so
// the runtime layer needs no image library of its own. GIF data decodes with
// the GIF decoder (first frame) even without a hook. The declared size is
// read from the header first: a picture over the cap is refused before any
// pixel memory is allocated.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/gif/GifDecoder.h"
#include "engine/core/picture_header.h"

namespace qel::gif {

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // rows from the top
};

inline constexpr int kMaxStillImageSide = kMaxCanvasSide;
// Longer than any honest picture of the capped size takes, even on a slow phone.
inline constexpr double kStillDecodeSeconds = 5.0;

// Ends a decode early: the decoder asks between rows and scans, so a decode
// that is cancelled or runs over its time budget stops within one of them.
class DecodeStop {
public:
    explicit DecodeStop(double budget_seconds = kStillDecodeSeconds)
        : deadline_(std::chrono::steady_clock::now() +
                    std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(budget_seconds))) {}
    // From any thread.
    void cancel() { cancelled_ = true; }
    bool cancelled() const { return cancelled_; }
    bool over_budget() const { return std::chrono::steady_clock::now() > deadline_; }
    bool requested() const { return cancelled() || over_budget(); }

private:
    std::atomic<bool> cancelled_{false};
    std::chrono::steady_clock::time_point deadline_;
};

// Decodes a PNG or JPEG whose header was read, no larger than max_side on
// either side; null with a reason in *error.
using StillImageDecoder = std::function<std::optional<DecodedImage>(const std::string& bytes, PictureKind kind, int max_side,
                                                                     const DecodeStop& stop, std::string* error)>;

void set_still_image_decoder(StillImageDecoder decoder);
bool has_still_image_decoder();
// A copy of the installed hook, for a decode on another thread.
StillImageDecoder still_image_decoder();

// Refuses pictures over kMaxStillImageSide on either side, and any whose
// decoded size differs from its header's. Runs on the calling thread.
std::optional<DecodedImage> decode_still_image(const std::string& bytes, const DecodeStop& stop, std::string* error);
std::optional<DecodedImage> decode_still_image(const std::string& bytes, std::string* error);
// With the given hook in place of the installed one.
std::optional<DecodedImage> decode_still_image(const std::string& bytes, const StillImageDecoder& decoder,
                                               const DecodeStop& stop, std::string* error);

}  // namespace qel::gif
