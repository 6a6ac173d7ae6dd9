#include "platform/sdl_common/SolidFill.h"
#include "platform/sdl_common/TextureCells.h"

#include <algorithm>
#include <vector>

#include <SDL.h>

namespace qel::platform {
namespace {

// Wide rows copy fastest; a bigger rectangle takes several copies of the tile.
// An odd width keeps the rows' pitch off a multiple of eight bytes, where the
// software copy would stream its stores past the cache as the fill does.
constexpr int kTileWidth = 513;
constexpr int kTileHeight = 256;

std::uint32_t key_of(Rgba8 c) { return c.r | c.g << 8 | c.b << 16 | static_cast<std::uint32_t>(c.a) << 24; }

}  // namespace

SolidFill::~SolidFill() { destroy_cells(cells_); }

bool SolidFill::fill(const SDL_Rect& rect, Rgba8 colour, std::uint64_t frame) {
    if (colour.a == 255 && target_format_ == SDL_PIXELFORMAT_UNKNOWN) return false;
    auto [it, fresh] = cells_.try_emplace(key_of(colour));
    if (fresh) it->second.texture = tile(colour);
    it->second.used = frame;
    SDL_Texture* t = it->second.texture;
    if (!t) return false;
    for (int y = rect.y; y < rect.y + rect.h; y += kTileHeight)
        for (int x = rect.x; x < rect.x + rect.w; x += kTileWidth) {
            const int w = std::min(kTileWidth, rect.x + rect.w - x), h = std::min(kTileHeight, rect.y + rect.h - y);
            const SDL_Rect src{0, 0, w, h}, dst{x, y, w, h};
            if (SDL_RenderCopy(renderer_, t, &src, &dst) != 0) return false;
        }
    return true;
}

SDL_Texture* SolidFill::tile(Rgba8 colour) {
    // Opaque: copied as it is. Translucent: no alpha of its own, so the copy blends by one alpha throughout.
    const bool opaque = colour.a == 255;
    const std::uint32_t kind = opaque ? target_format_ : static_cast<std::uint32_t>(SDL_PIXELFORMAT_XBGR8888);
    SDL_Texture* t = SDL_CreateTexture(renderer_, kind, SDL_TEXTUREACCESS_STATIC, kTileWidth, kTileHeight);
    if (!t) return nullptr;
    SDL_PixelFormat* format = SDL_AllocFormat(kind);
    const std::uint32_t pixel = format ? SDL_MapRGBA(format, colour.r, colour.g, colour.b, 255) : 0;
    SDL_FreeFormat(format);
    const std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kTileWidth) * kTileHeight, pixel);
    if (!format || SDL_UpdateTexture(t, nullptr, pixels.data(), kTileWidth * 4) != 0) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(t, colour.a);
    return t;
}

void SolidFill::evict(std::uint64_t oldest) { evict_cells(cells_, oldest); }

}  // namespace qel::platform
