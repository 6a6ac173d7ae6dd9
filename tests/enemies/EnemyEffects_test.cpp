// The hit, death and device effect templates: each spawns cleanly, shows
// something, and removes itself in time so effects never pile up.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/presentation/render/ParticleSystem.h"
#include "engine/presentation/render/Sprite.h"
#include "state/SharedState.h"
#include "support/case_name.h"
#include "support/sim.h"

namespace qel::test {
namespace {

struct EffectCase {
    const char* name;
    float gone_within;  // seconds
};

class EffectTemplate : public ::testing::TestWithParam<EffectCase> {};

TEST_P(EffectTemplate, ShowsItselfAndIsRemovedInTime) {
    const EffectCase c = GetParam();
    Sim sim;
    sim.load_json(R"({"entities": []})");
    const Template* t = sim.runtime().templates().find(c.name);
    ASSERT_NE(t, nullptr) << c.name;
    // Held by Ref, since the effect removes itself during the test and the check for null below
    // needs a handle that notices it.
    Ref<Entity> fx(qel::spawn(TemplateRef{c.name, t}, {1, 2, 0}, 30.0f));
    ASSERT_NE(fx.get(), nullptr);
    sim.step();
    auto* particles = fx->get_component_in_children<ParticleSystem>();
    auto* sprite = fx->get_component_in_children<Sprite>();
    // A particle system counts only once it has live particles; a sprite counts by being there.
    EXPECT_TRUE((particles && !particles->particles().empty()) || sprite) << c.name;
    // The limit comes on top of the frame already stepped: 1.5 seconds are 90 more frames. The
    // particles and sprite pointers must not be used after this, as their entity should be gone.
    sim.step(static_cast<int>(c.gone_within * 60.0f));
    EXPECT_EQ(fx.get(), nullptr) << c.name;
    // Asked last, so that the log covers the effect's whole life, its removal included.
    EXPECT_FALSE(sim.logged("empty template")) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Effects, EffectTemplate,
    ::testing::Values(EffectCase{"Blood Splash 1", 6}, EffectCase{"Blood Splash 2", 7}, EffectCase{"Blood Splash 3", 6},
                      EffectCase{"Blood FX", 1}, EffectCase{"Blood Particle", 1}, EffectCase{"Blood Dead", 1.5f},
                      EffectCase{"Blood Dead Sprite", 13}, EffectCase{"Explosion", 2}, EffectCase{"Score Burst", 1.5f},
                      EffectCase{"Pickup Sparkle", 1}, EffectCase{"Wall Hit", 1}),
    [](const auto& info) { return case_name(info.param.name); });

TEST(EffectTemplate, MuzzleFlashWaitsForItsOwnerToPlayIt) {
    Sim sim;
    sim.load_json(R"({"entities": [{"name": "Gun", "children": [{"name": "Flash", "template": "Muzzle Flash"}]}]})");
    sim.step();
    auto* flash = sim.get("Gun").get_component_in_children<ParticleSystem>();
    ASSERT_NE(flash, nullptr);
    // A frame has passed and nothing is emitted: this template, unlike the ones above, does not
    // start by itself.
    EXPECT_TRUE(flash->particles().empty());
    flash->play();
    sim.step();
    EXPECT_FALSE(flash->particles().empty());
    sim.step(30);
    EXPECT_TRUE(flash->particles().empty());
    // The particles are gone after half a second but the entity stays, so its owner can play the
    // same flash for the next shot.
    EXPECT_NE(sim.find("Flash"), nullptr);
}

TEST(EffectTemplate, ExplosionSoundsAtTheSoundSetting) {
    Sim sim;
    // Set before the spawn because the setting is 0 in a fresh process, and the check below wants
    // the clip at full volume.
    MainMenuControllerShared::volume = 1;
    sim.load_json(R"({"entities": []})");
    qel::spawn(TemplateRef{"Explosion", sim.runtime().templates().find("Explosion")}, {0, 0, 0}, 0);
    sim.step();
    bool heard = false;
    // Looks for one matching entry and ignores other sounds; the volume must equal the setting
    // exactly.
    for (const auto& p : sim.audio().one_shots())
        if (p.clip == "explosion" && p.volume == 1.0f) heard = true;
    EXPECT_TRUE(heard);
}

}  // namespace
}  // namespace qel::test
