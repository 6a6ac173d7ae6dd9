// Presentation that answers the player's actions: the red edge flash on a hit
// and the rising amount of a pickup.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/runtime.h"
#include "engine/presentation/render/WorldText.h"
#include "engine/presentation/ui/Image.h"
#include "fx/DamageFlash.h"
#include "state/SharedState.h"
#include "support/sim.h"

namespace qel::test {
namespace {

constexpr const char* kFlashScene = R"({"entities": [
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Flash", "components": [
          {"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [1, 1]},
          {"type": "DamageFlash", "duration": 0.4, "weakest": 0.2, "strongest": 0.8}],
       "children": [
          {"name": "Top", "components": [{"type": "RectTransform"}, {"type": "Image", "colour": [1, 0, 0, 0]}]},
          {"name": "Left", "components": [{"type": "RectTransform"}, {"type": "Image", "colour": [1, 0, 0, 0]}]}]}]}]})";

// Looks the component up anew at each call, so it needs kFlashScene to be loaded in the given Sim.
DamageFlash& flash(Sim& sim) { return *sim.get("Canvas/Flash").get_component<DamageFlash>(); }

// An edge must agree in both its opacity and its enabled flag: at zero opacity the image has to be
// switched off, not merely drawn invisibly.
bool edges_show(Sim& sim, float alpha) {
    for (const char* edge : {"Canvas/Flash/Top", "Canvas/Flash/Left"}) {
        const Image* image = sim.get(edge).get_component<Image>();
        if (image->image_enabled() != (alpha > 0.0f) || std::abs(image->colour.a - alpha) > 1e-5f) return false;
    }
    return true;
}

// Strength is 0.2 + 0.6 * (1 - health / maximum). At 75 of 150 that is 0.5 and at 15 it is 0.74.
// Health below zero counts as zero, so -12 gives 0.8 and not more.
TEST(DamageFlash, StrengthGrowsAsHealthRunsOut) {
    struct Case {
        float hp;
        float strength;
    };
    Sim sim;
    sim.load_json(kFlashScene);
    sim.step();
    // 0.2 at full health to 0.8 at none, in proportion to the health lost.
    for (const Case c : {Case{150.0f, 0.2f}, Case{140.0f, 0.24f}, Case{75.0f, 0.5f}, Case{15.0f, 0.74f},
                         Case{0.0f, 0.8f}, Case{-12.0f, 0.8f}}) {
        SCOPED_TRACE(c.hp);
        EXPECT_NEAR(flash(sim).Strength(c.hp, 150.0f), c.strength, 1e-5f);
    }
    EXPECT_LT(flash(sim).Strength(140.0f, 150.0f), flash(sim).Strength(40.0f, 150.0f));
}

// The same checks at three frame times show that the fade depends on elapsed time and not on the
// number of frames.
TEST(DamageFlash, AHitFlashesTheEdgesAndTheyFadeOutAtEveryFrameTime) {
    for (const float dt : {1.0f / 240.0f, 1.0f / 60.0f, 0.1f}) {
        SCOPED_TRACE(dt);
        Sim sim(dt);
        // Full health is set before loading, so the component does not take the starting value for
        // a hit.
        PlayerShared::HP = 150.0f;
        sim.load_json(kFlashScene);
        sim.step(2);
        EXPECT_TRUE(edges_show(sim, 0.0f)) << "no flash before a hit";

        PlayerShared::HP = 30.0f;  // a hit leaves a fifth of the health
        sim.step();
        const float first = flash(sim).opacity();
        const float strength = flash(sim).Strength(30.0f, 150.0f);
        // The frame that notices the hit already uses up its own share of the duration. With 0.1 s
        // frames the strength of 0.68 is scaled by 0.3 / 0.4 and gives 0.51.
        EXPECT_NEAR(first, strength * (0.4f - dt) / 0.4f, 1e-4f);
        EXPECT_TRUE(edges_show(sim, first));

        // A rise in health must neither start a new flash nor stop the running one, which simply
        // goes on fading.
        PlayerShared::HP = 31.0f;  // regeneration is no hit
        sim.step();
        EXPECT_LT(flash(sim).opacity(), first);
        sim.step(static_cast<int>(std::ceil(0.4f / dt)));
        EXPECT_TRUE(edges_show(sim, 0.0f)) << "the flash is over after its duration";
    }
}

// Both hits cost 10 health, so the difference comes from the health that is left: the strengths
// are 0.24 and 0.72. The margin of 0.3 leaves room for the one frame of fading already taken off.
TEST(DamageFlash, ALowHitFlashesStrongerThanAHighOne) {
    float opacity[2] = {};
    const float after_hit[2] = {140.0f, 20.0f};
    for (int i = 0; i < 2; ++i) {
        // A fresh Sim for each hit keeps the first flash from running into the second measurement.
        Sim sim;
        PlayerShared::HP = after_hit[i] + 10.0f;
        sim.load_json(kFlashScene);
        sim.step();
        PlayerShared::HP = after_hit[i];
        sim.step();
        opacity[i] = flash(sim).opacity();
    }
    EXPECT_GT(opacity[0], 0.0f);
    EXPECT_GT(opacity[1], opacity[0] + 0.3f);
}

// Height grows by rise times elapsed time while the opacity falls in a straight line from its own
// starting value of 0.9. At 0.25 s the text is 0.5 higher and at 0.45 opacity.
TEST(FloatingText, RisesFadesAndIsRemovedAfterItsLifetime) {
    for (const float dt : {1.0f / 240.0f, 1.0f / 60.0f, 0.1f}) {
        SCOPED_TRACE(dt);
        Sim sim(dt);
        sim.load_json(R"({"entities": [{"name": "Amount", "position": [2, 3, 0], "components": [
            {"type": "WorldText", "text": "+5", "colour": [1, 0.8, 0.3, 0.9]},
            {"type": "FloatingText", "rise": 2, "lifetime": 0.5}]}]})");
        const Ref<Entity> amount(sim.find("Amount"));
        const int steps = std::max(1, static_cast<int>(std::round(0.25f / dt)));
        // A quarter of a second is not a whole number of 0.1 s frames, so the expectations use the
        // time really simulated.
        const float t = static_cast<float>(steps) * dt;
        sim.step(steps);
        ASSERT_NE(amount.get(), nullptr);
        EXPECT_FLOAT_EQ(amount->position().x, 2.0f);
        EXPECT_NEAR(amount->position().y, 3.0f + 2.0f * t, 1e-3f);
        EXPECT_NEAR(amount->get_component<WorldText>()->colour.a, 0.9f * (1.0f - t / 0.5f), 1e-3f);
        // Steps through the rest of the lifetime, with one extra frame to absorb rounding in the
        // summed frame times.
        sim.step(static_cast<int>(std::ceil((0.5f - t) / dt)) + 1);
        EXPECT_EQ(amount.get(), nullptr) << "gone once fully transparent";
    }
}

}  // namespace
}  // namespace qel::test
