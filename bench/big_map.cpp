/*
 * Builds a square two-layer tile map as JSON in memory, then writes it to disk for the map loader
 * to read. Both layers are filled in one row-by-row pass, since a tile layer's data is a flat list
 * of rows.
 */
#include "big_map.h"

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/paths.h"

namespace qel::bench {

std::string write_big_map(int n, const std::string& folder) {
    using nlohmann::json;
    json floor = json::array(), walls = json::array();
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            const bool edge = r == 0 || c == 0 || r == n - 1 || c == n - 1;
            // Pillars are 2 x 2 blocks repeating every 8 cells: column 9 of row 8 is inside one,
            // column 10 is not.
            const bool pillar = r % 8 < 2 && c % 8 < 2;
            floor.push_back(1 + (c * 7 + r * 3) % 4);
            // Wall tiles run from 9 to 11; 0 leaves the cell empty, so the floor shows through.
            walls.push_back(edge || pillar ? 9 + (c + r) % 3 : 0);
        }
    // Absolute, because a relative source would be looked up from the map's own folder.
    const std::string tileset = std::filesystem::absolute(paths::asset_path("levels/tileset.tsj")).string();
    const json map = {
        {"orientation", "orthogonal"}, {"tilewidth", 32}, {"tileheight", 32}, {"width", n}, {"height", n},
        {"infinite", false},
        {"properties", json::array({{{"name", "scaffold"}, {"type", "string"}, {"value", "scenes/LevelScaffold.json"}}})},
        {"tilesets", json::array({{{"firstgid", 1}, {"source", tileset}}})},
        {"layers", json::array({{{"name", "floor"}, {"type", "tilelayer"}, {"data", std::move(floor)}},
                                {{"name", "walls"}, {"type", "tilelayer"}, {"data", std::move(walls)}},
                                {{"name", "objects"}, {"type", "objectgroup"},
                                 {"objects", json::array({{{"id", 1}, {"name", "GameController"}, {"type", "Scaffold"},
                                                           {"x", 80}, {"y", 80}}})}}})}};
    std::filesystem::create_directories(folder);
    const std::string path = (std::filesystem::path(folder) / ("big" + std::to_string(n) + ".tmj")).string();
    std::ofstream(path) << map.dump();
    return path;
}

}  // namespace qel::bench
