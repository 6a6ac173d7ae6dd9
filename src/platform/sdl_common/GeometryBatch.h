#pragma once
// Triangles gathered across draw commands and handed to the renderer in one
// call for as long as they share a texture. On an accelerated renderer every
// call is a draw of its own, and a frame of tiles, shapes and shots is
// mostly runs of one sheet or of no texture at all.
#include <cstddef>
#include <vector>

#include <SDL_render.h>

#include "engine/presentation/DrawList.h"

namespace qel::platform {

class GeometryBatch {
public:
    explicit GeometryBatch(SDL_Renderer* renderer) : renderer_(renderer) {}

    // Draws `count` vertices (whole triangles) with `texture` (null: by colour
    // alone) after everything added before.
    void add(SDL_Texture* texture, const SDL_Vertex* v, std::size_t count);
    // An upright rectangle, its texture's whole picture tinted by `colour`.
    void add_rect(SDL_Texture* texture, const SDL_FRect& r, Rgba8 colour);
    // Hands what was gathered to the renderer; before anything drawn another way.
    void flush();
    // Draw calls made so far.
    std::size_t calls() const { return calls_; }

private:
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    std::vector<SDL_Vertex> vertices_;  // kept between frames, so a frame allocates nothing
    std::size_t calls_ = 0;
    bool error_logged_ = false;
};

}  // namespace qel::platform
