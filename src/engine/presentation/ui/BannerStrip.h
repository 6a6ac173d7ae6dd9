#pragma once
// The height of the banner strip at the bottom of a screen, in pixels: what
// the simulated network draws and what a canvas keeps clear of.
#include <algorithm>

namespace qel::ads {

inline float banner_strip_height(float screen_height) { return std::max(50.0f, screen_height * 0.08f); }

}  // namespace qel::ads
