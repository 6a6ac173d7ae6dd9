#pragma once
// Flat shapes as outlines and triangle fans, for sprites and UI images.
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace qel::shapes {

// Outline of a shape centred on the origin, counter-clockwise: "circle",
// "rounded_box", "polygon" (its points, at least three), else a box.
std::vector<Vec2> outline(const std::string& shape, Vec2 size, float corner_radius, const std::vector<Vec2>& points);
Vec2 centroid(const std::vector<Vec2>& points);
// Distance from the centre of a half-extent box to its edge along a unit direction.
float box_reach(Vec2 half, Vec2 dir);

}  // namespace qel::shapes
