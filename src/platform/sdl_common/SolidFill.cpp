#include "platform/sdl_common/SolidFill.h"
#include "platform/sdl_common/PixelFormats.h"
#include "platform/sdl_common/TextureCells.h"

#include <algorithm>
#include <vector>

#include <SDL.h>

namespace qel::platform {
namespace {

// A tile grows to the largest rectangle of its colour up to this size; a
// bigger one takes several copies. An odd width keeps the rows' pitch off a
// multiple of eight bytes, where the software copy would stream its stores
// past the cache as the fill does.
constexpr int kMostWidth = 1025;
constexpr int kMostHeight = 64;

// Translucent tiles hold no alpha of their own, so every alpha of a colour (a
// fade) shares one tile and sets its alpha at each copy.
std::uint32_t key_of(Rgba8 c) { return c.r | c.g << 8 | c.b << 16 | (c.a == 255 ? 1u << 24 : 0u); }

}  // namespace

SolidFill::~SolidFill() { destroy_cells(cells_); }

bool SolidFill::fill(const SDL_Rect& rect, Rgba8 colour, std::uint64_t frame) {
    if (colour.a == 255 && target_format_ == SDL_PIXELFORMAT_UNKNOWN) return false;
    if (rect.w <= 0 || rect.h <= 0) return true;
    Cell& cell = cells_[key_of(colour)];
    cell.used = frame;
    const int w = std::min(kMostWidth, rect.w | 1), h = std::min(kMostHeight, rect.h);
    if (!cell.texture || cell.w < w || cell.h < h) {
        if (cell.texture) SDL_DestroyTexture(cell.texture);
        cell.w = std::max(cell.w, w);
        cell.h = std::max(cell.h, h);
        cell.texture = tile(colour, cell.w, cell.h);
    }
    if (!cell.texture) return false;
    if (colour.a != 255) SDL_SetTextureAlphaMod(cell.texture, colour.a);
    for (int y = rect.y; y < rect.y + rect.h; y += cell.h)
        for (int x = rect.x; x < rect.x + rect.w; x += cell.w) {
            const int cw = std::min(cell.w, rect.x + rect.w - x), ch = std::min(cell.h, rect.y + rect.h - y);
            const SDL_Rect src{0, 0, cw, ch}, dst{x, y, cw, ch};
            if (SDL_RenderCopy(renderer_, cell.texture, &src, &dst) != 0) return false;
        }
    return true;
}

SDL_Texture* SolidFill::tile(Rgba8 colour, int w, int h) {
    // Opaque: copied as it is. Translucent: no alpha of its own, so the copy blends by one alpha throughout.
    const bool opaque = colour.a == 255;
    const std::uint32_t kind = opaque ? target_format_ : opaque_format_for(target_format_);
    SDL_Texture* t = SDL_CreateTexture(renderer_, kind, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return nullptr;
    SDL_PixelFormat* format = SDL_AllocFormat(kind);
    const std::uint32_t pixel = format ? SDL_MapRGBA(format, colour.r, colour.g, colour.b, 255) : 0;
    SDL_FreeFormat(format);
    const std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), pixel);
    if (!format || SDL_UpdateTexture(t, nullptr, pixels.data(), w * 4) != 0) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return t;
}

void SolidFill::evict(std::uint64_t oldest) { evict_cells(cells_, oldest); }

}  // namespace qel::platform
