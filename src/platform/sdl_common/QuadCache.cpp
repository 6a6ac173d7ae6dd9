/*
 * Keeps ready-made copies of upright quads, keyed by source texture, corner uvs, size and colour
 * but not by position, so equal tiles share one cell. A quad first goes through upright_quad; draw
 * and covers then both look it up through one path, which renders a missing cell off screen and
 * keeps it only if it came out opaque. Quads without a cell are left to the caller to draw as
 * geometry.
 */
#include "platform/sdl_common/QuadCache.h"
#include "platform/sdl_common/PixelFormats.h"
#include "platform/sdl_common/TextureCells.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include <SDL.h>

namespace qel::platform {
namespace {

// Bigger quads are rare (backgrounds) and would hold much memory for one copy.
constexpr int kMaxCellPixels = 512 * 512;

// The bound keeps the later casts to int exact and in range; infinity and NaN fail here.
bool whole(float f) { return f == std::floor(f) && std::fabs(f) < 1e6f; }

bool same_colour(const DrawVertex* v) {
    for (int i = 1; i < 6; ++i)
        if (!(v[i].colour == v[0].colour)) return false;
    return true;
}

}  // namespace

// drawn_format_ is declared before cell_format_, so it is already set when the latter falls back
// to it.
QuadCache::QuadCache(SDL_Renderer* renderer, std::uint32_t target_format)
    : renderer_(renderer),
      drawn_format_(alpha_format_for(target_format)),
      cell_format_(target_format == SDL_PIXELFORMAT_UNKNOWN ? drawn_format_ : target_format) {
    int bpp = 0;
    Uint32 r = 0, g = 0, b = 0;
    SDL_PixelFormatEnumToMasks(drawn_format_, &bpp, &r, &g, &b, &alpha_mask_);
}

// Compares coordinates exactly. Corners (10,20), (26,20), (26,36), (10,36) give x 10, y 20, w 16,
// h 16; a mirrored winding gives the same rectangle. `out` counts only when the result is true.
bool upright_quad(const DrawVertex* v, PixelQuad& out) {
    // The builder's order: corners 0 1 2, then 0 2 3.
    const Vec2 q0 = v[0].position, q1 = v[1].position, q2 = v[2].position, q3 = v[5].position;
    if (!(v[3].position == q0) || !(v[4].position == q2)) return false;
    if (v[3].uv.x != v[0].uv.x || v[3].uv.y != v[0].uv.y || v[4].uv.x != v[2].uv.x || v[4].uv.y != v[2].uv.y)
        return false;
    if (q0.y != q1.y || q1.x != q2.x || q2.y != q3.y || q3.x != q0.x || !same_colour(v)) return false;
    out.x = std::fmin(q0.x, q2.x);
    out.y = std::fmin(q0.y, q2.y);
    out.w = std::fabs(q2.x - q0.x);
    out.h = std::fabs(q2.y - q0.y);
    return out.w > 0.0f && out.h > 0.0f;
}

bool turned_picture(const DrawVertex* v) {
    // Along the quad's horizontal edge from corner 0 to 1 the picture's u stands still.
    return v[0].uv.x == v[1].uv.x && v[0].uv.y != v[1].uv.y;
}

bool PixelQuad::whole_pixels() const { return whole(x) && whole(y) && whole(w) && whole(h); }

// Compares uvs bit for bit, so 0 and -0 make separate cells, which costs a copy but never shows a
// wrong picture.
bool QuadCache::Key::operator==(const Key& o) const {
    return source == o.source && std::memcmp(uv, o.uv, sizeof uv) == 0 && w == o.w && h == o.h && colour == o.colour;
}

std::size_t QuadCache::KeyHash::operator()(const Key& k) const {
    std::size_t h = std::hash<const void*>()(k.source);
    auto mix = [&h](std::size_t x) { h ^= x + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    for (float f : k.uv) mix(std::hash<float>()(f));
    // Neither side exceeds 262144 under the pixel cap, which is below 2^20, so width and height do
    // not overlap.
    mix(static_cast<std::size_t>(k.w) << 20 | static_cast<std::size_t>(k.h));
    mix(static_cast<std::size_t>(k.colour.r) | k.colour.g << 8 | k.colour.b << 16 | static_cast<std::size_t>(k.colour.a) << 24);
    return h;
}

// The renderer must still be alive here, since SDL destroys a renderer's textures along with it.
QuadCache::~QuadCache() { destroy_cells(cells_); }

bool QuadCache::draw(SDL_Texture* source, const DrawVertex* v, const PixelQuad& at, std::uint64_t frame) {
    SDL_Rect dst;
    SDL_Texture* c = cell(source, v, at, frame, dst);
    return c && SDL_RenderCopy(renderer_, c, nullptr, &dst) == 0;
}

// Makes the cell if need be and marks it used, so a draw of the same quad later in the frame finds
// it ready.
bool QuadCache::covers(SDL_Texture* source, const DrawVertex* v, const PixelQuad& at, std::uint64_t frame, SDL_Rect& out) {
    return cell(source, v, at, frame, out) != nullptr;
}

SDL_Texture* QuadCache::cell(SDL_Texture* source, const DrawVertex* v, const PixelQuad& at, std::uint64_t frame,
                             SDL_Rect& dst) {
    // 512 x 512 still passes and 513 x 512 does not. Quads refused here leave no entry in the map.
    if (!source || !at.whole_pixels() || at.w * at.h > static_cast<float>(kMaxCellPixels)) return nullptr;
    const int w = static_cast<int>(at.w), h = static_cast<int>(at.h);
    Key key{source, {}, w, h, v[0].colour};
    const DrawVertex* corners[4] = {&v[0], &v[1], &v[2], &v[5]};
    // Corner uvs relative to the quad's top-left, whatever the winding.
    for (int i = 0; i < 4; ++i) {
        // Slots run top left 0, top right 1, bottom left 2, bottom right 3. In a quad at (10,20),
        // the corner (26,36) gets slot 3 and fills uv[6] and uv[7].
        const int slot = (corners[i]->position.x > at.x ? 1 : 0) + (corners[i]->position.y > at.y ? 2 : 0);
        key.uv[slot * 2] = corners[i]->uv.x;
        key.uv[slot * 2 + 1] = corners[i]->uv.y;
    }
    auto [it, fresh] = cells_.try_emplace(key);
    // A null result is stored as well, so a translucent quad is not rendered again each frame
    // while its entry lasts.
    if (fresh) it->second.texture = render(source, v, at.x, at.y, w, h);
    it->second.used = frame;
    dst = {static_cast<int>(at.x), static_cast<int>(at.y), w, h};
    return it->second.texture;
}

SDL_Texture* QuadCache::render(SDL_Texture* source, const DrawVertex* v, float x, float y, int w, int h) {
    SDL_Texture* canvas = SDL_CreateTexture(renderer_, drawn_format_, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!canvas) return nullptr;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    // Stays false if the target switch, the drawing or the read-back fails, so these end like a
    // translucent quad.
    bool opaque = false;
    if (SDL_SetRenderTarget(renderer_, canvas) == 0) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        // Cleared to zero alpha, so a pixel the quad leaves untouched fails the opacity test
        // below.
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        // Drawn as the frame would draw it, moved to the cell's origin.
        SDL_Vertex local[6];
        for (int i = 0; i < 6; ++i)
            local[i] = {{v[i].position.x - x, v[i].position.y - y},
                        {v[i].colour.r, v[i].colour.g, v[i].colour.b, v[i].colour.a},
                        {v[i].uv.x, v[i].uv.y}};
        const bool drawn = turned_picture(v) ? SDL_RenderGeometry(renderer_, source, local, 3, nullptr, 0) == 0 &&
                                                   SDL_RenderGeometry(renderer_, source, local + 3, 3, nullptr, 0) == 0
                                             : SDL_RenderGeometry(renderer_, source, local, 6, nullptr, 0) == 0;
        // Has to read while the canvas is still the target. One pixel with alpha 254 is enough to
        // refuse the cell.
        if (drawn && SDL_RenderReadPixels(renderer_, nullptr, drawn_format_, pixels.data(), w * 4) == 0)
            opaque = std::all_of(pixels.begin(), pixels.end(), [a = alpha_mask_](std::uint32_t p) { return (p & a) == a; });
        // The target goes back before the canvas is destroyed. The blend mode returns to the one
        // Raster::draw sets for the frame, not to a saved value.
        SDL_SetRenderTarget(renderer_, previous);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    SDL_DestroyTexture(canvas);
    if (!opaque) return nullptr;
    // The same pixels in the target's format: the copy is then a plain copy of rows.
    SDL_Texture* cell = SDL_CreateTexture(renderer_, cell_format_, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!cell) return nullptr;
    if (SDL_UpdateTexture(cell, nullptr, pixels.data(), w * 4) != 0) {
        SDL_DestroyTexture(cell);
        return nullptr;
    }
    SDL_SetTextureBlendMode(cell, SDL_BLENDMODE_NONE);
    return cell;
}

// Raster passes the current frame less 120, so a quad that keeps being drawn keeps its cell.
void QuadCache::evict(std::uint64_t oldest) { evict_cells(cells_, oldest); }

}  // namespace qel::platform
