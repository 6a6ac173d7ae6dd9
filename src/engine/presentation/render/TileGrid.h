#pragma once
// A layer of map tiles: a grid of cells, each naming one of the layer's few
// looks, drawn where the camera sees them. A big map then costs a few bytes a
// cell, where a sprite per cell cost kilobytes.
#include <cstdint>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/presentation/render/Sprite.h"

namespace qel {

// One picture of an animated tile, shown for `seconds`.
struct TileFrame {
    TextureRef texture;
    TextureRect texture_rect;
    float seconds = 0.0f;
};

// How a tile is drawn: its picture (none: a flat box of its colour), placed
// from its cell's lower-left corner.
struct TileLook {
    TextureRef texture;
    TextureRect texture_rect;
    // A colour of the picture (0xrrggbb) drawn as clear; -1 for none.
    std::int32_t transparent = -1;
    Vec2 size{1.0f, 1.0f};  // world units
    Vec2 centre;            // from the cell's lower-left corner, world units
    float rotation = 0.0f;  // degrees, counter-clockwise about the centre
    Colour colour;
    bool flip_x = false;
    bool flip_y = false;
    bool flip_diagonal = false;
    // Drawn again and again, its own size apart, across the view (a repeating image layer).
    bool repeat_x = false;
    bool repeat_y = false;
    // An animated tile's pictures in turn, over and over; empty for a still one.
    std::vector<TileFrame> frames;
    float cycle_seconds = 0.0f;  // all frames together

    // The picture shown `clock` seconds into the animation.
    const TileFrame* frame_at(float clock) const;
};

// Cells are one world unit square, the bottom row's lower-left corner at the
// entity's position; the entity's turn and scale are not applied.
class TileGrid : public Component {
public:
    int columns = 0;
    int rows = 0;
    int sorting_order = 0;
    // How many cells a picture may reach past its own cell (larger tiles, offsets).
    int reach = 0;
    // Some look repeats across the view: every cell is drawn wherever the view is.
    bool repeats = false;
    std::vector<TileLook> looks;
    // By row from the top: 0 is an empty cell, n is looks[n - 1].
    std::vector<std::uint32_t> cells;
    // How fast the layer follows the camera (1: with the world, 0: fixed on
    // the screen), about the world point where it lies as placed.
    Vec2 parallax{1.0f, 1.0f};
    Vec2 parallax_origin;
    // The game's seconds since the grid was made: animated tiles follow it.
    float clock = 0.0f;

    bool wants_runtime_tick() const override { return true; }
    void runtime_tick(float dt, float /*unscaled_dt*/) override { clock += dt; }

    // The look of a cell by column and row from the top; null when empty or outside.
    const TileLook* look_at(int col, int row) const {
        if (col < 0 || row < 0 || col >= columns || row >= rows) return nullptr;
        const std::uint32_t n = cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) + col];
        return n == 0 ? nullptr : &looks[n - 1];
    }
};

}  // namespace qel
