/*
 * Builds the chase scene as a JSON document and gives the player's place on its circle at a given
 * time. Walls come from a generator with a fixed seed and enemies take free grid cells between
 * them, so the same enemy count gives the same document on each run. Nothing here touches a
 * runtime; the caller loads the document and moves the player.
 */
#include "chase_scene.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace qel::bench {
namespace {

constexpr int kWalls = 60;
constexpr double kPathRadius = 8.0;
constexpr double kTurnSeconds = 10.0;

struct Lcg {
    std::int64_t s = 12345;
    double next() {
        // The state stays below 2^31, so the product stays under about 2.4e18 and fits a signed
        // 64-bit integer. The first draw is 1406932606 / 2^31, about 0.655, which puts the first
        // wall's centre at x = 8.38.
        s = (s * 1103515245LL + 12345LL) % 2147483648LL;
        return static_cast<double>(s) / 2147483648.0;
    }
};

struct Wall {
    double cx, cy, hx, hy;
};

std::vector<Wall> walls() {
    Lcg rng;
    std::vector<Wall> out;
    for (int i = 0; i < kWalls; ++i) {
        Wall w;
        // The order of these draws is part of the layout: one more call to next() would move the
        // walls after it.
        w.cx = -27.0 + 54.0 * rng.next();
        w.cy = -27.0 + 54.0 * rng.next();
        const bool vertical = rng.next() < 0.5;
        w.hx = vertical ? 0.5 : 2.0;
        w.hy = vertical ? 2.0 : 0.5;
        out.push_back(w);
    }
    return out;
}

std::vector<std::pair<double, double>> free_cells(const std::vector<Wall>& ws, int n) {
    std::vector<std::pair<double, double>> cells;
    // Finer grids are tried until enough cells are free: 100 enemies start at 10 x 10 with cells
    // 5.9 apart, then 11 x 11. Zero enemies skip the loop.
    for (int g = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n)))); n > 0; ++g) {
        cells.clear();
        for (int j = 0; j < g; ++j)
            for (int i = 0; i < g; ++i) {
                const double x = -29.5 + (i + 0.5) * 59.0 / g, y = -29.5 + (j + 0.5) * 59.0 / g;
                bool blocked = false;
                for (const Wall& w : ws)
                    if (std::fabs(x - w.cx) < w.hx + 0.35 && std::fabs(y - w.cy) < w.hy + 0.35) blocked = true;
                if (!blocked) cells.emplace_back(x, y);
            }
        if (static_cast<int>(cells.size()) >= n) break;
    }
    return cells;
}

}  // namespace

nlohmann::json chase_document(int enemies) {
    using nlohmann::json;
    json entities = json::array();
    const std::vector<Wall> ws = walls();
    for (std::size_t i = 0; i < ws.size(); ++i) {
        const Wall& w = ws[i];
        json size = {2.0 * w.hx, 2.0 * w.hy};
        entities.push_back({{"name", "Wall " + std::to_string(i)},
                            {"template", "Wall"},
                            {"position", {w.cx, w.cy, 0.0}},
                            {"settings", {{"BoxCollider", {{"size", size}}}, {"Sprite", {{"size", size}}}}}});
    }
    const auto cells = free_cells(ws, enemies);
    for (int k = 0; k < enemies; ++k)
        entities.push_back({{"name", "Enemy " + std::to_string(k)},
                            {"template", "Enemy Melee"},
                            {"position", {cells[static_cast<std::size_t>(k)].first, cells[static_cast<std::size_t>(k)].second, 0.0}}});
    return {{"name", "Chase"}, {"include", json::array({"scenes/LevelScaffold.json"})}, {"entities", entities}};
}

CirclePath player_path(double seconds) {
    // One turn takes 10 s starting from (8, 0), so 2.5 s gives (0, 8).
    const double a = 2.0 * M_PI * seconds / kTurnSeconds;
    return {static_cast<float>(kPathRadius * std::cos(a)), static_cast<float>(kPathRadius * std::sin(a))};
}

}  // namespace qel::bench
