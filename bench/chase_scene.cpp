/*
 * Turns the shared layout into a scene document, walls first and then enemies, and gives the
 * player's place on its circle as a pure function of time, so every run follows the same path.
 */
#include "chase_scene.h"

#include <cmath>
#include <string>
#include <vector>

#include "chase_layout.h"

namespace qel::bench {
namespace {

constexpr double kPathRadius = 8.0;
constexpr double kTurnSeconds = 10.0;

}  // namespace

nlohmann::json chase_document(int enemies) {
    using nlohmann::json;
    json entities = json::array();
    const std::vector<LayoutWall> ws = chase_walls();
    for (std::size_t i = 0; i < ws.size(); ++i) {
        const LayoutWall& w = ws[i];
        // The layout holds half extents, so a vertical wall of 0.5 by 2 becomes 1 by 4, for
        // collider and sprite alike.
        json size = {2.0 * w.hx, 2.0 * w.hy};
        entities.push_back({{"name", "Wall " + std::to_string(i)},
                            {"template", "Wall"},
                            {"position", {w.cx, w.cy, 0.0}},
                            {"settings", {{"BoxCollider", {{"size", size}}}, {"Sprite", {{"size", size}}}}}});
    }
    // At least as many cells as enemies come back, which keeps the index below in range; spare
    // cells stay empty.
    const auto cells = free_cells(ws, enemies);
    for (int k = 0; k < enemies; ++k)
        entities.push_back({{"name", "Enemy " + std::to_string(k)},
                            {"template", "Enemy Melee"},
                            {"position", {cells[static_cast<std::size_t>(k)].first, cells[static_cast<std::size_t>(k)].second, 0.0}}});
    return {{"name", "Chase"}, {"include", json::array({"scenes/LevelScaffold.json"})}, {"entities", entities}};
}

CirclePath player_path(double seconds) {
    // Starts at (8, 0) and runs anticlockwise: 2.5 seconds is a quarter turn, at (0, 8).
    const double a = 2.0 * M_PI * seconds / kTurnSeconds;
    return {static_cast<float>(kPathRadius * std::cos(a)), static_cast<float>(kPathRadius * std::sin(a))};
}

}  // namespace qel::bench
