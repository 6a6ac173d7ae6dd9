/*
 * Draws flat shapes by finding a ready picture for the rounded size, colour and place within the
 * pixel, and copying it at whole pixels. On a miss, render() turns the outline into a fan of
 * triangles in a texture and may find a fully covered middle, which draw() then fills instead of
 * copying. Each cell's last frame and the running total bytes_ decide what is freed:
 * keep_within_budget() acts when a new picture goes over the budget, evict() goes by age. The
 * total has to change with every texture gained or lost.
 */
#include "platform/sdl_common/ShapeCache.h"
#include "platform/sdl_common/SolidFill.h"
#include "platform/sdl_common/TextureCells.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include <SDL.h>

namespace qel::platform {
namespace {

constexpr float kSteps = 4.0f;  // places per pixel
constexpr float kFine = 64.0f;  // size steps per pixel
// Bigger shapes are drawn as triangles: their pictures would hold much memory.
constexpr float kMaxSide = 2048.0f;
// Smaller pictures are copied whole: splitting them saves less than the extra copies cost.
constexpr int kSplitFrom = 64 * 64;

std::size_t bytes_of(int w, int h) { return static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4; }

std::uint32_t key_of(Rgba8 c) { return c.r | c.g << 8 | c.b << 16 | static_cast<std::uint32_t>(c.a) << 24; }

// Rounds to the nearest 64th: 10.3 pixels give floor(659.2 + 0.5) = 659, so sizes closer than a
// step can share a picture.
std::int32_t steps(float d) { return static_cast<std::int32_t>(std::floor(d * kFine + 0.5f)); }

}  // namespace

// Pixels after a gap are left out even when they match: in a row of five where pixels 1, 2 and 4
// are covered, the run is [1, 3). With no match both ends are w.
Run covered_run(const std::uint32_t* row, int w, std::uint32_t covered) {
    Run r;
    while (r.from < w && row[r.from] != covered) ++r.from;
    r.to = r.from;
    while (r.to < w && row[r.to] == covered) ++r.to;
    return r;
}

// Takes each row as the top and narrows the shared span [l, r) going down until it is empty. Runs
// [2, 8), [1, 9), [3, 7) give areas 6, 12 and 12 from the first row; a tie keeps the earlier one,
// so the result is 6 x 2 at (2, 0).
SDL_Rect largest_rectangle(const std::vector<Run>& rows) {
    const int h = static_cast<int>(rows.size());
    SDL_Rect best{0, 0, 0, 0};
    for (int top = 0; top < h; ++top) {
        int l = rows[static_cast<std::size_t>(top)].from, r = rows[static_cast<std::size_t>(top)].to;
        for (int y = top; y < h && l < r; ++y) {
            l = std::max(l, rows[static_cast<std::size_t>(y)].from);
            r = std::min(r, rows[static_cast<std::size_t>(y)].to);
            if (r > l && (r - l) * (y - top + 1) > best.w * best.h) best = {l, top, r - l, y - top + 1};
        }
    }
    return best;
}

std::size_t ShapeCache::KeyHash::operator()(const Key& k) const {
    std::size_t h = std::hash<std::uint32_t>()(k.colour);
    auto mix = [&h](std::int64_t x) { h ^= std::hash<std::int64_t>()(x) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(static_cast<std::int64_t>(k.w) << 32 | static_cast<std::uint32_t>(k.h));
    // Packs the small fields into one word: phase_y from bit 0, phase_x from bit 2, kind from bit
    // 4, radius from bit 8. An overlap would cost only a collision, since equality compares the
    // whole key.
    mix(static_cast<std::int64_t>(k.radius) << 8 | static_cast<std::int64_t>(k.kind) << 4 | k.phase_x << 2 | k.phase_y);
    return h;
}

ShapeCache::~ShapeCache() { destroy_cells(cells_); }

bool ShapeCache::draw(const FlatShape& s, std::uint64_t frame) {
    const Vec2 mid = s.at + s.size * 0.5f;
    // Refused before the centre is converted to int further down.
    if (!std::isfinite(mid.x) || !std::isfinite(mid.y) || std::fabs(mid.x) > 1e6f || std::fabs(mid.y) > 1e6f)
        return false;
    if (!(s.size.x > 0.0f && s.size.y > 0.0f) || s.colour.a == 0) return true;  // nothing to see
    if (!(s.size.x < kMaxSide && s.size.y < kMaxSide)) return false;
    const float base_x = std::floor(mid.x), base_y = std::floor(mid.y);
    // The phase counts quarters from the floor, so it is not negative left of the origin: a centre
    // at -0.3 lies in pixel -1 with fraction 0.7, phase 2. The radius counts for rounded boxes
    // alone, so other shapes differing only there share a picture.
    const Key key{s.kind,
                  key_of(s.colour),
                  steps(s.size.x),
                  steps(s.size.y),
                  s.kind == shapes::Kind::RoundedBox ? steps(std::max(s.corner_radius, 0.0f)) : 0,
                  static_cast<std::int32_t>(std::floor((mid.x - base_x) * kSteps)),
                  static_cast<std::int32_t>(std::floor((mid.y - base_y) * kSteps))};
    auto [it, fresh] = cells_.try_emplace(key);
    if (fresh) {
        it->second = render(key, s.colour);
        // Stamped before the budget check, which spares this frame's cells; `it` therefore stays
        // valid while others are erased.
        it->second.used = frame;
        if (it->second.texture) bytes_ += bytes_of(it->second.w, it->second.h);
        if (bytes_ > kMostBytes) keep_within_budget(frame);
    }
    Cell& cell = it->second;
    cell.used = frame;
    // A failed render stays cached without a texture, so the same key is not tried again until its
    // cell is dropped.
    if (!cell.texture) return false;
    const int x = static_cast<int>(base_x) + cell.left, y = static_cast<int>(base_y) + cell.top;
    const SDL_Rect& m = cell.middle;
    if (m.w == 0) {
        const SDL_Rect dst{x, y, cell.w, cell.h};
        return SDL_RenderCopy(renderer_, cell.texture, nullptr, &dst) == 0;
    }
    // The bands above and below the middle, then its two sides, from the picture; the middle filled.
    const SDL_Rect parts[4] = {{0, 0, cell.w, m.y},
                               {0, m.y + m.h, cell.w, cell.h - m.y - m.h},
                               {0, m.y, m.x, m.h},
                               {m.x + m.w, m.y, cell.w - m.x - m.w, m.h}};
    // The four parts and the middle do not overlap, so a translucent colour is blended once per
    // pixel. For a 100 x 80 picture with middle {10, 8, 80, 60} they are 8 and 12 rows of full
    // width, then two sides 10 wide and 60 high.
    for (const SDL_Rect& p : parts) {
        if (p.w <= 0 || p.h <= 0) continue;
        const SDL_Rect dst{x + p.x, y + p.y, p.w, p.h};
        SDL_RenderCopy(renderer_, cell.texture, &p, &dst);
    }
    fill({x + m.x, y + m.y, m.w, m.h}, s.colour, frame);
    return true;
}

SDL_Rect ShapeCache::covered_middle(int w, int h, Rgba8 colour) {
    SDL_PixelFormat* format = SDL_AllocFormat(SDL_PIXELFORMAT_RGBA32);
    // An empty rectangle, here or when reading fails, makes draw() copy the picture whole.
    if (!format) return {0, 0, 0, 0};
    const std::uint32_t covered = SDL_MapRGBA(format, colour.r, colour.g, colour.b, colour.a);
    SDL_FreeFormat(format);
    // Row by row, so a picture as big as the screen needs no second copy of itself.
    std::vector<std::uint32_t> row(static_cast<std::size_t>(w));
    std::vector<Run> runs(static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        const SDL_Rect line{0, y, w, 1};
        if (SDL_RenderReadPixels(renderer_, &line, SDL_PIXELFORMAT_RGBA32, row.data(), w * 4) != 0) return {0, 0, 0, 0};
        runs[static_cast<std::size_t>(y)] = covered_run(row.data(), w, covered);
    }
    return largest_rectangle(runs);
}

void ShapeCache::fill(const SDL_Rect& r, Rgba8 colour, std::uint64_t frame) {
    if (solid_ && solid_->fill(r, colour, frame)) return;
    SDL_SetRenderDrawBlendMode(renderer_, colour.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, colour.a);
    SDL_RenderFillRect(renderer_, &r);
    // Blending is on again for later draws, even after an opaque fill turned it off.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

ShapeCache::Cell ShapeCache::render(const Key& key, Rgba8 colour) {
    // Works from the key's rounded values, not the shape's own, so the picture is the same
    // whichever shape asked first.
    const Vec2 size{static_cast<float>(key.w) / kFine, static_cast<float>(key.h) / kFine};
    std::vector<Vec2> pts = shapes::outline(key.kind, size, static_cast<float>(key.radius) / kFine, {});
    // The picture's top-left, in whole pixels from the centre's pixel, with a pixel to spare.
    Cell cell;
    cell.left = static_cast<int>(std::floor(-size.x * 0.5f)) - 1;
    cell.top = static_cast<int>(std::floor(-size.y * 0.5f)) - 1;
    cell.w = static_cast<int>(std::ceil(size.x * 0.5f)) + 3 - cell.left;
    cell.h = static_cast<int>(std::ceil(size.y * 0.5f)) + 3 - cell.top;
    const SDL_Color sc{colour.r, colour.g, colour.b, colour.a};
    // For width 10 and phase 1, left is -6, w is 5 + 3 + 6 = 14 and cx is 0.25 + 6 = 6.25, so the
    // shape spans 1.25 to 11.25 within the picture.
    const float cx = static_cast<float>(key.phase_x) / kSteps - static_cast<float>(cell.left);
    const float cy = static_cast<float>(key.phase_y) / kSteps - static_cast<float>(cell.top);
    // A fan from the centroid, its corners to a 64th of a pixel from there, as the
    // triangles of the same outline drawn in place would be.
    const Vec2 c = shapes::centroid(pts);
    // The y difference is taken the other way round from x, as the picture's rows run downwards.
    auto corner = [&](Vec2 p) {
        const Vec2 d{static_cast<float>(steps(p.x - c.x)) / kFine, static_cast<float>(steps(c.y - p.y)) / kFine};
        return SDL_Vertex{{cx + d.x, cy + d.y}, sc, {0, 0}};
    };
    std::vector<SDL_Vertex> fan;
    fan.reserve(pts.size() * 3);
    for (std::size_t i = 0; i < pts.size(); ++i)
        for (Vec2 p : {c, pts[i], pts[(i + 1) % pts.size()]}) fan.push_back(corner(p));
    // The middle is read back from the render target, so it is looked for in the callback, while
    // the picture is still being drawn into.
    cell.texture = triangles_picture(renderer_, format_, cell.w, cell.h, colour, fan, [&] {
        if (solid_ && cell.w * cell.h >= kSplitFrom) cell.middle = covered_middle(cell.w, cell.h, colour);
    });
    return cell;
}

void ShapeCache::keep_within_budget(std::uint64_t frame) {
    // Keys are copied out first because erasing during the walk would invalidate its iterator. If
    // this frame's pictures alone exceed the budget, the total stays above it.
    std::vector<std::pair<std::uint64_t, Key>> old;
    for (const auto& [key, cell] : cells_)
        if (cell.used < frame) old.emplace_back(cell.used, key);
    std::sort(old.begin(), old.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [used, key] : old) {
        if (bytes_ <= kMostBytes) break;
        auto it = cells_.find(key);
        if (it->second.texture) {
            SDL_DestroyTexture(it->second.texture);
            bytes_ -= bytes_of(it->second.w, it->second.h);
        }
        cells_.erase(it);
    }
}

void ShapeCache::evict(std::uint64_t oldest) {
    // The bytes come off first, while the cells about to go still hold their sizes.
    for (const auto& [key, cell] : cells_)
        if (cell.used < oldest && cell.texture) bytes_ -= bytes_of(cell.w, cell.h);
    evict_cells(cells_, oldest);
}

}  // namespace qel::platform
