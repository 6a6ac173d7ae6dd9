#pragma once
// Flat shapes as outlines and triangle fans, for sprites and UI images.
#include <vector>

#include "engine/core/enum_names.h"
#include "engine/core/math.h"

namespace qel::shapes {

enum class Kind { Box, Circle, Polygon, RoundedBox };
// The names a sprite's shape takes in the data; a UI image takes all but the polygon.
inline constexpr EnumName<Kind> kNames[] = {
    {"box", Kind::Box}, {"circle", Kind::Circle}, {"polygon", Kind::Polygon}, {"rounded_box", Kind::RoundedBox}};
inline constexpr EnumName<Kind> kFlatNames[] = {
    {"box", Kind::Box}, {"circle", Kind::Circle}, {"rounded_box", Kind::RoundedBox}};

// Outline of a shape centred on the origin, counter-clockwise; a polygon
// with fewer than three points is a box.
std::vector<Vec2> outline(Kind shape, Vec2 size, float corner_radius, const std::vector<Vec2>& points);
Vec2 centroid(const std::vector<Vec2>& points);
// Distance from the centre of a half-extent box to its edge along a unit direction.
float box_reach(Vec2 half, Vec2 dir);

}  // namespace qel::shapes
