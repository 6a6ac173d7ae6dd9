#include "platform/sdl_common/PictureTexture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <optional>

#include "engine/core/picture_file.h"
#include "engine/core/picture_header.h"
#include "platform/sdl_common/PictureDecoder.h"

namespace qel::platform {

SDL_Texture* load_picture_texture(SDL_Renderer* renderer, const std::string& path, std::string* error) {
    // Capped, a regular file, its declared size checked before any pixels are made.
    std::optional<std::string> bytes = gif::read_picture_file(path, error);
    if (!bytes) return nullptr;
    std::string header_problem;
    const std::optional<gif::PictureHeader> header = gif::read_picture_header(*bytes, &header_problem);
    if (!header || header->kind == gif::PictureKind::Gif) {
        // Other kinds (a GIF's first frame, BMP) are the media library's.
        SDL_Texture* t = IMG_LoadTexture(renderer, path.c_str());
        if (!t) *error = IMG_GetError();
        return t;
    }
    const gif::DecodeStop stop;
    const std::optional<gif::DecodedImage> picture =
        decode_still_picture(*bytes, header->kind, gif::kMaxTextureSide, stop, error);
    if (!picture) return nullptr;
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, picture->width,
                                       picture->height);
    if (!t || SDL_UpdateTexture(t, nullptr, picture->rgba.data(), picture->width * 4) != 0) {
        *error = SDL_GetError();
        if (t) SDL_DestroyTexture(t);
        return nullptr;
    }
    return t;
}

}  // namespace qel::platform
