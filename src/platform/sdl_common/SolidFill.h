#pragma once
// Translucent rectangles of one colour, copied from an opaque tile of that
// colour with the colour's alpha: the software renderer blends a copy with
// one alpha several times faster than it blends a fill, to the same pixels
// within a level.
#include <cstdint>
#include <unordered_map>

#include "engine/presentation/DrawList.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;

namespace qel::platform {

class SolidFill {
public:
    explicit SolidFill(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~SolidFill();
    SolidFill(const SolidFill&) = delete;
    SolidFill& operator=(const SolidFill&) = delete;

    // Blends `colour` over `rect`; false when it could not.
    bool fill(const SDL_Rect& rect, Rgba8 colour, std::uint64_t frame);
    void evict(std::uint64_t oldest);

private:
    struct Cell {
        SDL_Texture* texture = nullptr;
        std::uint64_t used = 0;
    };
    SDL_Texture* tile(Rgba8 colour);

    SDL_Renderer* renderer_;
    std::unordered_map<std::uint32_t, Cell> cells_;  // by colour, alpha included
};

}  // namespace qel::platform
