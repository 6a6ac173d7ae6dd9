// One-shot camera shakes: smooth noise that fades in, fades out and is gone; shakes sum.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/presentation/Shake.h"
#include "engine/core/time.h"
#include "support/sim.h"

namespace qel::test {
namespace {

Vec3 offset_after(const std::vector<float>& magnitudes, int frames) {
    Sim sim(1.0f / 60.0f, false);
    sim.load_json(R"({"name": "S", "entities": []})");
    for (float m : magnitudes) shake::shake_once(m, 10.0f, 0.1f, 0.5f);
    sim.step(frames);
    return shake::offset();
}

TEST(Shake, DecaysToZeroAfterFadeOut) {
    Sim sim(1.0f / 60.0f, false);
    sim.load_json(R"({"name": "S", "entities": []})");
    EXPECT_EQ(shake::offset(), Vec3{});
    shake::shake_once(4.0f, 4.0f, 0.1f, 1.0f);
    float peak = 0.0f;
    for (int i = 0; i < 30; ++i) {
        sim.step();
        peak = std::max(peak, shake::offset().length());
    }
    EXPECT_GT(peak, 0.0f);
    // Never beyond magnitude times the influence.
    EXPECT_LE(peak, 4.0f * shake::position_influence().length() + 1e-4f);
    EXPECT_EQ(shake::active_count(), 1);
    sim.step(40);  // 70 frames > 1.1 s
    EXPECT_EQ(shake::active_count(), 0);
    EXPECT_EQ(shake::offset(), Vec3{});
    EXPECT_EQ(shake::rotation_offset(), Vec3{});
}

TEST(Shake, FadesInAndOutAlongItsEnvelope) {
    // fade in 0.1 s, out 1 s, 0.01 s frames: at age a the envelope is a / 0.1
    // on the way in and 1 - (a - 0.1) on the way out.
    Sim sim(0.01f, false);
    sim.load_json(R"({"name": "S", "entities": []})");
    shake::shake_once(4.0f, 4.0f, 0.1f, 1.0f);
    const float limit = 4.0f * shake::position_influence().length();
    float late_peak = 0.0f;
    float middle_peak = 0.0f;
    for (int frame = 1; frame <= 110; ++frame) {
        sim.step();
        float age = 0.01f * static_cast<float>(frame);
        float envelope = age < 0.1f ? age / 0.1f : std::max(0.0f, 1.0f - (age - 0.1f));
        float len = shake::offset().length();
        EXPECT_LE(len, limit * envelope + 1e-3f) << "frame " << frame;
        if (frame >= 100) late_peak = std::max(late_peak, len);
        if (frame >= 20 && frame <= 60) middle_peak = std::max(middle_peak, len);
    }
    EXPECT_GT(middle_peak, 0.1f * limit);
    EXPECT_LT(late_peak, 0.11f * limit);
}

TEST(Shake, TwoShakesSum) {
    // The second shake of a run uses the same noise whatever the first one's magnitude.
    for (int frames : {3, 10, 25}) {
        Vec3 first = offset_after({1.0f}, frames);
        Vec3 second = offset_after({0.0f, 2.5f}, frames);
        Vec3 both = offset_after({1.0f, 2.5f}, frames);
        EXPECT_GT(first.length(), 0.0f) << frames;
        EXPECT_GT(second.length(), 0.0f) << frames;
        EXPECT_NEAR(both.x, first.x + second.x, 1e-5) << frames;
        EXPECT_NEAR(both.y, first.y + second.y, 1e-5) << frames;
        EXPECT_NEAR(both.z, first.z + second.z, 1e-5) << frames;
    }
}

TEST(Shake, OneStartedBeforeAPauseStillEndsWhileTimeStandsStill) {
    Sim sim(1.0f / 60.0f, false);
    sim.load_json(R"({"name": "S", "entities": []})");
    shake::shake_once(1.0f, 10.0f, 0.1f, 0.1f);
    time::set_scale(0.0f);
    sim.step(15);  // 0.25 s of real time, more than its 0.2 s
    EXPECT_EQ(shake::active_count(), 0);
    EXPECT_EQ(shake::offset(), Vec3{});
    time::set_scale(1.0f);
}

TEST(Shake, OnesAskedForAtTimeScaleZeroAddNothingNowOrOnResume) {
    Sim sim(1.0f / 60.0f, false);
    sim.load_json(R"({"name": "S", "entities": []})");
    time::set_scale(0.0f);
    // The HUD asks for one every frame while the gun cools down behind the pause panel.
    for (int i = 0; i < 30; ++i) {
        shake::shake_once(1.0f, 10.0f, 0.1f, 0.1f);
        sim.step();
        EXPECT_EQ(shake::offset(), Vec3{}) << "frame " << i;
        EXPECT_EQ(shake::rotation_offset(), Vec3{}) << "frame " << i;
    }
    time::set_scale(1.0f);
    sim.step();
    EXPECT_EQ(shake::active_count(), 0);
    EXPECT_EQ(shake::offset(), Vec3{});
    // Once the game runs again a shake shows as before.
    shake::shake_once(1.0f, 10.0f, 0.1f, 0.1f);
    sim.step(3);
    EXPECT_EQ(shake::active_count(), 1);
    EXPECT_GT(shake::offset().length(), 0.0f);
}

TEST(Shake, NoiseIsSmoothRepeatableAndBounded) {
    for (int seed : {1, 7, 42}) {
        for (float x = -3.0f; x < 3.0f; x += 0.01f) {
            float v = shake::noise(x, seed);
            EXPECT_GE(v, -1.0f);
            EXPECT_LE(v, 1.0f);
            EXPECT_EQ(v, shake::noise(x, seed));
            EXPECT_LT(std::fabs(shake::noise(x + 0.001f, seed) - v), 0.01f) << x;
        }
    }
    EXPECT_NE(shake::noise(0.5f, 1), shake::noise(0.5f, 2));
}

}  // namespace
}  // namespace qel::test
