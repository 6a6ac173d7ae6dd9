/*
 * Collects triangles in one vertex list and draws them as a run. A change of texture in add()
 * draws the waiting run first, so the order on screen follows the order of adding; add_rect() goes
 * through add() as two triangles. The last run stays undrawn until the caller flushes.
 */
#include "platform/sdl_common/GeometryBatch.h"

#include <string>

#include <SDL.h>

#include "engine/core/log.h"

namespace qel::platform {

void GeometryBatch::add(SDL_Texture* texture, const SDL_Vertex* v, std::size_t count) {
    if (count == 0) return;
    if (texture != texture_) {
        // Must come before texture_ changes: flush() draws the waiting vertices with the texture
        // stored there.
        flush();
        texture_ = texture;
    }
    vertices_.insert(vertices_.end(), v, v + count);
}

void GeometryBatch::add_rect(SDL_Texture* texture, const SDL_FRect& r, Rgba8 colour) {
    const SDL_Color c{colour.r, colour.g, colour.b, colour.a};
    const float x1 = r.x + r.w, y1 = r.y + r.h;
    const SDL_Vertex quad[6] = {{{r.x, r.y}, c, {0, 0}}, {{x1, r.y}, c, {1, 0}}, {{x1, y1}, c, {1, 1}},
                                {{r.x, r.y}, c, {0, 0}}, {{x1, y1}, c, {1, 1}}, {{r.x, y1}, c, {0, 1}}};
    add(texture, quad, 6);
}

void GeometryBatch::flush() {
    if (vertices_.empty()) return;
    ++calls_;
    // A refused call drops the whole run; say so once rather than draw nothing in silence.
    if (SDL_RenderGeometry(renderer_, texture_, vertices_.data(), static_cast<int>(vertices_.size()), nullptr, 0) != 0 &&
        !error_logged_) {
        error_logged_ = true;
        log::warn(std::string("shapes could not be drawn: ") + SDL_GetError());
    }
    vertices_.clear();
}

}  // namespace qel::platform
