/*
 * Decodes a still picture from memory, choosing the GIF decoder by the data itself and the
 * installed hook for the rest. Both results pass the same size check before they are returned.
 */
#include "engine/services/gif/ImageDecoder.h"

#include "engine/services/gif/GifDecoder.h"

namespace qel::gif {

namespace {
StillImageDecoder& hook() {
    // Built on first use, so a decoder can be installed even during static initialisation.
    static StillImageDecoder decoder;
    return decoder;
}
}  // namespace

void set_still_image_decoder(StillImageDecoder decoder) { hook() = std::move(decoder); }
bool has_still_image_decoder() { return static_cast<bool>(hook()); }

std::optional<DecodedImage> decode_still_image(const std::string& bytes, std::string* error) {
    std::optional<DecodedImage> out;
    if (looks_like_gif(bytes)) {
        GifLimits limits;
        std::optional<GifImage> g = decode_gif(bytes, error, limits);
        if (!g) return std::nullopt;
        out = DecodedImage{g->width, g->height, std::move(g->frames.front().rgba)};
    } else if (hook()) {
        out = hook()(bytes, error);
        if (!out) return std::nullopt;
    } else {
        if (error) *error = "no still-image decoder installed";
        return std::nullopt;
    }
    // Sides are checked as positive before the casts to size_t. A 2 by 3 picture must carry
    // exactly 24 bytes.
    if (out->width <= 0 || out->height <= 0 || out->width > kMaxStillImageSide || out->height > kMaxStillImageSide ||
        out->rgba.size() != static_cast<std::size_t>(out->width) * static_cast<std::size_t>(out->height) * 4) {
        if (error) *error = "picture size is out of range";
        return std::nullopt;
    }
    return out;
}

}  // namespace qel::gif
