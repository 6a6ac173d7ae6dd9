#pragma once
// The draw list's flat ellipses and rounded boxes, each drawn once into a
// picture keyed by shape, size, colour and where it sits within its pixel
// (to a quarter pixel), then copied. Where the renderer blends by software, a
// big picture's wholly covered middle is filled rather than blended pixel by
// pixel, which costs a fraction.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <SDL_rect.h>

#include "engine/presentation/DrawList.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace qel::platform {

class SolidFill;

// A row's first run of `covered` pixels, [from, to); from == to when there is none.
struct Run {
    int from = 0;
    int to = 0;
};
Run covered_run(const std::uint32_t* row, int w, std::uint32_t covered);
// The largest rectangle lying within each of its rows' runs (rows from the top); empty if none.
SDL_Rect largest_rectangle(const std::vector<Run>& rows);

class ShapeCache {
public:
    // `solid` fills the middles; null where copying them whole costs no more.
    // `format`: the pictures' pixel format, with alpha.
    ShapeCache(SDL_Renderer* renderer, std::uint32_t format, SolidFill* solid)
        : renderer_(renderer), format_(format), solid_(solid) {}
    ~ShapeCache();
    ShapeCache(const ShapeCache&) = delete;
    ShapeCache& operator=(const ShapeCache&) = delete;

    // Draws an ellipse or rounded box; false when it has to be drawn some other way.
    bool draw(const FlatShape& shape, std::uint64_t frame);
    void evict(std::uint64_t oldest);
    std::size_t size() const { return cells_.size(); }
    // The pictures' pixels, in bytes, kept near kMostBytes: room for every
    // shape of a crowded screen in its few places and a full-screen panel or
    // two; a fade's frames beyond it push the oldest out.
    std::size_t bytes() const { return bytes_; }
    static constexpr std::size_t kMostBytes = 8u << 20;

private:
    struct Key {
        shapes::Kind kind;
        std::uint32_t colour;
        std::int32_t w, h, radius;  // in steps of a 64th of a pixel
        std::int32_t phase_x, phase_y;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    struct Cell {
        SDL_Texture* texture = nullptr;
        int left = 0, top = 0, w = 0, h = 0;  // from the pixel the shape's centre lies in
        SDL_Rect middle{0, 0, 0, 0};          // filled instead of copied
        std::uint64_t used = 0;
    };

    Cell render(const Key& key, Rgba8 colour);
    // Where the picture now being drawn into is wholly covered in `colour`.
    SDL_Rect covered_middle(int w, int h, Rgba8 colour);
    void fill(const SDL_Rect& r, Rgba8 colour, std::uint64_t frame);
    // Frees the pictures drawn longest ago, none of this frame's, until the rest fit the budget.
    void keep_within_budget(std::uint64_t frame);

    SDL_Renderer* renderer_;
    std::uint32_t format_;
    SolidFill* solid_;
    std::unordered_map<Key, Cell, KeyHash> cells_;
    std::size_t bytes_ = 0;
};

}  // namespace qel::platform
