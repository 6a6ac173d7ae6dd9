/*
 * Gives the engine plain vector and colour values with their arithmetic, plus the range checks
 * that keep bad numbers out of positions. The types hold nothing but their floats and are passed
 * by value. Nothing here reports an error: operations follow float rules, and a caller that needs
 * usable numbers asks finite or within_world.
 */
#pragma once
// The runtime's small value types. Single precision, like the game's own fields.
#include <cmath>

#include "engine/core/trig.h"

namespace qel {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    // Compares exactly, member by member, with no tolerance; a vector holding a NaN is not equal
    // even to itself.
    constexpr bool operator==(const Vec2&) const = default;

    float length() const { return std::sqrt(x * x + y * y); }
    Vec2 normalized() const {
        float l = length();
        // A zero length, or a NaN one, fails the test and gives the zero vector instead of a
        // division by zero; (3, 4) has length 5 and gives (0.6, 0.8).
        return l > 0.0f ? Vec2{x / l, y / l} : Vec2{};
    }
};

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
    // Not explicit, so a Vec2 can be passed wherever a Vec3 is expected and lands at z = 0.
    constexpr Vec3(Vec2 v, float z_ = 0.0f) : x(v.x), y(v.y), z(z_) {}

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr bool operator==(const Vec3&) const = default;

    constexpr Vec2 xy() const { return {x, y}; }
    float length() const { return std::sqrt(x * x + y * y + z * z); }
};

// The default is opaque white.
struct Colour {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
    constexpr bool operator==(const Colour&) const = default;
};

inline constexpr float kRadToDeg = 57.29578f;
inline constexpr float kDegToRad = 0.017453292f;

inline float distance(Vec2 a, Vec2 b) { return (a - b).length(); }
inline float distance(Vec3 a, Vec3 b) { return (a - b).length(); }

// Rotates v counter-clockwise by deg degrees.
inline Vec2 rotate(Vec2 v, float deg) {
    float r = deg * kDegToRad;
    float c = trig::cos(r);
    float s = trig::sin(r);
    // The y axis points up for this sense of turning: (1, 0) turned by 90 degrees comes out as (0,
    // 1), up to float rounding.
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// A NaN fails both comparisons and is returned as it came.
inline float clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

inline bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
inline bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// How far from the origin a position may lie, on each axis. Far beyond a level's
// size, and near where float steps grow past what the physics world resolves.
inline constexpr float kWorldLimit = 1.0e6f;
// The limit itself is allowed. Near it neighbouring floats lie 0.0625 apart.
inline bool within_world(float v) { return std::isfinite(v) && std::fabs(v) <= kWorldLimit; }
inline bool within_world(Vec3 p) { return within_world(p.x) && within_world(p.y) && within_world(p.z); }

}  // namespace qel
