// Particle effects: bursts, lifetimes, spread about the facing, children.
#include <gtest/gtest.h>

#include "engine/presentation/render/ParticleSystem.h"
#include "support/sim.h"

namespace qel::test {
namespace {

// Checks particle emission, motion, lifetimes and looping on effects built from JSON fragments.
// This helper splices the given fields in after the component's type, so a non-empty fragment must
// start with a comma, and it returns the parent effect, which sits at (2, 3) facing up. A child
// effect named Sparks is added when child_fields is not empty. The tests step the Sim in 0.1 s
// frames, so ages and emission counts can be worked out frame by frame. The returned reference
// belongs to the Sim's scene and must not outlive it.
ParticleSystem& load_effect(Sim& sim, const std::string& fields, const std::string& child_fields = "") {
    std::string children = child_fields.empty()
                               ? ""
                               : R"(, "children": [{"name": "Sparks", "components": [{"type": "ParticleSystem")" +
                                     child_fields + "}]}]";
    sim.load_json(R"({"name": "P", "entities": [{"name": "Blood", "position": [2, 3], "rotation": 90,
        "components": [{"type": "ParticleSystem")" + fields + "}]" + children + "}]}");
    return *sim.get("Blood").get_component<ParticleSystem>();
}

TEST(ParticleSystem, PlayOnStartBurstsAndParticlesDieAtTheirLifetime) {
    struct Case {
        int burst;
        float lifetime;
        int frames_alive;  // 0.1 s frames
    };
    // Frames alive are lifetime over frame length: 0.5 / 0.1 = 5 and 1.0 / 0.1 = 10. The empty
    // burst checks that an effect with nothing to show also ends.
    for (const Case& c : {Case{25, 0.5f, 5}, Case{3, 1.0f, 10}, Case{0, 1.0f, 0}}) {
        Sim sim(0.1f, false);
        ParticleSystem& p =
            load_effect(sim, R"(, "duration": 0.15, "burst": )" + std::to_string(c.burst) + R"(, "lifetime": )" +
                                           std::to_string(c.lifetime));
        sim.step();
        EXPECT_EQ(static_cast<int>(p.particles().size()), c.burst);
        // One frame has already run, so 25 particles living 0.5 s get four more, five in all, and
        // must still be there. With no burst the count is clamped to 0 rather than going to -1.
        sim.step(c.frames_alive > 0 ? c.frames_alive - 1 : 0);
        if (c.burst > 0) {
            EXPECT_EQ(static_cast<int>(p.particles().size()), c.burst) << "still alive just before";
        }
        // Two frames rather than one leave room for rounding when 0.1 s steps are summed up to the
        // lifetime.
        sim.step(2);
        EXPECT_TRUE(p.particles().empty());
        EXPECT_FALSE(p.is_alive());
    }
}

TEST(ParticleSystem, ParticlesFlyWithinTheSpreadAroundTheFacing) {
    Sim sim(0.1f, false);
    ParticleSystem& p = load_effect(sim, R"(, "burst": 40, "spread": 60, "speed": 2, "lifetime": 5)");
    sim.step();
    ASSERT_EQ(p.particles().size(), 40u);
    for (const Particle& q : p.particles()) {
        // Facing is up (rotation 90): within 30 degrees of (0, 1).
        Vec2 dir = q.velocity.normalized();
        // Spread is the full angle, so 60 allows 30 degrees to either side and dir.y must be at
        // least cos(30), about 0.866.
        EXPECT_GE(dir.y, std::cos(30.0f * kDegToRad) - 1e-4f);
        EXPECT_NEAR(q.velocity.length(), 2.0f, 1e-4);
        // In the frame of the burst the particles haven't moved yet, so all 40 are still at the
        // entity's position.
        EXPECT_NEAR(q.position.x, 2.0f, 1e-4);
        EXPECT_NEAR(q.position.y, 3.0f, 1e-4);
    }
    sim.step();
    Vec2 moved = p.particles()[0].position - Vec2{2.0f, 3.0f};
    // Speed 2 for one 0.1 s frame is 0.2 units, whatever the direction.
    EXPECT_NEAR(moved.length(), 0.2f, 1e-4);
    // Size and colour run from start to end over the life.
    const Particle& q = p.particles()[0];
    // With no size or colour in the data, size runs from 0.2 to 0 and alpha from 1 to 0.
    EXPECT_NEAR(p.size_at(q), 0.2f * (1.0f - q.life_fraction()), 1e-5);
    EXPECT_NEAR(p.colour_at(q).a, 1.0f - q.life_fraction(), 1e-5);
}

TEST(ParticleSystem, PlayIncludesChildrenAndStopEndsEmission) {
    Sim sim(0.1f, false);
    ParticleSystem& p = load_effect(sim, R"(, "burst": 5, "play_on_start": false, "rate": 10, "lifetime": 0.35)",
                                    R"(, "burst": 2, "play_on_start": false)");
    ParticleSystem& child = *sim.get("Blood/Sparks").get_component<ParticleSystem>();
    // Frames alone must not start an effect whose play_on_start is false.
    sim.step(3);
    EXPECT_TRUE(p.particles().empty());
    EXPECT_FALSE(p.is_playing());
    p.play();
    // play() emits the bursts of parent and child before it returns, so no step is needed before
    // counting.
    EXPECT_EQ(p.particles().size(), 5u);
    EXPECT_EQ(child.particles().size(), 2u);
    EXPECT_TRUE(child.is_playing());
    sim.step(2);  // rate 10 per second: one more per 0.1 s frame
    EXPECT_EQ(p.particles().size(), 7u);
    p.stop();
    EXPECT_FALSE(p.is_playing());
    EXPECT_FALSE(child.is_playing());
    // Stopping ends emission but leaves existing particles to live out their time, so the effect
    // is alive though no longer playing.
    EXPECT_TRUE(p.is_alive());
    // 0.5 s is longer than the 0.35 s lifetime, so even the newest particle is gone.
    sim.step(5);
    EXPECT_TRUE(p.particles().empty());
}

TEST(ParticleSystem, LoopRepeatsTheBurstEachCycle) {
    Sim sim(0.1f, false);
    // A lifetime of 10 s keeps every particle through the test, so the count is the sum of the
    // bursts.
    ParticleSystem& p = load_effect(sim, R"(, "burst": 4, "loop": true, "duration": 0.5, "lifetime": 10)");
    sim.step();
    EXPECT_EQ(p.particles().size(), 4u);
    // Seven frames in all are about 0.7 s: past the cycle end at 0.5 s but short of the one at 1.0
    // s, so 4 + 4 = 8.
    sim.step(6);  // one cycle boundary passed
    EXPECT_EQ(p.particles().size(), 8u);
    EXPECT_TRUE(p.is_playing());
}

}  // namespace
}  // namespace qel::test
