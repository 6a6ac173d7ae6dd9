#pragma once
// A generated level map of N x N cells in two layers, as big maps are drawn:
// a floor of mixed tiles, and walls round the edge and in pillars.
#include <string>

namespace qel::bench {

// Writes the map into `folder` (with the game's tileset named by its full
// path) and returns the map file's path.
std::string write_big_map(int cells, const std::string& folder);

}  // namespace qel::bench
