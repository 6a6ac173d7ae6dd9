#pragma once
// Collision shapes drawn on a tile in the editor's tileset editor, made into
// walls: each shape placed on a cell with the cell's flips, then cut into what
// the physics holds (circles, and convex polygons of at most 8 corners).
#include "engine/internal.h"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"
#include "engine/data/tiled/TiledValues.h"

namespace qel::tiled {

// One shape as the tileset holds it: tile pixels, y down.
struct TileShape {
    enum class Kind { Rectangle, Ellipse, Polygon, Unusable };
    Kind kind = Kind::Unusable;
    int id = 0;
    Vec2 at;                   // its x and y
    Vec2 size;                 // a rectangle's or an ellipse's
    float rotation = 0.0f;     // degrees clockwise about `at`
    std::vector<Vec2> points;  // a polygon's, from `at`
    std::string unusable;      // why no wall comes of it ("a polyline"), for an unusable shape
};

// A tile's "objectgroup" (the editor's collision editor). Values of the wrong
// type are load errors; shapes the game cannot make walls of are kept as
// unusable, for a warning.
std::vector<TileShape> read_tile_shapes(const nlohmann::json& group, const TiledValues& at);

// The shape covers the whole of a tile of that many pixels.
bool covers_tile(const TileShape& s, Vec2 tile_pixels);

// How a tile's pixels land in the world on one cell.
struct TilePlacement {
    Vec2 corner;  // world position of the picture's lower-left corner
    Vec2 pixels;  // the tile's own width and height in pixels
    Vec2 units_per_pixel;
    bool flip_x = false;
    bool flip_y = false;
    bool flip_diagonal = false;  // applied first, as the editor does
    Vec2 world(Vec2 tile_pixel) const;
};

// A piece of wall in world units: a circle when radius > 0, else a convex
// polygon, counter-clockwise.
struct WallPiece {
    Vec2 centre;
    float radius = 0.0f;
    std::vector<Vec2> points;
};

// The pieces of one usable shape placed on a cell. Empty, with `why` set, when
// the shape makes none (its edges cross, or it has no area).
std::vector<WallPiece> place_shape(const TileShape& s, const TilePlacement& p, std::string& why);

// A simple polygon cut into convex pieces of at most 8 corners, each
// counter-clockwise; empty when the polygon's edges cross or it has no area.
std::vector<std::vector<Vec2>> convex_pieces(std::vector<Vec2> ring);

}  // namespace qel::tiled
