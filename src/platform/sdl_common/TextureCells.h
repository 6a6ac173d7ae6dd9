#pragma once
// The lifetime both drawing caches share: a map of cells, each owning a texture
// (or none) and the frame it was last drawn in.
#include <SDL.h>

#include <cstdint>

namespace qel::platform {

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
