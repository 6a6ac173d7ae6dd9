#pragma once
// Flat shapes drawn as triangle fans (circles, rounded boxes, the overlays of
// the UI) drawn once into a texture and then copied: a copy of a ready
// picture costs a fraction of filling the triangles again. Shapes are kept
// where they sit to a quarter pixel, so a moving shape reuses a few
// pictures of itself.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/presentation/DrawList.h"
#include "platform/sdl_common/TextureCells.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace qel::platform {

// How many vertices from `first` form triangles of one colour that share their first corner.
std::size_t fan_length(const std::vector<DrawVertex>& v, std::size_t first);

class FanCache {
public:
    // `format`: the pictures' pixel format, with alpha.
    FanCache(SDL_Renderer* renderer, std::uint32_t format) : renderer_(renderer), format_(format) {}
    ~FanCache();
    FanCache(const FanCache&) = delete;
    FanCache& operator=(const FanCache&) = delete;

    // Copies the untextured triangles v[0 .. count) from their cached
    // picture; false when they have to be drawn as geometry.
    bool draw(const DrawVertex* v, std::size_t count, std::uint64_t frame);
    void evict(std::uint64_t oldest);

private:
    using Cell = SizedCell;
    struct KeyHash {
        std::size_t operator()(const std::vector<std::int32_t>& k) const;
    };

    SDL_Texture* render(const std::vector<std::int32_t>& key, Rgba8 colour, int left, int top, int w, int h);

    SDL_Renderer* renderer_;
    std::uint32_t format_;
    std::vector<std::int32_t> key_;  // reused, so looking up allocates nothing
    std::unordered_map<std::vector<std::int32_t>, Cell, KeyHash> cells_;
};

}  // namespace qel::platform
