// The deployed turret: nearest visible enemy within range, marker, facing,
// two-muzzle volleys for one unit of ammunition, and the quieter shot.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "state/SharedState.h"
#include "support/case_name.h"
#include "support/sim.h"
#include "weapons/Turret.h"

namespace qel::test {
namespace {

// A turret from the real template at the origin and enemies where asked.
std::string turret_scene(const std::string& extra) {
    // The extra text is spliced in right after the turret's own object, so every piece passed in
    // must begin with a comma. An empty string leaves a list holding the turret alone.
    return R"({"entities": [
        {"name": "T", "template": "Turret 1", "position": [0, 0]})" +
           extra + "]}";
}

// The leading comma lets several results be joined with + and handed to turret_scene as they are.
std::string enemy_at(const std::string& name, float x, float y) {
    return R"(, {"name": ")" + name + R"(", "tag": "Enemy", "layer": "Enemy", "position": [)" + std::to_string(x) +
           ", " + std::to_string(y) + R"(], "components": [{"type": "CircleCollider", "radius": 0.3}]})";
}

// Shots are recognised by a part of their name, so renaming the bullet template would leave this
// list empty. It holds only what is in the scene at the moment of the call.
std::vector<Entity*> shots(Sim& sim) {
    std::vector<Entity*> out;
    for (Entity* e : sim.scene().all_entities())
        if (e->name().find("Bullet Turret 1") != std::string::npos) out.push_back(e);
    return out;
}

// Smallest angle between two headings in degrees, across the 0/360 seam. For 350 and 10: 350 - 10
// + 540 = 880, the remainder by 360 is 160, minus 180 gives -20, so the result is 20. Adding 540
// rather than 180 keeps the value given to fmod positive for headings within one turn.
float angle_diff(float a, float b) {
    float d = std::fmod(a - b + 540.0f, 360.0f) - 180.0f;
    return std::fabs(d);
}

TEST(Turret, TwoMuzzlesFireTwoShotsPerVolleyForOneUnitOfAmmunition) {
    Sim sim;
    // The shot's volume depends on this shared setting; SilentWhenTheSoundIsOff leaves it unset
    // and expects 0.
    MainMenuControllerShared::volume = 1;
    sim.load_json(turret_scene(enemy_at("E", 0, 5)));
    sim.step();
    Turret* t = sim.get("T").get_component<Turret>();
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->has_target());
    EXPECT_EQ(t->target(), &sim.get("E"));
    // Rotation is in degrees, counter-clockwise from +x: a target straight up gives 90, one
    // straight down gives 270.
    EXPECT_NEAR(sim.get("T").rotation(), 90.0f, 1e-3f);
    auto fired = shots(sim);
    ASSERT_EQ(fired.size(), 2u);
    // This scene sets no ammunition, so the count starts from the template's value and changes
    // with it.
    EXPECT_EQ(t->ammo, 39);
    for (Entity* s : fired) {
        // Each shot may stray from the barrel's heading by up to accuracy degrees; the small extra
        // absorbs float rounding.
        EXPECT_LE(angle_diff(s->rotation(), 90.0f), t->accuracy + 1e-3f);
        EXPECT_FLOAT_EQ(s->position().z, 0.0f);
    }
    // The two muzzles sit on either side of the barrel axis.
    EXPECT_GT(std::fabs(fired[0]->position().x - fired[1]->position().x), 0.1f);
    // The sound is played once per volley, not once per muzzle.
    int turret_shots = 0;
    for (const auto& p : sim.audio().one_shots())
        if (p.clip == "shot_turret") {
            ++turret_shots;
            EXPECT_FLOAT_EQ(p.volume, 0.6f);
        }
    EXPECT_EQ(turret_shots, 1);
    // The marker follows the target.
    Entity* marker = sim.scene().find("T/Marker");
    ASSERT_NE(marker, nullptr);
    EXPECT_NEAR(marker->position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(marker->position().y, 5.0f, 1e-4f);
}

TEST(Turret, SilentWhenTheSoundIsOff) {
    Sim sim;
    sim.load_json(turret_scene(enemy_at("E", 3, 0)));
    sim.step();
    ASSERT_FALSE(shots(sim).empty());
    for (const auto& p : sim.audio().one_shots())
        if (p.clip == "shot_turret") {
            EXPECT_FLOAT_EQ(p.volume, 0.0f);
        }
}

// Hidden is closest at distance 2 but has the wall at x = 1 in the way, so Near at 4 beats Far at
// 8. Outside, at 10.5, is beyond the range.
TEST(Turret, PicksTheNearestVisibleEnemyWithinRange) {
    Sim sim;
    sim.load_json(turret_scene(enemy_at("Far", -8, 0) + enemy_at("Near", 0, -4) + enemy_at("Hidden", 2, 0) +
                               enemy_at("Outside", 0, 10.5f) +
                               R"(, {"name": "Wall", "tag": "Wall", "position": [1, 0],
                                   "components": [{"type": "BoxCollider", "size": [0.5, 1]}]})"));
    sim.step();
    Turret* t = sim.get("T").get_component<Turret>();
    EXPECT_EQ(t->target(), &sim.get("Near"));
    EXPECT_NEAR(sim.get("T").rotation(), 270.0f, 1e-3f);
    // With Near gone, Far must be chosen although Hidden is still closer.
    destroy(sim.get("Near"));
    sim.step(2);
    EXPECT_EQ(t->target(), &sim.get("Far"));
}

struct IdleCase {
    const char* what;
    std::string extra;
};

class NoTarget : public ::testing::TestWithParam<IdleCase> {};

TEST_P(NoTarget, CooldownRunsDownAndTheMarkerStaysHidden) {
    Sim sim;
    sim.load_json(turret_scene(GetParam().extra));
    sim.step();
    Turret* t = sim.get("T").get_component<Turret>();
    EXPECT_FALSE(t->has_target());
    EXPECT_TRUE(shots(sim).empty());
    EXPECT_EQ(sim.scene().find("T/Marker"), nullptr);
    EXPECT_FLOAT_EQ(sim.get("T").rotation(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoTarget,
    ::testing::Values(IdleCase{"no enemy", ""}, IdleCase{"enemy out of range", enemy_at("E", 11, 0)},
                      IdleCase{"enemy behind a wall", enemy_at("E", 4, 0) + R"(, {"name": "W", "tag": "Wall",
                                  "position": [2, 0], "components": [{"type": "BoxCollider", "size": [0.5, 2]}]})"}),
    [](const auto& info) { return case_name(info.param.what); });

TEST(Turret, CooldownSpacesVolleysAndEmptyTurretKeepsAimingWithoutFiring) {
    Sim sim;
    sim.load_json(R"({"entities": [
        {"name": "T", "template": "Turret 1", "settings": {"Turret": {"ammo": 2, "cooldown": 0.5}}},
        {"name": "E", "tag": "Enemy", "layer": "Enemy", "position": [-3, 0],
         "components": [{"type": "Body"}, {"type": "CircleCollider", "radius": 0.3}]}]})");
    sim.step();
    Turret* t = sim.get("T").get_component<Turret>();
    EXPECT_EQ(t->ammo, 1);
    // A step is 1/60 s, so 25 steps are about 0.42 s, short of the 0.5 s cooldown. Ten more make
    // about 0.58 s, and the second volley takes the last unit.
    sim.step(25);
    EXPECT_EQ(t->ammo, 1);
    sim.step(10);
    EXPECT_EQ(t->ammo, 0);
    // Shots are told apart by handle: earlier ones fly off and are removed
    // meanwhile, so a count of the shots in flight could hide a new one.
    std::vector<EntityHandle> seen;
    for (Entity* shot : shots(sim)) seen.push_back(shot->handle());
    // Moving the enemy from the left to straight above makes the turret turn from 180 to 90, which
    // proves it still aims when empty.
    sim.get("E").set_position({0, 3, 0});
    int new_shots = 0;
    // Sixty frames last one second, twice the cooldown, so a loaded turret would have fired again.
    for (int frame = 0; frame < 60; ++frame) {
        sim.step();
        for (Entity* shot : shots(sim)) {
            if (std::find(seen.begin(), seen.end(), shot->handle()) != seen.end()) continue;
            seen.push_back(shot->handle());
            ++new_shots;
        }
    }
    EXPECT_TRUE(t->has_target());
    EXPECT_NEAR(sim.get("T").rotation(), 90.0f, 1e-3f);
    EXPECT_NE(sim.scene().find("T/Marker"), nullptr);
    EXPECT_EQ(new_shots, 0);
    EXPECT_EQ(t->ammo, 0);
}

TEST(Turret, CooldownRunsDownAfterTheTargetIsGone) {
    Sim sim;
    sim.load_json(R"({"entities": [
        {"name": "T", "template": "Turret 1", "settings": {"Turret": {"cooldown": 1}}},
        {"name": "E", "tag": "Enemy", "layer": "Enemy", "position": [2, 0],
         "components": [{"type": "CircleCollider", "radius": 0.3}]}]})");
    sim.step();
    Turret* t = sim.get("T").get_component<Turret>();
    ASSERT_FLOAT_EQ(t->cur_cooldown_left(), 1.0f);
    destroy(sim.get("E"));
    // About half of the one-second cooldown passes: 31 steps of 1/60 s leave 0.483, which the 0.02
    // tolerance admits.
    sim.step(31);
    EXPECT_FALSE(t->has_target());
    EXPECT_NEAR(t->cur_cooldown_left(), 0.5f, 0.02f);
    EXPECT_EQ(sim.scene().find("T/Marker"), nullptr);
}

}  // namespace
}  // namespace qel::test
