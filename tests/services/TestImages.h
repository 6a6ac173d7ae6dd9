/*
 * Builds small pictures as byte strings, so a test can feed a decoder without files on disk.
 * make_gif streams giflib's output into a string through a write callback, while make_png and
 * make_jpeg fill an SDL surface and encode it into a fixed memory buffer. All three return an
 * empty string when the encoder or surface cannot be created. Installing the decoder is a separate
 * step that makes no picture.
 */
#pragma once
// Pictures made in memory for tests: GIFs through giflib's encoder, PNGs
// through SDL2_image, and the platform's still-image decoder hook.
#include <SDL.h>
#include <SDL_image.h>
#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/image/StillImage.h"
#include "platform/sdl_common/PictureDecoder.h"

namespace qel::test {

struct GifFrameSpec {
    int colour_index = 0;  // the frame's rectangle in one colour of the palette
    int delay_hundredths = 10;
    int disposal = DISPOSAL_UNSPECIFIED;
    int transparent_index = NO_TRANSPARENT_COLOR;
    // Rectangle inside the canvas; a width of 0 means the whole canvas.
    int left = 0, top = 0, width = 0, height = 0;
};

// Palette: 0 red, 1 green, 2 blue, 3 white.
inline std::string make_gif(int width, int height, const std::vector<GifFrameSpec>& frames) {
    std::string out;
    // giflib passes the string back as UserData. Returning n reports the whole chunk as written; a
    // smaller count would count as a write error.
    auto write = [](GifFileType* gif, const GifByteType* data, int n) -> int {
        static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(n));
        return n;
    };
    int err = 0;
    GifFileType* gif = EGifOpen(&out, write, &err);
    if (!gif) return {};
    GifColorType colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    // true selects GIF89a, the version that defines the graphics control extension written for
    // each frame below.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, width, height, 2, 0, map);
    for (const GifFrameSpec& f : frames) {
        // A graphics control extension applies to the image that follows it, so it has to be
        // written before the frame's descriptor.
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = f.disposal;
        gcb.DelayTime = f.delay_hundredths;
        gcb.TransparentColor = f.transparent_index;
        GifByteType ext[4];
        const std::size_t len = EGifGCBToExtension(&gcb, ext);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(len), ext);
        const int w = f.width > 0 ? f.width : width;
        // The height also hangs on the width: with a width of 0 a given height is ignored, though
        // left and top still count.
        const int h = f.width > 0 ? f.height : height;
        EGifPutImageDesc(gif, f.left, f.top, w, h, false, nullptr);
        std::vector<GifPixelType> row(static_cast<std::size_t>(w), static_cast<GifPixelType>(f.colour_index));
        for (int y = 0; y < h; ++y) EGifPutLine(gif, row.data(), w);
    }
    // Closing writes the GIF trailer, so the string is complete only after this call.
    EGifCloseFile(gif, &err);
    GifFreeMapObject(map);
    return out;
}

inline std::string make_png(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return {};
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
    // The memory stream cannot grow, so the buffer holds the raw pixels plus slack: 10 by 10 gives
    // 400 + 4096 = 4496 bytes.
    std::vector<char> buffer(static_cast<std::size_t>(width * height * 4 + 4096));
    SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    IMG_SavePNG_RW(s, rw, 0);
    // The 0 passed to the save call keeps the stream open, and its position is now the encoded
    // length.
    const Sint64 size = SDL_RWtell(rw);
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return size > 0 ? std::string(buffer.data(), static_cast<std::size_t>(size)) : std::string();
}

inline std::string make_jpeg(int width, int height) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return {};
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 10, 10, 255));
    std::vector<char> buffer(static_cast<std::size_t>(width * height * 4 + 65536));
    SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    IMG_SaveJPG_RW(s, rw, 0, 90);
    const Sint64 size = SDL_RWtell(rw);
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return size > 0 ? std::string(buffer.data(), static_cast<std::size_t>(size)) : std::string();
}

inline void install_sdl_still_image_decoder() { gif::set_still_image_decoder(&platform::decode_still_picture); }

}  // namespace qel::test
