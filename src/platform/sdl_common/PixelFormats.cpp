/*
 * Derives picture formats from a render target's channel masks, by asking SDL for the 32-bit
 * format with the same colour bits. Targets without usable masks, and masks SDL has no format for,
 * get a fixed fallback.
 */
#include "platform/sdl_common/PixelFormats.h"

#include <SDL.h>

namespace qel::platform {
namespace {

// The target's colour masks when it is a 32-bit format with 8-bit channels.
bool colour_masks(std::uint32_t format, Uint32& r, Uint32& g, Uint32& b) {
    int bpp = 0;
    Uint32 a = 0;
    if (format == SDL_PIXELFORMAT_UNKNOWN || SDL_ISPIXELFORMAT_FOURCC(format) ||
        !SDL_PixelFormatEnumToMasks(format, &bpp, &r, &g, &b, &a))
        return false;
    // XRGB8888 passes with 24 bits used in four bytes; RGB24 fails on its three bytes.
    return SDL_BYTESPERPIXEL(format) == 4 && (r | g | b) != 0 && SDL_BITSPERPIXEL(format) >= 24;
}

}  // namespace

std::uint32_t alpha_format_for(std::uint32_t target_format) {
    Uint32 r = 0, g = 0, b = 0;
    if (!colour_masks(target_format, r, g, b)) return SDL_PIXELFORMAT_RGBA32;
    // For XRGB8888 the colours fill 0x00ffffff, so alpha gets 0xff000000 and the result is
    // ARGB8888.
    const std::uint32_t made = SDL_MasksToPixelFormatEnum(32, r, g, b, ~(r | g | b));
    return made == SDL_PIXELFORMAT_UNKNOWN ? static_cast<std::uint32_t>(SDL_PIXELFORMAT_RGBA32) : made;
}

std::uint32_t opaque_format_for(std::uint32_t target_format) {
    Uint32 r = 0, g = 0, b = 0;
    if (!colour_masks(target_format, r, g, b)) return SDL_PIXELFORMAT_XBGR8888;
    const std::uint32_t made = SDL_MasksToPixelFormatEnum(32, r, g, b, 0);
    return made == SDL_PIXELFORMAT_UNKNOWN ? static_cast<std::uint32_t>(SDL_PIXELFORMAT_XBGR8888) : made;
}

}  // namespace qel::platform
