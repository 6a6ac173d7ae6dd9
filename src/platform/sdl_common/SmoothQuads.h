#pragma once
// Textured quads drawn between pixels, for the software renderer: it puts a
// copy on whole pixels and turns or stretches a picture by its nearest
// pixels, where a map's whole pictures must look as the map editor draws
// them. Each pixel whose centre the quad covers takes the picture's four
// nearest pixels, weighed by distance; the quad's picture is made once and
// then blended like any other.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/presentation/DrawList.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace qel::platform {

// A picture's straight-alpha RGBA pixels, rows from the top.
struct SourcePixels {
    int w = 0;
    int h = 0;
    std::vector<std::uint8_t> rgba;
};

// What one quad covers of the pixels from (x, y), w x h, straight-alpha RGBA: `v` are the six vertices of
// the quad's two triangles (corners 0 1 2, then 0 2 3) of any turn, its colour multiplying the picture's.
void sample_quad(const SourcePixels& source, const DrawVertex* v, int x, int y, int w, int h,
                 std::vector<std::uint8_t>& out);

class SmoothQuads {
public:
    // `format`: of the pictures made, with alpha.
    SmoothQuads(SDL_Renderer* renderer, std::uint32_t format);
    ~SmoothQuads();
    SmoothQuads(const SmoothQuads&) = delete;
    SmoothQuads& operator=(const SmoothQuads&) = delete;

    // Blends the quad of six vertices; false when it has to go as plain geometry
    // (its picture unreadable or too big).
    bool draw(SDL_Texture* source, const DrawVertex* v, std::uint64_t frame);
    // Frees what was not drawn since `oldest`.
    void evict(std::uint64_t oldest);
    std::size_t size() const { return cells_.size(); }

private:
    struct Key {
        SDL_Texture* source;
        float corners[16];  // position within the first pixel and uv of corners 0 1 2 3
        int w, h;
        Rgba8 colour;
        bool operator==(const Key& o) const;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    struct Cell {
        SDL_Texture* texture = nullptr;
        std::uint64_t used = 0;
    };

    const SourcePixels* pixels_of(SDL_Texture* source);

    SDL_Renderer* renderer_;
    std::uint32_t format_;
    std::unordered_map<Key, Cell, KeyHash> cells_;
    std::unordered_map<SDL_Texture*, SourcePixels> sources_;  // file pictures live as long as the rasteriser
    std::vector<std::uint8_t> scratch_;
};

}  // namespace qel::platform
