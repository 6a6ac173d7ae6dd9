#pragma once
// Flat shapes as outlines and triangle fans, for sprites and UI images.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace qel::shapes {

// A shape's name read once, where it is loaded: "box", "circle", "polygon",
// "rounded_box"; nothing for any other name.
enum class Kind { Box, Circle, Polygon, RoundedBox };
std::optional<Kind> kind_of(const std::string& name);

// Outline of a shape centred on the origin, counter-clockwise; a polygon
// with fewer than three points is a box.
std::vector<Vec2> outline(Kind shape, Vec2 size, float corner_radius, const std::vector<Vec2>& points);
Vec2 centroid(const std::vector<Vec2>& points);
// Distance from the centre of a half-extent box to its edge along a unit direction.
float box_reach(Vec2 half, Vec2 dir);

}  // namespace qel::shapes
