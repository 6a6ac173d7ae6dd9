#include "platform/sdl_common/FanCache.h"
#include "platform/sdl_common/TextureCells.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <SDL.h>

namespace qel::platform {
namespace {

constexpr float kSteps = 4.0f;   // places per pixel
constexpr float kFine = 64.0f;   // corner steps per pixel
constexpr float kMaxSide = 1024.0f;
constexpr std::size_t kHeader = 3;  // colour, phase x, phase y

// Rounded to the nearest corner step; called for every corner of every shape, so without a library call.
std::int32_t nearest_step(float d) { return static_cast<std::int32_t>(std::floor(d * kFine + 0.5f)); }

}  // namespace

std::size_t fan_length(const std::vector<DrawVertex>& v, std::size_t first) {
    std::size_t end = first;
    while (end + 3 <= v.size() && v[end].position == v[first].position) {
        bool one_colour = true;
        for (std::size_t k = end; k < end + 3; ++k) one_colour = one_colour && v[k].colour == v[first].colour;
        if (!one_colour) break;
        end += 3;
    }
    return end - first;
}

std::size_t FanCache::KeyHash::operator()(const std::vector<std::int32_t>& k) const {
    std::size_t h = k.size();
    for (std::int32_t x : k) h ^= std::hash<std::int32_t>()(x) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

FanCache::~FanCache() { destroy_cells(cells_); }

bool FanCache::draw(const DrawVertex* v, std::size_t count, std::uint64_t frame) {
    // Corners are keyed relative to the fan's first corner, so a shape that
    // only moves keeps its key; where it sits is kept to a quarter pixel.
    const Vec2 mid = v[0].position;
    if (!std::isfinite(mid.x) || !std::isfinite(mid.y) || std::fabs(mid.x) > 1e6f || std::fabs(mid.y) > 1e6f)
        return false;
    const float base_x = std::floor(mid.x), base_y = std::floor(mid.y);
    const auto phase_x = static_cast<std::int32_t>(std::floor((mid.x - base_x) * kSteps));
    const auto phase_y = static_cast<std::int32_t>(std::floor((mid.y - base_y) * kSteps));
    std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    const Rgba8 c = v[0].colour;
    key_.assign({static_cast<std::int32_t>(c.r | c.g << 8 | c.b << 16 | static_cast<std::uint32_t>(c.a) << 24),
                 phase_x, phase_y});
    // Every triangle starts at the first corner, so only its other two are keyed.
    for (std::size_t i = 0; i < count; ++i) {
        if (i % 3 == 0) continue;
        const Vec2 d = v[i].position - mid;
        if (!(std::fabs(d.x) < kMaxSide && std::fabs(d.y) < kMaxSide)) return false;
        const std::int32_t qx = nearest_step(d.x), qy = nearest_step(d.y);
        x0 = std::min(x0, qx);
        x1 = std::max(x1, qx);
        y0 = std::min(y0, qy);
        y1 = std::max(y1, qy);
        key_.push_back(qx);
        key_.push_back(qy);
    }
    // The picture's top-left, in whole pixels from the base pixel, with a pixel to spare.
    const int left = static_cast<int>(std::floor(static_cast<float>(x0) / kFine)) - 1;
    const int top = static_cast<int>(std::floor(static_cast<float>(y0) / kFine)) - 1;
    const int w = static_cast<int>(std::ceil(static_cast<float>(x1) / kFine)) + 3 - left;
    const int h = static_cast<int>(std::ceil(static_cast<float>(y1) / kFine)) + 3 - top;
    auto it = cells_.find(key_);
    if (it == cells_.end()) {
        Cell cell{render(key_, c, left, top, w, h), w, h, frame};
        it = cells_.emplace(key_, cell).first;
    }
    it->second.used = frame;
    if (!it->second.texture) return false;
    SDL_Rect dst{static_cast<int>(base_x) + left, static_cast<int>(base_y) + top, w, h};
    return SDL_RenderCopy(renderer_, it->second.texture, nullptr, &dst) == 0;
}

SDL_Texture* FanCache::render(const std::vector<std::int32_t>& key, Rgba8 colour, int left, int top, int w, int h) {
    std::vector<SDL_Vertex> local;
    local.reserve((key.size() - kHeader) / 4 * 3);
    const SDL_Color sc{colour.r, colour.g, colour.b, colour.a};
    const float px = static_cast<float>(key[1]) / kSteps - static_cast<float>(left);
    const float py = static_cast<float>(key[2]) / kSteps - static_cast<float>(top);
    for (std::size_t i = kHeader; i + 3 < key.size(); i += 4) {
        local.push_back({{px, py}, sc, {0, 0}});
        for (std::size_t k = i; k < i + 4; k += 2)
            local.push_back({{px + static_cast<float>(key[k]) / kFine, py + static_cast<float>(key[k + 1]) / kFine}, sc, {0, 0}});
    }
    return triangles_picture(renderer_, format_, w, h, colour, local);
}

void FanCache::evict(std::uint64_t oldest) { evict_cells(cells_, oldest); }

}  // namespace qel::platform
