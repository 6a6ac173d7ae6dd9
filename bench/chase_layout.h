#pragma once
// The chase's walls and enemy places, one generator for the game's scene and
// the bare-physics program beside it, so both run on the same layout.
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace qel::bench {

struct LayoutWall {
    double cx, cy, hx, hy;  // centre and half extents, world units
};

// 60 walls, half vertical, in the square of side 54 about the origin.
inline std::vector<LayoutWall> chase_walls() {
    std::int64_t s = 12345;
    auto next = [&s] {
        s = (s * 1103515245LL + 12345LL) % 2147483648LL;
        return static_cast<double>(s) / 2147483648.0;
    };
    std::vector<LayoutWall> out;
    for (int i = 0; i < 60; ++i) {
        LayoutWall w{};
        w.cx = -27.0 + 54.0 * next();
        w.cy = -27.0 + 54.0 * next();
        const bool vertical = next() < 0.5;
        w.hx = vertical ? 0.5 : 2.0;
        w.hy = vertical ? 2.0 : 0.5;
        out.push_back(w);
    }
    return out;
}

// The centres of the smallest square grid with at least n cells clear of the walls.
inline std::vector<std::pair<double, double>> free_cells(const std::vector<LayoutWall>& ws, int n) {
    std::vector<std::pair<double, double>> cells;
    for (int g = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n)))); n > 0; ++g) {
        cells.clear();
        for (int j = 0; j < g; ++j)
            for (int i = 0; i < g; ++i) {
                const double x = -29.5 + (i + 0.5) * 59.0 / g, y = -29.5 + (j + 0.5) * 59.0 / g;
                bool blocked = false;
                for (const LayoutWall& w : ws)
                    if (std::fabs(x - w.cx) < w.hx + 0.35 && std::fabs(y - w.cy) < w.hy + 0.35) blocked = true;
                if (!blocked) cells.emplace_back(x, y);
            }
        if (static_cast<int>(cells.size()) >= n) break;
    }
    return cells;
}

}  // namespace qel::bench
