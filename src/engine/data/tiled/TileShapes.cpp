/*
 * Reads the collision shapes of a tile and cuts them into circles and small convex polygons in
 * world units. read_tile_shapes checks the values and marks what cannot become a wall; place_shape
 * later takes one usable shape and one cell's placement, maps the outline into the world and hands
 * it to convex_pieces. There the ring is cleaned, tested for crossings and turned
 * counter-clockwise before it is cut, since the convexity test and the ear clipping both rely on
 * that direction.
 */
#include "engine/data/tiled/TileShapes.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/trig.h"

namespace qel::tiled {

using json = nlohmann::json;

namespace {

constexpr float kMaxShapePixels = 65536.0f;  // far past any tile: keeps the arithmetic in range
constexpr std::size_t kMaxShapes = 64;       // per tile
constexpr std::size_t kMaxCorners = 64;      // per polygon: cutting it grows with the square
constexpr std::size_t kPieceCorners = 8;     // the most a physics polygon holds
constexpr int kEllipseCorners = 16;
constexpr float kMinArea = 1e-4f;  // square cells: a sliver of a pixel makes no wall
constexpr float kWeld = 0.01f;     // cells: corners nearer than this are one
constexpr const char* kDrawInstead = "; draw a rectangle, an ellipse or a polygon instead";

// Twice the signed area of the triangle o, a, b: positive when it turns counter-clockwise with y
// up. (0,0), (1,0), (0,1) gives 1; swapping the last two gives -1.
float cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// The shoelace sum, with the same sign as cross: a counter-clockwise unit square gives 1, a
// clockwise one -1. The modulo joins the last corner back to the first.
float area(const std::vector<Vec2>& ring) {
    float twice = 0.0f;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const Vec2 a = ring[i], b = ring[(i + 1) % ring.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return twice * 0.5f;
}

float pixels(const TiledValues& at, const json& o, const char* key) {
    const float v = at.number(o, key, 0.0f);
    // Written as a negated comparison so that NaN, which fails every comparison, is refused along
    // with numbers out of range.
    if (!(std::fabs(v) <= kMaxShapePixels))
        at.fail_key(key, "expected a number of pixels from -65536 to 65536, found " + TiledValues::quote(o[key]));
    return v;
}

// Each end of one segment must lie strictly on opposite sides of the other, and the reverse.
// Failing that, an end exactly on the other segment's line and within its bounding box counts too,
// so mere touching is a crossing.
bool segments_cross(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    const float d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
    auto on = [](Vec2 p, Vec2 q, Vec2 r, float side) {
        return side == 0.0f && std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= r.y &&
               r.y <= std::max(p.y, q.y);
    };
    return on(c, d, a, d1) || on(c, d, b, d2) || on(a, b, c, d3) || on(a, b, d, d4);
}

// Compares each pair of edges that share no corner, so the work grows with the square of the
// corner count. A triangle has no such pair and passes.
bool simple(const std::vector<Vec2>& ring) {
    const std::size_t n = ring.size();
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            if (j == i + 1 || (i == 0 && j == n - 1)) continue;  // neighbours share a corner
            if (segments_cross(ring[i], ring[(i + 1) % n], ring[j], ring[(j + 1) % n])) return false;
        }
    return true;
}

// Expects a counter-clockwise ring; a clockwise one fails at its first real corner. The small
// negative tolerance lets corners on a straight line pass despite rounding.
bool convex(const std::vector<Vec2>& ring) {
    for (std::size_t i = 0; i < ring.size(); ++i)
        if (cross(ring[i], ring[(i + 1) % ring.size()], ring[(i + 2) % ring.size()]) < -1e-6f) return false;
    return true;
}

// Corners nearer than the weld distance, and corners on a straight edge, go.
std::vector<Vec2> cleaned(std::vector<Vec2> ring) {
    // An erase moves the next corner into slot i, which the loop then steps over, so passes repeat
    // until one removes nothing. A removal can also bring new neighbours together or into line.
    // The result may have fewer than 3 corners, which the caller must test for.
    for (bool changed = true; changed && ring.size() >= 3;) {
        changed = false;
        for (std::size_t i = 0; i < ring.size() && ring.size() >= 3; ++i) {
            const Vec2 prev = ring[(i + ring.size() - 1) % ring.size()], here = ring[i],
                       next = ring[(i + 1) % ring.size()];
            const bool near = std::hypot(here.x - prev.x, here.y - prev.y) < kWeld;
            if (near || std::fabs(cross(prev, here, next)) < 1e-7f) {
                ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
            }
        }
    }
    return ring;
}

bool inside_triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    return cross(a, b, p) >= 0.0f && cross(b, c, p) >= 0.0f && cross(c, a, p) >= 0.0f;
}

// Ear clipping: a counter-clockwise simple ring into triangles; empty when
// rounding leaves no ear to cut.
std::vector<std::vector<Vec2>> triangles(std::vector<Vec2> ring) {
    // Each turn cuts one corner off, so a ring of n corners ends as n - 2 triangles, all using
    // corner values copied unchanged from the ring.
    std::vector<std::vector<Vec2>> out;
    while (ring.size() > 3) {
        bool cut = false;
        const std::size_t n = ring.size();
        for (std::size_t i = 0; i < n && !cut; ++i) {
            const Vec2 a = ring[(i + n - 1) % n], b = ring[i], c = ring[(i + 1) % n];
            // A reflex or straight corner is no ear: its triangle would lie outside the ring or
            // have no area.
            if (cross(a, b, c) <= 0.0f) continue;
            bool clear = true;
            for (std::size_t j = 0; j < n && clear; ++j) {
                const Vec2 p = ring[j];
                if (j == i || j == (i + 1) % n || j == (i + n - 1) % n) continue;
                // inside_triangle counts the border as inside, so a corner with the same position
                // as a or c would block the ear without this test.
                if ((p.x == a.x && p.y == a.y) || (p.x == c.x && p.y == c.y)) continue;
                clear = !inside_triangle(p, a, b, c);
            }
            if (!clear) continue;
            out.push_back({a, b, c});
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
            cut = true;
        }
        // The triangles cut so far are dropped as well, so a caller gets the whole polygon or
        // nothing.
        if (!cut) return {};
    }
    out.push_back(ring);
    return out;
}

bool same(Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }

// Two convex pieces sharing an edge joined into one where the join is convex
// and small enough, until no two can be.
void join_pieces(std::vector<std::vector<Vec2>>& pieces) {
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t i = 0; i < pieces.size() && !joined; ++i)
            for (std::size_t j = i + 1; j < pieces.size() && !joined; ++j) {
                const std::vector<Vec2>& a = pieces[i];
                const std::vector<Vec2>& b = pieces[j];
                // The two corners of the shared edge are counted in both pieces, hence the 2: two
                // triangles join into 3 + 3 - 2 = 4 corners.
                if (a.size() + b.size() - 2 > kPieceCorners) continue;
                for (std::size_t k = 0; k < a.size() && !joined; ++k)
                    for (std::size_t m = 0; m < b.size() && !joined; ++m) {
                        const std::size_t k1 = (k + 1) % a.size(), m1 = (m + 1) % b.size();
                        // Both pieces run counter-clockwise, so a shared edge appears in opposite
                        // directions. Exact equality is enough because the corners are copies from
                        // one ring.
                        if (!same(a[k], b[m1]) || !same(a[k1], b[m])) continue;
                        std::vector<Vec2> both;
                        // Walks all of a from the far end of the shared edge round to its near
                        // end, then adds the corners of b that are not on that edge, which keeps
                        // the joined ring counter-clockwise.
                        for (std::size_t s = 0; s < a.size(); ++s) both.push_back(a[(k1 + s) % a.size()]);
                        for (std::size_t s = 2; s < b.size(); ++s) both.push_back(b[(m + s) % b.size()]);
                        if (!convex(both)) continue;
                        pieces[i] = std::move(both);
                        pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(j));
                        joined = true;
                    }
            }
    }
}

}  // namespace

std::vector<TileShape> read_tile_shapes(const json& group, const TiledValues& at) {
    std::vector<TileShape> out;
    if (!group.is_object()) at.fail_key("objectgroup", "expected an object layer of collision shapes");
    if (!group.contains("objects")) return out;
    const json& objects = at.array(group, "objects");
    if (objects.size() > kMaxShapes)
        at.fail_key("objectgroup", "holds more than " + std::to_string(kMaxShapes) + " collision shapes");
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const json& o = objects[i];
        const TiledValues in = at.at("collision shape " + std::to_string(i));
        if (!o.is_object()) in.fail("a collision shape is an object");
        TileShape s;
        s.id = in.whole(o, "id", 0, 0, 1 << 30);
        s.at = {pixels(in, o, "x"), pixels(in, o, "y")};
        s.size = {pixels(in, o, "width"), pixels(in, o, "height")};
        s.rotation = in.number(o, "rotation", 0.0f);
        if (!(std::fabs(s.rotation) <= 3600.0f)) in.fail_key("rotation", "expected degrees from -3600 to 3600");
        if (o.contains("polygon")) {
            const json& points = in.array(o, "polygon");
            for (std::size_t p = 0; p < points.size(); ++p) {
                const TiledValues point = in.at("polygon[" + std::to_string(p) + "]");
                if (!points[p].is_object()) point.fail("a point is an object with 'x' and 'y'");
                s.points.push_back({pixels(point, points[p], "x"), pixels(point, points[p], "y")});
            }
            s.kind = TileShape::Kind::Polygon;
            if (s.points.size() > kMaxCorners)
                s.unusable = "it is a polygon of more than 64 corners; split it into smaller ones";
        } else if (o.contains("polyline")) {
            s.unusable = "it is a polyline, which encloses nothing" + std::string(kDrawInstead);
        } else if (in.flag(o, "point", false)) {
            s.unusable = "it is a point" + std::string(kDrawInstead);
        } else if (o.contains("text")) {
            s.unusable = "it is a text" + std::string(kDrawInstead);
        } else if (o.contains("gid")) {
            s.unusable = "it is a tile object" + std::string(kDrawInstead);
        } else if (o.contains("template")) {
            s.unusable = "it is made from a template" + std::string(kDrawInstead);
        } else {
            s.kind = in.flag(o, "ellipse", false) ? TileShape::Kind::Ellipse : TileShape::Kind::Rectangle;
            // The kind must still be the drawn one here for the message; it becomes Unusable only
            // after the whole chain.
            if (s.size.x <= 0.0f || s.size.y <= 0.0f)
                s.unusable =
                    std::string(s.kind == TileShape::Kind::Ellipse ? "it is an ellipse" : "it is a rectangle") +
                    " of no width or height";
        }
        if (!s.unusable.empty()) s.kind = TileShape::Kind::Unusable;
        out.push_back(std::move(s));
    }
    return out;
}

bool covers_tile(const TileShape& s, Vec2 tile_pixels) {
    // Exact comparison on purpose: a rectangle even slightly short of the tile stays a shape of
    // its own. A full turn such as 720 degrees counts as no rotation.
    return s.kind == TileShape::Kind::Rectangle && std::fmod(s.rotation, 360.0f) == 0.0f && s.at.x == 0.0f &&
           s.at.y == 0.0f && s.size.x == tile_pixels.x && s.size.y == tile_pixels.y;
}

// The diagonal swap also swaps the tile's sides, so the flips after it measure against the turned
// picture. The last line turns y upwards. In a 16 x 16 tile with flip_x, pixel (2, 5) becomes (14,
// 5), which lies 14 pixels right of the corner and 11 above it.
Vec2 TilePlacement::world(Vec2 p) const {
    Vec2 span = pixels;
    if (flip_diagonal) {
        std::swap(p.x, p.y);
        std::swap(span.x, span.y);
    }
    if (flip_x) p.x = span.x - p.x;
    if (flip_y) p.y = span.y - p.y;
    return {corner.x + p.x * units_per_pixel.x, corner.y + (span.y - p.y) * units_per_pixel.y};
}

std::vector<WallPiece> place_shape(const TileShape& s, const TilePlacement& place, std::string& why) {
    const float rad = s.rotation * kDegToRad, c = trig::cos(rad), sn = trig::sin(rad);
    // Turned clockwise on screen about the shape's own x and y (pixels, y down).
    auto turned = [&](Vec2 v) { return place.world({s.at.x + v.x * c - v.y * sn, s.at.y + v.x * sn + v.y * c}); };
    std::vector<Vec2> ring;
    if (s.kind == TileShape::Kind::Ellipse) {
        const Vec2 centre = turned(s.size * 0.5f);
        // The half axes as world vectors. Subtracting the centre cancels the cell's position and
        // leaves just turn, flips and scale.
        const Vec2 u = turned({s.size.x, s.size.y * 0.5f}) - centre, v = turned({s.size.x * 0.5f, s.size.y}) - centre;
        const float lu = std::hypot(u.x, u.y), lv = std::hypot(v.x, v.y);
        // Round on the map (its cells may not be square) and so a circle.
        if (std::fabs(lu - lv) <= 1e-4f * std::max(lu, lv) && std::fabs(u.x * v.x + u.y * v.y) <= 1e-4f * lu * lv) {
            WallPiece circle;
            circle.centre = centre;
            circle.radius = lu;
            return {circle};
        }
        // Corners are stepped along the two half axes, so a stretched or turned ellipse needs no
        // case of its own.
        for (int i = 0; i < kEllipseCorners; ++i) {
            const float t = 2.0f * 3.14159265358979f * static_cast<float>(i) / kEllipseCorners;
            ring.push_back(centre + u * trig::cos(t) + v * trig::sin(t));
        }
    } else if (s.kind == TileShape::Kind::Rectangle) {
        for (Vec2 corner : {Vec2{0, 0}, Vec2{s.size.x, 0}, s.size, Vec2{0, s.size.y}}) ring.push_back(turned(corner));
    } else {
        for (Vec2 p : s.points) ring.push_back(turned(p));
    }
    std::vector<WallPiece> out;
    // Flips and the upward y may have reversed the ring's direction; convex_pieces accepts either.
    for (std::vector<Vec2>& points : convex_pieces(std::move(ring))) {
        WallPiece piece;
        piece.points = std::move(points);
        out.push_back(std::move(piece));
    }
    if (out.empty()) why = "its edges cross or it encloses no area; redraw it";
    return out;
}

std::vector<std::vector<Vec2>> convex_pieces(std::vector<Vec2> ring) {
    // Cleaning comes first: doubled corners would make edges of no length, which the crossing test
    // could take for touching ones.
    ring = cleaned(std::move(ring));
    if (ring.size() < 3 || !simple(ring)) return {};
    // A negative area means clockwise. After the reversal the area can only be positive or zero,
    // so one comparison finds slivers.
    if (area(ring) < 0.0f) std::reverse(ring.begin(), ring.end());
    if (area(ring) < kMinArea) return {};
    std::vector<std::vector<Vec2>> pieces;
    if (convex(ring)) {
        // A fan from the first corner, 8 corners to a piece.
        for (std::size_t first = 1; first + 1 < ring.size(); first += kPieceCorners - 2) {
            // Corner 0 starts each piece, and a piece begins at the corner where the last one
            // ended, so no gap is left. A ring of 16 corners gives 0 with 1 to 7, 0 with 7 to 13,
            // and 0 with 13 to 15.
            std::vector<Vec2> piece{ring[0]};
            for (std::size_t i = first; i < std::min(ring.size(), first + kPieceCorners - 1); ++i)
                piece.push_back(ring[i]);
            pieces.push_back(std::move(piece));
        }
    } else {
        pieces = triangles(ring);
        join_pieces(pieces);
    }
    // Cutting can leave slivers even from a ring of good size, so the area limit applies to each
    // piece again.
    pieces.erase(
        std::remove_if(pieces.begin(), pieces.end(), [](const std::vector<Vec2>& p) { return area(p) < kMinArea; }),
        pieces.end());
    return pieces;
}

}  // namespace qel::tiled
