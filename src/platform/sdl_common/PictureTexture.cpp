#include "platform/sdl_common/PictureTexture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <fstream>
#include <optional>

#include "engine/services/gif/PictureHeader.h"
#include "platform/sdl_common/PictureDecoder.h"

namespace qel::platform {
namespace {

// Far over any picture the game ships; a longer file is refused unread.
constexpr std::streamoff kMaxPictureFileBytes = std::streamoff{64} << 20;

std::optional<std::string> read_picture_file(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (size < 0) {
        *error = "cannot read the file";
        return std::nullopt;
    }
    if (size > kMaxPictureFileBytes) {
        *error = "the file is over " + std::to_string(kMaxPictureFileBytes) + " bytes";
        return std::nullopt;
    }
    in.seekg(0);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!in.read(bytes.data(), size)) {
        *error = "cannot read the file";
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

SDL_Texture* load_picture_texture(SDL_Renderer* renderer, const std::string& path, std::string* error) {
    std::optional<std::string> bytes = read_picture_file(path, error);
    if (!bytes) return nullptr;
    std::string header_problem;
    const std::optional<gif::PictureHeader> header = gif::read_picture_header(*bytes, &header_problem);
    if (!header || header->kind == gif::PictureKind::Gif) {
        // Other kinds (a GIF's first frame, BMP) are the media library's.
        SDL_Texture* t = IMG_LoadTexture(renderer, path.c_str());
        if (!t) *error = IMG_GetError();
        return t;
    }
    if (header->width > kMaxTextureSide || header->height > kMaxTextureSide) {
        *error = "picture of " + std::to_string(header->width) + "x" + std::to_string(header->height) +
                 " is over the size cap";
        return nullptr;
    }
    const gif::DecodeStop stop;
    const std::optional<gif::DecodedImage> picture =
        decode_still_picture(*bytes, header->kind, kMaxTextureSide, stop, error);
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
