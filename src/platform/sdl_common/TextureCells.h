#pragma once
// What the drawing caches share: a map of cells, each owning a texture (or
// none) and the frame it was last drawn in, and pictures of flat triangles.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/presentation/DrawList.h"

namespace qel::platform {

// A cached picture of its own size.
struct SizedCell {
    SDL_Texture* texture = nullptr;
    int w = 0;
    int h = 0;
    std::uint64_t used = 0;
};

// A new w x h picture of `triangles` in one colour, clear elsewhere, to be
// blended when copied; null when it could not be made. `inspect` runs while
// the picture is still the renderer's target.
// `format`: the picture's pixel format, with alpha.
SDL_Texture* triangles_picture(SDL_Renderer* renderer, std::uint32_t format, int w, int h, Rgba8 colour,
                               const std::vector<SDL_Vertex>& triangles, const std::function<void()>& inspect = {});

template <class Cells>
void destroy_cells(Cells& cells) {
    for (auto& [key, cell] : cells)
        if (cell.texture) SDL_DestroyTexture(cell.texture);
    cells.clear();
}

// Frees the cells not drawn since `oldest`.
template <class Cells>
void evict_cells(Cells& cells, std::uint64_t oldest) {
    for (auto it = cells.begin(); it != cells.end();) {
        if (it->second.used < oldest) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = cells.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace qel::platform
