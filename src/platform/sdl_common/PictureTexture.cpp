/*
 * Turns a picture file into a static SDL texture. The header's kind picks the decoder, and both
 * branches end in one buffer of RGBA bytes, which is then colour-keyed, converted if another
 * format is asked for, and uploaded. A step that fails ends the load with null, so later steps can
 * rely on the earlier results.
 */
#include "platform/sdl_common/PictureTexture.h"

#include <SDL.h>

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/picture_file.h"
#include "engine/core/picture_header.h"
#include "engine/services/gif/GifDecoder.h"
#include "platform/sdl_common/PictureDecoder.h"

namespace qel::platform {

SDL_Texture* load_picture_texture(SDL_Renderer* renderer, const std::string& path, std::string* error,
                                  std::uint32_t format, std::int32_t transparent) {
    if (format == 0) format = SDL_PIXELFORMAT_RGBA32;
    // Capped, a regular file, its declared size checked before any pixels are made.
    std::optional<std::string> bytes = gif::read_picture_file(path, error);
    if (!bytes) return nullptr;
    const std::optional<gif::PictureHeader> header = gif::read_picture_header(*bytes, error);
    if (!header) return nullptr;
    std::optional<gif::DecodedImage> picture;
    if (header->kind == gif::PictureKind::Gif) {
        // Its first frame, through the bounded decoder: a frame larger than its
        // screen is refused there instead of sizing the allocation.
        const gif::GifLimits limits{gif::kMaxTextureSide, gif::kMaxTextureSide};
        const std::unique_ptr<gif::GifDecoder> decoder = gif::GifDecoder::open(*bytes, error, limits);
        if (!decoder) return nullptr;
        picture = gif::DecodedImage{decoder->width(), decoder->height(), decoder->canvas()};
    } else {
        const gif::DecodeStop stop;
        picture = decode_still_picture(*bytes, header->kind, gif::kMaxTextureSide, stop, error);
    }
    if (!picture) return nullptr;
    // Works on the RGBA bytes before any conversion, so the channel order here does not depend on
    // `format`. Alpha is not compared: a half-clear pixel of the colour is cleared too.
    if (transparent >= 0) {
        // The casts keep the low byte of each shift: 0xff8000 gives r 255, g 128, b 0.
        const auto r = static_cast<std::uint8_t>(transparent >> 16), g = static_cast<std::uint8_t>(transparent >> 8),
                   b = static_cast<std::uint8_t>(transparent);
        for (std::size_t i = 0; i + 3 < picture->rgba.size(); i += 4) {
            std::uint8_t* p = &picture->rgba[i];
            if (p[0] == r && p[1] == g && p[2] == b) p[0] = p[1] = p[2] = p[3] = 0;
        }
    }
    const int pitch = picture->width * 4;
    std::vector<std::uint8_t> own;
    const std::uint8_t* pixels = picture->rgba.data();
    if (format != SDL_PIXELFORMAT_RGBA32) {
        // Same size and pitch as the source, which holds only because `format` has four bytes a
        // pixel.
        own.resize(picture->rgba.size());
        if (SDL_ConvertPixels(picture->width, picture->height, SDL_PIXELFORMAT_RGBA32, pixels, pitch, format, own.data(),
                              pitch) != 0) {
            *error = SDL_GetError();
            return nullptr;
        }
        // `own` is declared outside this block because `pixels` points into it until the upload.
        pixels = own.data();
    }
    SDL_Texture* t = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, picture->width, picture->height);
    if (!t || SDL_UpdateTexture(t, nullptr, pixels, pitch) != 0) {
        *error = SDL_GetError();
        if (t) SDL_DestroyTexture(t);
        return nullptr;
    }
    // The upload copied the pixels, so the buffers may go; the caller owns the texture.
    return t;
}

}  // namespace qel::platform
