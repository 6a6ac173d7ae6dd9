#pragma once
// Rectangles of one colour copied from a tile of that colour, for a software
// renderer: it blends a copy with one alpha several times faster than it
// blends a fill (to the same pixels within a level), and its opaque fill
// streams its stores past the cache, which for a small rectangle costs many
// times a plain copy of rows from a tile in the target's own format.
#include <cstdint>
#include <unordered_map>

#include "engine/presentation/DrawList.h"
#include "platform/sdl_common/TextureCells.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;

namespace qel::platform {

class SolidFill {
public:
    // The format of the renderer's target, for opaque tiles; unknown, opaque rectangles are left to the caller.
    SolidFill(SDL_Renderer* renderer, std::uint32_t target_format) : renderer_(renderer), target_format_(target_format) {}
    ~SolidFill();
    SolidFill(const SolidFill&) = delete;
    SolidFill& operator=(const SolidFill&) = delete;

    // Fills `rect` with `colour`, blended where it is translucent; false when it could not.
    bool fill(const SDL_Rect& rect, Rgba8 colour, std::uint64_t frame);
    void evict(std::uint64_t oldest);
    std::size_t size() const { return cells_.size(); }

private:
    using Cell = SizedCell;
    SDL_Texture* tile(Rgba8 colour, int w, int h);

    SDL_Renderer* renderer_;
    std::uint32_t target_format_;
    std::unordered_map<std::uint32_t, Cell> cells_;  // by colour, opaque or not
};

}  // namespace qel::platform
