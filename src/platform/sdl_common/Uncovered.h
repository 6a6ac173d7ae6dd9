#pragma once
// What of a rectangle a set of rectangles leaves showing, as rectangles: the
// part of the screen an opaque floor does not cover, which alone needs clearing.
#include <vector>

#include <SDL_rect.h>

namespace qel::platform {

// Rectangles that together are `area` less every rectangle of `covers`, without overlaps.
void uncovered_parts(const SDL_Rect& area, const std::vector<SDL_Rect>& covers, std::vector<SDL_Rect>& out);

}  // namespace qel::platform
