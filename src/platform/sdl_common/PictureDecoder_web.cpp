// The browser's picture decoder, on SDL2_image (PNG through its bundled
// decoder, which reads only the chunks that shape the pixels; no JPEG). The
// page has no thread to stop it from, so only the size cap applies here.
#include "platform/sdl_common/PictureDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace qel::platform {

std::optional<gif::DecodedImage> decode_still_picture(const std::string& bytes, gif::PictureKind kind, int max_side,
                                                      const gif::DecodeStop&, std::string* error) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX) || kind == gif::PictureKind::Gif) {
        if (error) *error = "no PNG or JPEG data";
        return std::nullopt;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        if (error) *error = std::string("picture not read: ") + SDL_GetError();
        return std::nullopt;
    }
    SDL_Surface* loaded = kind == gif::PictureKind::Png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
    SDL_RWclose(rw);
    if (!loaded) {
        if (error) *error = std::string("picture not decoded: ") + IMG_GetError();
        return std::nullopt;
    }
    if (loaded->w <= 0 || loaded->h <= 0 || loaded->w > max_side || loaded->h > max_side) {
        SDL_FreeSurface(loaded);
        if (error) *error = "picture size is out of range";
        return std::nullopt;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        if (error) *error = std::string("picture not converted: ") + SDL_GetError();
        return std::nullopt;
    }
    gif::DecodedImage out;
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h) * 4);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(out.rgba.data() + static_cast<std::size_t>(y) * rgba->w * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    SDL_FreeSurface(rgba);
    return out;
}

namespace {

// Registered once at start-up.
[[maybe_unused]] const bool registered = [] {
    if (!gif::has_still_image_decoder()) gif::set_still_image_decoder(&decode_still_picture);
    return true;
}();

}  // namespace

}  // namespace qel::platform
