#pragma once
// Upright textured quads on whole pixels (map tiles, pictures) drawn once
// into a texture of their own size and then copied without blending: an
// unscaled opaque copy costs a fraction of a scaled, blended one, and shows
// the same pixels. Quads that come out translucent keep the general path.
#include <cstdint>
#include <unordered_map>

#include "engine/presentation/DrawList.h"

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Texture;

namespace qel::platform {

struct PixelQuad {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    bool whole_pixels() const;
};

// Six vertices that make the two triangles of an upright quad, all of one
// colour; where it lies.
bool upright_quad(const DrawVertex* v, PixelQuad& out);
// An upright quad (as upright_quad found it) whose picture runs along the other
// axis (a tile turned a quarter, or mirrored about its diagonal). SDL's
// software renderer copies a quad as a rectangle with at most a mirror, so
// such quads go to it one triangle at a time.
bool turned_picture(const DrawVertex* v);

class QuadCache {
public:
    // `target_format`: the render target's pixel format; cells are made in it.
    QuadCache(SDL_Renderer* renderer, std::uint32_t target_format);
    ~QuadCache();
    QuadCache(const QuadCache&) = delete;
    QuadCache& operator=(const QuadCache&) = delete;

    // Copies the quad (six vertices as upright_pixel_quad found them) from
    // its cached texture; false when it has to be drawn as geometry (also
    // when it does not lie on whole pixels).
    bool draw(SDL_Texture* source, const DrawVertex* v, const PixelQuad& at, std::uint64_t frame);
    // Whether draw would cover `out` wholly in opaque pixels of the quad's own.
    bool covers(SDL_Texture* source, const DrawVertex* v, const PixelQuad& at, std::uint64_t frame, SDL_Rect& out);
    // Frees what was not drawn since `oldest`.
    void evict(std::uint64_t oldest);
    std::size_t size() const { return cells_.size(); }

private:
    struct Key {
        SDL_Texture* source;
        float uv[8];
        int w, h;
        Rgba8 colour;
        bool operator==(const Key& o) const;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    struct Cell {
        SDL_Texture* texture = nullptr;  // null: translucent or not made, drawn as geometry
        std::uint64_t used = 0;
    };

    // The quad's opaque cell, made when first asked for, and where it goes; null when it has none.
    SDL_Texture* cell(SDL_Texture* source, const DrawVertex* v, const PixelQuad& at, std::uint64_t frame, SDL_Rect& dst);
    SDL_Texture* render(SDL_Texture* source, const DrawVertex* v, float x, float y, int w, int h);

    SDL_Renderer* renderer_;
    std::uint32_t drawn_format_;  // the target's channels with alpha, to see what a cell covers
    std::uint32_t cell_format_;   // the target's own, so a copy is a plain copy
    std::uint32_t alpha_mask_ = 0;
    std::unordered_map<Key, Cell, KeyHash> cells_;
};

}  // namespace qel::platform
