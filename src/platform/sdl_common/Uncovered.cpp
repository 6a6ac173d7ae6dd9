#include "platform/sdl_common/Uncovered.h"

#include <algorithm>
#include <utility>

namespace qel::platform {

void uncovered_parts(const SDL_Rect& area, const std::vector<SDL_Rect>& covers, std::vector<SDL_Rect>& out) {
    out.clear();
    if (area.w <= 0 || area.h <= 0) return;
    const int top = area.y, bottom = area.y + area.h, left = area.x, right = area.x + area.w;
    // Bands between the covers' top and bottom edges: within a band every cover spans it whole or not at all.
    std::vector<int> edges{top, bottom};
    for (const SDL_Rect& c : covers) {
        if (c.w <= 0 || c.h <= 0) continue;
        edges.push_back(std::clamp(c.y, top, bottom));
        edges.push_back(std::clamp(c.y + c.h, top, bottom));
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<std::pair<int, int>> spans;
    for (std::size_t b = 0; b + 1 < edges.size(); ++b) {
        const int y0 = edges[b], y1 = edges[b + 1];
        spans.clear();
        for (const SDL_Rect& c : covers)
            if (c.w > 0 && c.y <= y0 && c.y + c.h >= y1) spans.emplace_back(c.x, c.x + c.w);
        std::sort(spans.begin(), spans.end());
        int x = left;
        for (const auto& [from, to] : spans) {
            if (from > x) out.push_back({x, y0, std::min(from, right) - x, y1 - y0});
            x = std::max(x, to);
            if (x >= right) break;
        }
        if (x < right) out.push_back({x, y0, right - x, y1 - y0});
    }
    // A gap that began past the right edge is no gap.
    out.erase(std::remove_if(out.begin(), out.end(), [](const SDL_Rect& r) { return r.w <= 0; }), out.end());
}

}  // namespace qel::platform
