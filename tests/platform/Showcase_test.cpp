// The showcase scene is the platform's own demonstration: it must load and
// its engine-only wiring (button to sound, music) must work.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "support/sim.h"

namespace qel::platform {
namespace {

TEST(Showcase, LoadsWithMusicParticlesAndAnAnimatedSprite) {
    test::Sim sim;
    sim.load_scene("Showcase");
    sim.step(30);
    EXPECT_EQ(sim.audio().music(), "music_loop");
    auto* sparks = sim.get("Sparks").get_component<ParticleSystem>();
    ASSERT_NE(sparks, nullptr);
    EXPECT_FALSE(sparks->particles().empty());
    Entity& disc = sim.get("Bouncing Disc");
    float y0 = disc.position().y;
    sim.step(30);
    EXPECT_NE(disc.position().y, y0);
}

TEST(Showcase, TheButtonPlaysTheClickSound) {
    test::Sim sim;
    sim.load_scene("Showcase");
    sim.step();
    // The button sits in the lower-right corner: 1013..1253 x 27..100 pixels at 1280 x 720.
    sim.tap(1133.0f / 1280.0f, 63.0f / 720.0f);
    sim.step(2);
    const auto& shots = sim.audio().one_shots();
    EXPECT_TRUE(std::any_of(shots.begin(), shots.end(), [](const auto& p) { return p.clip == "click"; }));

    sim.audio().clear();
    sim.tap(0.5f, 0.5f);  // elsewhere: nothing
    sim.step(2);
    EXPECT_TRUE(sim.audio().one_shots().empty());
}

}  // namespace
}  // namespace qel::platform
