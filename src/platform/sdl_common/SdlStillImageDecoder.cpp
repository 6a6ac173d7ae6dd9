// Installs the runtime's still-image decoder hook (PNG, JPEG) on SDL2_image,
// so downloaded pictures decode without the runtime layer knowing SDL.
#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/services/gif/ImageDecoder.h"

namespace {

// Every failure returns nullopt and, when error is non-null, leaves the reason there; success does
// not touch it.
std::optional<qel::gif::DecodedImage> decode(const std::string& bytes, std::string* error) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
        if (error) *error = "no picture data";
        return std::nullopt;
    }
    // SDL reads straight from bytes without copying, so bytes must outlive the stream; the load on
    // the next line is its last use.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 hands rw to IMG_Load_RW, which closes it even when decoding fails.
    SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!loaded) {
        if (error) *error = std::string("picture not decoded: ") + IMG_GetError();
        return std::nullopt;
    }
    // Checked before the conversion, so the side limit also bounds the RGBA copy and the output
    // buffer.
    if (loaded->w <= 0 || loaded->h <= 0 || loaded->w > qel::gif::kMaxStillImageSide ||
        loaded->h > qel::gif::kMaxStillImageSide) {
        SDL_FreeSurface(loaded);
        if (error) *error = "picture size is out of range";
        return std::nullopt;
    }
    // RGBA32 means bytes in R, G, B, A order on either endianness.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        if (error) *error = std::string("picture not converted: ") + SDL_GetError();
        return std::nullopt;
    }
    qel::gif::DecodedImage out;
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h) * 4);
    // Rows are packed without padding: in a 3 by 2 picture, row 1 goes to byte 12 of 24 but is
    // read from byte pitch.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(out.rgba.data() + static_cast<std::size_t>(y) * rgba->w * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    SDL_FreeSurface(rgba);
    return out;
}

// Registered once at start-up; a platform without SDL2_image leaves the hook empty.
[[maybe_unused]] const bool registered = [] {
    // Runs during static initialisation; a decoder already installed is kept.
    if (!qel::gif::has_still_image_decoder()) qel::gif::set_still_image_decoder(&decode);
    return true;
}();

}  // namespace
