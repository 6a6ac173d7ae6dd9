/*
 * Builds the corner points of flat shapes around the origin, plus two small helpers for working
 * with them. outline() picks the builder by kind, and the plain box is the fallback for whatever
 * the earlier cases leave over.
 */
#include "engine/presentation/ShapeOutline.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace qel::shapes {
namespace {

constexpr int kCircleSegments = 40;
constexpr int kCornerSegments = 6;

// The unit circle's corners, worked out once: circles are the commonest shape of a frame.
const std::array<Vec2, kCircleSegments>& unit_circle() {
    static const std::array<Vec2, kCircleSegments> corners = [] {
        std::array<Vec2, kCircleSegments> out;
        for (int i = 0; i < kCircleSegments; ++i) {
            float a = 2.0f * 3.14159265f * static_cast<float>(i) / static_cast<float>(kCircleSegments);
            out[static_cast<std::size_t>(i)] = {std::cos(a), std::sin(a)};
        }
        return out;
    }();
    return corners;
}

std::vector<Vec2> ellipse(Vec2 half) {
    std::vector<Vec2> out;
    out.reserve(kCircleSegments);
    for (Vec2 c : unit_circle()) out.push_back({c.x * half.x, c.y * half.y});
    return out;
}

// Four quarter arcs of seven points each, 28 in all, joined by the straight sides. The radius is
// cut to the shorter half: half {2, 1} with radius 3 gives r = 1 and arc centres at x = 1 and -1,
// y = 0.
std::vector<Vec2> rounded_box(Vec2 half, float radius) {
    float r = std::clamp(radius, 0.0f, std::min(half.x, half.y));
    const Vec2 corners[4] = {{half.x - r, half.y - r}, {-half.x + r, half.y - r}, {-half.x + r, -half.y + r},
                             {half.x - r, -half.y + r}};
    std::vector<Vec2> out;
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i <= kCornerSegments; ++i) {
            float a = (static_cast<float>(c) + static_cast<float>(i) / kCornerSegments) * 0.5f * 3.14159265f;
            out.push_back(corners[c] + Vec2{std::cos(a) * r, std::sin(a) * r});
        }
    return out;
}

}  // namespace

std::vector<Vec2> outline(Kind shape, Vec2 size, float corner_radius, const std::vector<Vec2>& points) {
    Vec2 half = size * 0.5f;
    if (shape == Kind::Circle) return ellipse(half);
    if (shape == Kind::RoundedBox) return rounded_box(half, corner_radius);
    // A polygon's points are returned as given; size and corner_radius do not affect them.
    if (shape == Kind::Polygon && points.size() >= 3) return points;
    return {{-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
}

// The mean of the corners, not the centre of area, so closely spaced points pull it towards them.
Vec2 centroid(const std::vector<Vec2>& pts) {
    Vec2 c;
    for (Vec2 p : pts) c += p;
    return pts.empty() ? c : c / static_cast<float>(pts.size());
}

// The nearer of the two edge crossings: half {3, 2} along {0.6, 0.8} gives min(5, 2.5) = 2.5. A
// component near zero gets 1e9, so the other axis decides.
float box_reach(Vec2 half, Vec2 dir) {
    float tx = std::fabs(dir.x) > 1e-6f ? half.x / std::fabs(dir.x) : 1e9f;
    float ty = std::fabs(dir.y) > 1e-6f ? half.y / std::fabs(dir.y) : 1e9f;
    return std::min(tx, ty);
}

}  // namespace qel::shapes
