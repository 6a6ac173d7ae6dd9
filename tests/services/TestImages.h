#pragma once
// Pictures made in memory for tests: GIFs through giflib's encoder, PNGs
// through SDL2_image, and a still-image decoder hook on SDL2_image (what the
// platform layer installs in the game).
#include <SDL.h>
#include <SDL_image.h>
#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/gif/ImageDecoder.h"

namespace qel::test {

struct GifFrameSpec {
    int colour_index = 0;  // the whole frame in one colour of the palette
    int delay_hundredths = 10;
};

// Palette: 0 red, 1 green, 2 blue, 3 white.
inline std::string make_gif(int width, int height, const std::vector<GifFrameSpec>& frames) {
    std::string out;
    auto write = [](GifFileType* gif, const GifByteType* data, int n) -> int {
        static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(n));
        return n;
    };
    int err = 0;
    GifFileType* gif = EGifOpen(&out, write, &err);
    if (!gif) return {};
    GifColorType colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, width, height, 2, 0, map);
    std::vector<GifPixelType> row(static_cast<std::size_t>(width));
    for (const GifFrameSpec& f : frames) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
        gcb.DelayTime = f.delay_hundredths;
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType ext[4];
        const std::size_t len = EGifGCBToExtension(&gcb, ext);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(len), ext);
        EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr);
        std::fill(row.begin(), row.end(), static_cast<GifPixelType>(f.colour_index));
        for (int y = 0; y < height; ++y) EGifPutLine(gif, row.data(), width);
    }
    EGifCloseFile(gif, &err);
    GifFreeMapObject(map);
    return out;
}

inline std::string make_png(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return {};
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
    std::vector<char> buffer(static_cast<std::size_t>(width * height * 4 + 4096));
    SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    IMG_SavePNG_RW(s, rw, 0);
    const Sint64 size = SDL_RWtell(rw);
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return size > 0 ? std::string(buffer.data(), static_cast<std::size_t>(size)) : std::string();
}

inline void install_sdl_still_image_decoder() {
    gif::set_still_image_decoder([](const std::string& bytes, std::string* error) -> std::optional<gif::DecodedImage> {
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
        if (!loaded) {
            if (error) *error = std::string("image decode: ") + IMG_GetError();
            return std::nullopt;
        }
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        if (!rgba) {
            if (error) *error = "image convert failed";
            return std::nullopt;
        }
        gif::DecodedImage img;
        img.width = rgba->w;
        img.height = rgba->h;
        img.rgba.resize(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
        for (int y = 0; y < rgba->h; ++y)
            std::memcpy(img.rgba.data() + static_cast<std::size_t>(y) * rgba->w * 4,
                        static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                        static_cast<std::size_t>(rgba->w) * 4);
        SDL_FreeSurface(rgba);
        return img;
    });
}

}  // namespace qel::test
