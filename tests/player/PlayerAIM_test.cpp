// The auto-aim: nearest visible enemy in range, marker, facing and camera.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/entity.h"
#include "player/PlayerAIM.h"
#include "support/case_name.h"
#include "support/sim.h"

namespace qel::test {
namespace {

// An enemy as the aim sees it: tagged "Enemy", a solid collider on layer 9.
std::string enemy(const std::string& name, float x, float y, float z = 0.0f) {
    // The tag and the layer are set separately because the aim treats them differently: an object
    // on this layer without the tag is neither a target nor an obstacle.
    return R"({"name": ")" + name + R"(", "tag": "Enemy", "layer": "Enemy", "position": [)" + std::to_string(x) +
           ", " + std::to_string(y) + ", " + std::to_string(z) +
           R"(], "components": [{"type": "CircleCollider", "radius": 0.4}]})";
}

std::string wall(float x, float y, float w, float h) {
    return R"({"name": "Wall", "tag": "Wall", "position": [)" + std::to_string(x) + ", " + std::to_string(y) +
           R"(], "components": [{"type": "BoxCollider", "size": [)" + std::to_string(w) + ", " +
           std::to_string(h) + "]}]}";
}

// The aiming entity sits inside a figure on layer 10, as in the player template.
struct AimSim {
    Sim sim{1.0f / 60.0f, false};
    // The extra entities are appended after the figure and the camera in the order given, so a
    // test controls the listing order. The base list is never empty, which is why each extra can
    // start with a comma.
    explicit AimSim(const std::vector<std::string>& extra, float maxdist = 10.0f, Vec2 at = {0, 0}) {
        std::string scene = R"({"entities": [
            {"name": "Figure", "tag": "Player", "layer": "Player", "position": [)" +
                            std::to_string(at.x) + ", " + std::to_string(at.y) + R"(],
             "components": [{"type": "Body", "fixed_rotation": true}, {"type": "CircleCollider", "radius": 0.35}],
             "children": [
                {"name": "Aim", "components": [{"type": "PlayerAIM", "Marker": "Figure/Aim/Ring",
                                                "maxdist": )" +
                            std::to_string(maxdist) + R"(}],
                 "children": [{"name": "Ring"}]}]},
            {"name": "Cam", "tag": "MainCamera"})";
        for (const std::string& e : extra) scene += ",\n" + e;
        scene += "]}";
        sim.load_json(scene);
    }
    PlayerAIM& aim() { return *sim.get("Figure/Aim").get_component<PlayerAIM>(); }
    Entity& aim_entity() { return sim.get("Figure/Aim"); }
    Entity* ring() { return sim.get("Figure").find_child("Aim/Ring"); }
    // Gives an empty string for no target, so tests can compare names without checking for null
    // first.
    std::string target() {
        Entity* t = aim().target();
        return t ? t->name() : "";
    }
};

struct RangeCase {
    const char* label;
    Vec3 at;
    float maxdist;
    bool targeted;
};

// GoogleTest finds this by argument lookup and prints the label in place of the raw bytes of the
// struct.
void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.label; }

class AimRange : public ::testing::TestWithParam<RangeCase> {};

// The target, the static flag and the marker must all agree, both when the enemy is in range and
// when it isn't.
TEST_P(AimRange, StrictRangeInThreeDimensions) {
    const RangeCase c = GetParam();
    AimSim as({enemy("E", c.at.x, c.at.y, c.at.z)}, c.maxdist);
    as.sim.step();
    EXPECT_EQ(as.target(), c.targeted ? "E" : "");
    EXPECT_EQ(PlayerAIM::HasTarget, c.targeted);
    ASSERT_NE(as.ring(), nullptr);
    EXPECT_EQ(as.ring()->active_self(), c.targeted);
}

// Range is measured with depth: (6, 0, 8) is exactly 10 away and refused, while (6, 0, 7.9) is
// about 9.92 away and accepted. The enemy at 25 is within a range of 30 but out of reach of the
// sight ray.
INSTANTIATE_TEST_SUITE_P(Cases, AimRange,
                         ::testing::Values(RangeCase{"Near", {5, 0, 0}, 10, true},
                                           RangeCase{"JustInside", {9.9f, 0, 0}, 10, true},
                                           RangeCase{"ExactlyAtRange", {10, 0, 0}, 10, false},
                                           RangeCase{"Beyond", {10.1f, 0, 0}, 10, false},
                                           RangeCase{"DepthCounts", {6, 0, 8}, 10, false},  // 3D distance 10
                                           RangeCase{"DepthInside", {6, 0, 7.9f}, 10, true},
                                           RangeCase{"LongerSetting", {14, 0, 0}, 15, true},
                                           // The sight ray is 20 long, whatever the range.
                                           RangeCase{"BeyondTheRay", {25, 0, 0}, 30, false}),
                         [](const ::testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.label); });

// Both enemies are exactly 5 away. Running the scene with the list swapped shows that the order
// decides, not the name or the direction.
TEST(AimChoice, OfTwoAtTheSameDistanceTheFirstListedWins) {
    for (bool a_first : {true, false}) {
        const std::string a = enemy("A", 5, 0);
        const std::string b = enemy("B", 0, -5);
        AimSim as(a_first ? std::vector<std::string>{a, b} : std::vector<std::string>{b, a});
        // Three steps also show that the choice doesn't flip between equals from frame to frame.
        as.sim.step(3);
        EXPECT_EQ(as.target(), a_first ? "A" : "B");
    }
}

TEST(AimChoice, TheNearestVisibleOneWins) {
    // The distances are 8, 4 and 6, with the nearest listed in the middle, so taking simply the
    // first or the last would fail.
    AimSim as({enemy("Far", 8, 0), enemy("Near", 0, 4), enemy("Middle", -6, 0)});
    as.sim.step();
    EXPECT_EQ(as.target(), "Near");
}

TEST(AimSight, AWallHidesAnEnemyButAnotherEnemyDoesNot) {
    // "Hidden" is behind a wall; "Rear" is behind "Front", which stands out of
    // range in depth, so only the sight of Rear along the ray decides.
    AimSim as({wall(0, 3, 4, 0.5f), enemy("Hidden", 0, 5), enemy("Front", 2, 0, 9.9f), enemy("Rear", 6, 0)});
    as.sim.step();
    EXPECT_EQ(as.target(), "Rear");
}

// With no other enemy to fall back on, a blocked sight must leave no target at all, although the
// enemy is only 4 away.
TEST(AimSight, AnEnemyBehindAWallAloneGivesNoTarget) {
    AimSim as({wall(2, 0, 0.5f, 4), enemy("Hidden", 4, 0)});
    as.sim.step();
    EXPECT_EQ(as.target(), "");
    EXPECT_FALSE(PlayerAIM::HasTarget);
}

TEST(AimSight, AnUntaggedObstacleOnTheEnemyLayerDoesNotBlock) {
    // The crate stands on the straight line to the enemy, between x 1.75 and 2.25.
    AimSim as({R"({"name": "Crate", "layer": "Enemy", "position": [2, 0],
                  "components": [{"type": "BoxCollider", "size": [0.5, 0.5]}]})",
               enemy("E", 5, 0)});
    as.sim.step();
    EXPECT_EQ(as.target(), "E");
}

struct FacingCase {
    Vec2 enemy_at;
    float rotation;
};

class AimFacing : public ::testing::TestWithParam<FacingCase> {};

TEST_P(AimFacing, TheLocalXAxisPointsAtTheTarget) {
    const FacingCase c = GetParam();
    AimSim as({enemy("E", c.enemy_at.x, c.enemy_at.y)});
    as.sim.step();
    // Adding 360 before fmod folds negative angles into 0 to 360, so -90 and 270 count as the same
    // heading.
    EXPECT_NEAR(std::fmod(as.aim_entity().rotation() + 360.0f, 360.0f), c.rotation, 1e-3f);
    // Checks the direction as a vector too, which is independent of how the angle is written.
    const Vec2 facing = as.aim_entity().right();
    const Vec2 to_enemy = c.enemy_at.normalized();
    EXPECT_NEAR(facing.x, to_enemy.x, 1e-4f);
    EXPECT_NEAR(facing.y, to_enemy.y, 1e-4f);
    // The late tick puts the marker on the target.
    EXPECT_NEAR(as.ring()->position().x, c.enemy_at.x, 1e-4f);
    EXPECT_NEAR(as.ring()->position().y, c.enemy_at.y, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Directions, AimFacing,
                         ::testing::Values(FacingCase{{5, 0}, 0}, FacingCase{{0, 5}, 90}, FacingCase{{-5, 0}, 180},
                                           FacingCase{{0, -5}, 270}, FacingCase{{3, 3}, 45}),
                         [](const auto& info) {
                             return case_name("Towards", info.param.enemy_at.x, info.param.enemy_at.y);
                         });

struct HeadingCase {
    float move_angle;
    float rotation;
};

class AimWithoutTarget : public ::testing::TestWithParam<HeadingCase> {};

TEST_P(AimWithoutTarget, FacesTheSteeringHeading) {
    const HeadingCase c = GetParam();
    // At 30 units the enemy is far beyond the default range of 10, so the aim has to fall back on
    // the steering angle.
    AimSim as({enemy("Hidden", 0, 30)});
    // The angle is static and shared, so each case sets its own before the step that reads it.
    PlayerShared::Move_Angle = c.move_angle;
    as.sim.step();
    EXPECT_EQ(as.target(), "");
    EXPECT_NEAR(as.aim_entity().rotation(), c.rotation, 1e-3f);
    EXPECT_FALSE(as.ring()->active_self());
}

// The rotation is the steering angle plus 90: 0 gives 90, -90 gives 0 and 216 gives 306.
INSTANTIATE_TEST_SUITE_P(Headings, AimWithoutTarget,
                         ::testing::Values(HeadingCase{0, 90}, HeadingCase{90, 180}, HeadingCase{180, 270},
                                           HeadingCase{-90, 0}, HeadingCase{216, 306}),
                         [](const auto& info) { return case_name("Heading", info.param.move_angle); });

TEST(AimTarget, IsChosenAfreshEveryFrame) {
    AimSim as({enemy("E", 4, 0)});
    as.sim.step();
    ASSERT_EQ(as.target(), "E");
    // The distance is now sqrt(16 + 144), about 12.6, against a range of 10. The target from the
    // frame before must not be kept.
    as.sim.get("E").set_position({4, 12, 0});  // out of range now
    // With the target gone, a steering angle of 0 makes the expected rotation 90, whereas the
    // enemy at (4, 0) had called for 0.
    PlayerShared::Move_Angle = 0;
    as.sim.step();
    EXPECT_EQ(as.target(), "");
    EXPECT_FALSE(PlayerAIM::HasTarget);
    EXPECT_FALSE(as.ring()->active_self());
    EXPECT_NEAR(as.aim_entity().rotation(), 90.0f, 1e-3f);
}

TEST(AimCamera, StandsAtDepthMinusThreeOverTheAimAfterEveryFrame) {
    AimSim as({}, 10.0f, {2.5f, -1.5f});
    // Several frames in a row, so that a camera drifting a little on each step would be noticed.
    for (int i = 0; i < 3; ++i) {
        as.sim.step();
        const Vec3 aim = as.aim_entity().position();
        EXPECT_EQ(as.sim.get("Cam").position(), (Vec3{aim.x, aim.y, -3.0f}));
    }
    // Moves the figure, not the aim itself. The camera must be over the new place after a single
    // step, with no frame of delay.
    as.sim.get("Figure").set_position({-4, 7, 0});
    as.sim.step();
    EXPECT_EQ(as.sim.get("Cam").position(), (Vec3{-4, 7, -3.0f}));
}

TEST(AimStartUp, HidesTheMarkerBeforeTheFirstFrame) {
    AimSim as({});
    // The marker is still shown after loading, so the check after the step proves that the aim hid
    // it.
    ASSERT_TRUE(as.ring()->active_self());
    as.sim.step();
    EXPECT_FALSE(as.ring()->active_self());
    // The aim has found the camera by itself; the scene names only the marker and the range.
    EXPECT_EQ(as.aim().Camera.get(), &as.sim.get("Cam"));
}

}  // namespace
}  // namespace qel::test
