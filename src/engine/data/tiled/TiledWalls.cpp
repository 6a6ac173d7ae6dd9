// A map's walls: whole wall cells merged into boxes, and the tiles' collision
// shapes placed on their cells and gathered by chunk.
#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <optional>
#include <tuple>
#include <utility>

#include "engine/data/tiled/TiledMap.h"

namespace qel::tiled {

namespace {

// Shapes are gathered by chunks of this many cells a side: an entity each.
constexpr int kShapeChunk = 16;
// Far more than a map of a million cells, each with a shape, makes; a few
// bytes of a file could otherwise claim gigabytes of walls.
constexpr std::size_t kMaxShapePieces = std::size_t{1} << 21;

// Greedy rectangles over the cells for which same(first col, first row, col, row) holds.
template <class Pred>
std::vector<std::array<int, 4>> merge_cells(int width, int height, Pred same) {
    std::vector<bool> used(static_cast<std::size_t>(width) * height, false);
    auto at = [&](int c, int r) { return used[static_cast<std::size_t>(r) * width + c]; };
    std::vector<std::array<int, 4>> rects;
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) {
            if (at(c, r) || !same(c, r, c, r)) continue;
            int w = 1;
            while (c + w < width && !at(c + w, r) && same(c, r, c + w, r)) ++w;
            int h = 1;
            for (;; ++h) {
                if (r + h >= height) break;
                bool ok = true;
                for (int i = 0; i < w && ok; ++i) ok = !at(c + i, r + h) && same(c, r, c + i, r + h);
                if (!ok) break;
            }
            for (int j = 0; j < h; ++j)
                for (int i = 0; i < w; ++i) used[static_cast<std::size_t>(r + j) * width + c + i] = true;
            rects.push_back({c, r, w, h});
        }
    return rects;
}

// Within the cell whose lower-left corner is given.
bool within_cell(const WallPiece& piece, Vec2 cell) {
    auto in = [&](Vec2 p, float margin) {
        return p.x >= cell.x - margin && p.x <= cell.x + 1.0f + margin && p.y >= cell.y - margin &&
               p.y <= cell.y + 1.0f + margin;
    };
    if (piece.radius > 0.0f)
        return in(piece.centre, 0.0f) && in(piece.centre + Vec2{piece.radius, piece.radius}, 0.0f) &&
               in(piece.centre - Vec2{piece.radius, piece.radius}, 0.0f);
    for (Vec2 p : piece.points)
        if (!in(p, 1e-4f)) return false;
    return true;
}

struct Rect {
    float x0, y0, x1, y1;
};

// The piece as a rectangle along the axes, if it is one.
std::optional<Rect> as_rect(const WallPiece& piece) {
    if (piece.radius > 0.0f || piece.points.size() != 4) return std::nullopt;
    Rect r{piece.points[0].x, piece.points[0].y, piece.points[0].x, piece.points[0].y};
    for (Vec2 p : piece.points)
        r = {std::min(r.x0, p.x), std::min(r.y0, p.y), std::max(r.x1, p.x), std::max(r.y1, p.y)};
    for (Vec2 p : piece.points)
        if ((p.x != r.x0 && p.x != r.x1) || (p.y != r.y0 && p.y != r.y1)) return std::nullopt;
    for (std::size_t i = 0; i < 4; ++i) {
        const Vec2 a = piece.points[i], b = piece.points[(i + 1) % 4];
        if (a.x != b.x && a.y != b.y) return std::nullopt;  // a diagonal: the corners are out of order
    }
    return r;
}

// Rectangles that share a whole side join, along rows then along columns: a
// row of half-cell shapes is one box, and a body slides along it without
// catching on seams.
void join_rects(std::vector<WallPiece>& pieces) {
    std::vector<Rect> rects;
    std::vector<WallPiece> others;
    for (WallPiece& p : pieces) {
        if (const std::optional<Rect> r = as_rect(p))
            rects.push_back(*r);
        else
            others.push_back(std::move(p));
    }
    auto join = [&](bool along_rows) {
        std::sort(rects.begin(), rects.end(), [&](const Rect& a, const Rect& b) {
            return along_rows ? std::tie(a.y0, a.y1, a.x0) < std::tie(b.y0, b.y1, b.x0)
                              : std::tie(a.x0, a.x1, a.y0) < std::tie(b.x0, b.x1, b.y0);
        });
        std::vector<Rect> out;
        for (const Rect& r : rects) {
            Rect* last = out.empty() ? nullptr : &out.back();
            if (last && along_rows && last->y0 == r.y0 && last->y1 == r.y1 && last->x1 == r.x0)
                last->x1 = r.x1;
            else if (last && !along_rows && last->x0 == r.x0 && last->x1 == r.x1 && last->y1 == r.y0)
                last->y1 = r.y1;
            else
                out.push_back(r);
        }
        rects = std::move(out);
    };
    join(true);
    join(false);
    pieces = std::move(others);
    for (const Rect& r : rects) {
        WallPiece box;
        box.points = {{r.x0, r.y0}, {r.x1, r.y0}, {r.x1, r.y1}, {r.x0, r.y1}};
        pieces.push_back(std::move(box));
    }
}

// A shape that makes no wall, where it is first met and how often.
struct UnusedShape {
    std::string layer;
    int col = 0;
    int row = 0;
    std::size_t cells = 0;
    std::string why;
};

}  // namespace

void TiledMap::lay_out_tiles() {
    for (auto [c, r, rw, rh] : merge_cells(width_, height_, [&](int, int, int c, int r) { return wall(c, r); }))
        wall_boxes_.push_back({Vec2{static_cast<float>(c) + static_cast<float>(rw) * 0.5f,
                                    static_cast<float>(height_ - r) - static_cast<float>(rh) * 0.5f},
                               Vec2{static_cast<float>(rw), static_cast<float>(rh)}});
    lay_out_shapes();
}

// Every layer's shapes, hidden layers' too: as wall tiles, a hidden layer of
// collision tiles still makes walls. Layer offsets move pictures, not walls.
void TiledMap::lay_out_shapes() {
    bool any = false;
    for (const auto& [gid, info] : tiles_) any = any || !info.shapes.empty();
    if (!any) return;
    const float tw = static_cast<float>(tile_width_), th = static_cast<float>(tile_height_);
    const TileLayer unmoved;
    std::map<std::pair<int, int>, std::size_t> chunk_at;
    std::map<std::pair<std::uint32_t, std::size_t>, UnusedShape> unused;  // by tile and shape
    std::size_t pieces_made = 0;
    for (const TileLayer& layer : layers_)
        for (int row = 0; row < height_; ++row)
            for (int col = 0; col < width_; ++col) {
                const std::uint32_t gid = layer.cells[static_cast<std::size_t>(row) * width_ + col];
                if ((gid & kGidMask) == 0) continue;
                const TileInfo* info = tile_info(gid);
                if (!info || info->shapes.empty()) continue;
                const TileDraw d = tile_draw(gid, unmoved);
                const Vec2 cell{static_cast<float>(col), static_cast<float>(height_ - row - 1)};
                TilePlacement place;
                place.corner = cell + d.offset - d.size * 0.5f;
                place.pixels = {d.size.x * tw, d.size.y * th};
                if (gid & kFlipDiagonal) std::swap(place.pixels.x, place.pixels.y);
                place.units_per_pixel = {1.0f / tw, 1.0f / th};
                place.flip_x = (gid & kFlipX) != 0;
                place.flip_y = (gid & kFlipY) != 0;
                place.flip_diagonal = (gid & kFlipDiagonal) != 0;
                for (std::size_t i = 0; i < info->shapes.size(); ++i) {
                    const TileShape& shape = info->shapes[i];
                    std::string why = shape.unusable;
                    std::vector<WallPiece> pieces;
                    if (why.empty()) pieces = place_shape(shape, place, why);
                    if (!why.empty()) {
                        auto [it, first] = unused.try_emplace({gid & kGidMask, i});
                        if (first) it->second = {layer.name, col, row, 0, why};
                        ++it->second.cells;
                        continue;
                    }
                    const auto key = std::make_pair(col / kShapeChunk, row / kShapeChunk);
                    auto [chunk, fresh] = chunk_at.try_emplace(key, shape_chunks_.size());
                    if (fresh)
                        shape_chunks_.push_back({Vec2{static_cast<float>(key.first * kShapeChunk),
                                                      static_cast<float>(height_ - (key.second + 1) * kShapeChunk)},
                                                 {}});
                    for (WallPiece& piece : pieces)
                        if (!wall(col, row) || !within_cell(piece, cell)) {
                            if (++pieces_made > kMaxShapePieces)
                                fail("layer '" + layer.name + "'",
                                     "the tiles' collision shapes make more than " + std::to_string(kMaxShapePieces) +
                                         " pieces of wall; give whole wall tiles the 'wall' flag instead");
                            shape_chunks_[chunk->second].pieces.push_back(std::move(piece));
                        }
                }
            }
    for (ShapeChunk& chunk : shape_chunks_) join_rects(chunk.pieces);
    for (const auto& [key, u] : unused) {
        const Tileset* set = tileset_of(key.first);
        const TileShape& shape = tile_info(key.first)->shapes[key.second];
        char at[64];
        std::snprintf(at, sizeof at, "(%d, %d)", (u.col + origin_col_) * tile_width_,
                      (u.row + origin_row_) * tile_height_);
        shape_warnings_.push_back(
            file_ + ": layer '" + u.layer + "': tile " + std::to_string(key.first - (set ? set->first_gid : 0)) +
            " of tileset '" + (set ? set->name : "") + "': collision shape " + std::to_string(shape.id) +
            " on the cell at " + at + " px" + (u.cells > 1 ? " and " + std::to_string(u.cells - 1) + " more" : "") +
            " makes no wall: " + u.why);
    }
}

std::size_t TiledMap::wall_colliders() const {
    std::size_t n = wall_boxes_.size();
    for (const ShapeChunk& c : shape_chunks_) n += c.pieces.size();
    return n;
}

}  // namespace qel::tiled
