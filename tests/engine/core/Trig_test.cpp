// The game's own trigonometry: within a float step of the exact value over
// the angles a game meets, with the C library's answers at the edges.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/trig.h"

namespace qel {
namespace {

// Steps of float between a and b (0: the same number).
long ulps(float a, float b) {
    // Positive and negative zero compare equal here, so tests that care about the sign of zero
    // check it separately.
    if (a == b) return 0;
    long n = 0;
    // Walks up from the smaller value one representable float at a time, so neighbouring floats
    // give 1. The cap of 1000 keeps a gross mismatch from looping for ages.
    for (float f = std::min(a, b); f < std::max(a, b) && n < 1000; f = std::nextafter(f, std::max(a, b))) ++n;
    return n;
}

TEST(Trig, WithinAStepOfTheExactValue) {
    long worst_sin = 0, worst_cos = 0, worst_atan2 = 0, worst_acos = 0;
    // x runs to about 1462 radians either way, so many full turns are covered. The product for y
    // peaks near 1.58 billion, which still fits a 32-bit int; a larger range or factor could
    // overflow.
    for (int i = -200000; i <= 200000; ++i) {
        const float x = static_cast<float>(i) * 0.00731f;
        const float y = static_cast<float>((i * 7919) % 200000) * 0.00517f;
        // The reference is computed in double and then rounded to float.
        worst_sin = std::max(worst_sin, ulps(trig::sin(x), static_cast<float>(std::sin(static_cast<double>(x)))));
        worst_cos = std::max(worst_cos, ulps(trig::cos(x), static_cast<float>(std::cos(static_cast<double>(x)))));
        worst_atan2 = std::max(worst_atan2, ulps(trig::atan2(y, x), static_cast<float>(std::atan2(double{y}, double{x}))));
        // The remainder stays strictly between -1 and 1, inside the domain of acos.
        const float c = std::fmod(x, 1.0f);
        worst_acos = std::max(worst_acos, ulps(trig::acos(c), static_cast<float>(std::acos(double{c}))));
    }
    EXPECT_LE(worst_sin, 1);
    EXPECT_LE(worst_cos, 1);
    EXPECT_LE(worst_atan2, 1);
    EXPECT_LE(worst_acos, 1);
}

TEST(Trig, EdgesAsTheCLibraryGivesThem) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float y, x;
    };
    // Signed zeros pick between 0 and pi and their negatives. In the last two pairs y / x would be
    // 1e-60 or -1e60, beyond float range, so a plain float division would underflow or overflow.
    for (Case c : {Case{0.0f, 0.0f}, {-0.0f, 0.0f}, {0.0f, -0.0f}, {-0.0f, -0.0f}, {1.0f, 0.0f}, {-1.0f, 0.0f},
                   {0.0f, -1.0f}, {-0.0f, -1.0f}, {inf, 1.0f}, {1.0f, inf}, {1.0f, -inf}, {inf, inf}, {-inf, -inf},
                   {3.0f, -3.0f}, {1e-30f, 1e30f}, {1e30f, -1e-30f}}) {
        const float want = std::atan2(c.y, c.x);
        EXPECT_LE(ulps(trig::atan2(c.y, c.x), want), 1) << c.y << ", " << c.x;
        EXPECT_EQ(std::signbit(trig::atan2(c.y, c.x)), std::signbit(want)) << c.y << ", " << c.x;
    }
    EXPECT_EQ(trig::sin(0.0f), 0.0f);
    EXPECT_EQ(trig::cos(0.0f), 1.0f);
    EXPECT_EQ(trig::acos(1.0f), 0.0f);
    EXPECT_FLOAT_EQ(trig::acos(-1.0f), 3.14159265f);
    // NaN is unequal even to itself, so these results need isnan and not a comparison.
    for (float bad : {nan, inf, -inf}) {
        EXPECT_TRUE(std::isnan(trig::sin(bad)));
        EXPECT_TRUE(std::isnan(trig::cos(bad)));
    }
    EXPECT_TRUE(std::isnan(trig::acos(1.5f)));
    EXPECT_TRUE(std::isnan(trig::atan2(nan, 1.0f)));
}

}  // namespace
}  // namespace qel
