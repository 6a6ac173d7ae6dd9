#pragma once
// A whole map drawn headless as the game draws it, one map pixel to a screen
// pixel, for comparing with the map editor's own pictures.
#include <optional>
#include <string>

#include "platform/headless/OffscreenCanvas.h"

namespace qel::test {

// The map's pictures (what the game adds to a level's scene from the map) on
// black (the editor's own picture leaves out the map's background colour), after `seconds` of the game's clock;
// nothing, with `error` set, when the map does not load or its cells are not square. `scale`: screen pixels a map
// pixel.
std::optional<platform::Picture> draw_whole_map(const std::string& map_path, const std::string& png_path,
                                                std::string& error, float seconds = 0.0f, float scale = 1.0f);

// Pixels whose colour differs by more than `tolerance` in some channel, over
// all pixels; `reference` is laid on black first. 1 when the sizes differ.
double differing_share(const platform::Picture& ours, const platform::Picture& reference, int tolerance);

}  // namespace qel::test
