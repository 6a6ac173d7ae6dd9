#pragma once
// The whole drawable of a renderer, in pixels, from its top-left.
#include <SDL.h>

namespace qel::platform {

inline SDL_Rect output_rect(SDL_Renderer* renderer) {
    SDL_Rect r{0, 0, 0, 0};
    SDL_GetRendererOutputSize(renderer, &r.w, &r.h);
    return r;
}

}  // namespace qel::platform
