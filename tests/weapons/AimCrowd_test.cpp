// In a crowd the aim and the turret cast rays only where the answer can
// change: they must still pick the target a ray to every enemy would pick.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/entity.h"
#include "engine/core/scene.h"
#include "engine/core/physics/physics.h"
#include "player/PlayerAIM.h"
#include "weapons/Turret.h"
#include "support/sim.h"

namespace qel::test {
namespace {

// The maxdist written here must match the 10 that the test hands to every_ray_target.
std::string aim_at(Vec2 at) {
    return R"({"name": "Figure", "tag": "Player", "layer": "Player", "position": [)" + std::to_string(at.x) + ", " +
           std::to_string(at.y) + R"(],
         "components": [{"type": "Body", "body_type": "kinematic"}, {"type": "CircleCollider", "radius": 0.35}],
         "children": [{"name": "Aim", "components": [{"type": "PlayerAIM", "maxdist": 10}]}]})";
}

// Built from a template, so this one needs a Sim that loads templates.
std::string turret_at(Vec2 at) {
    return R"({"name": "T", "template": "Turret 1", "position": [)" + std::to_string(at.x) + ", " +
           std::to_string(at.y) + "]}";
}

// Enemies on a jittered grid, some hidden behind walls, some at equal distances.
std::string crowd(const std::string& looker) {
    std::string s = R"({"entities": [)" + looker + R"(, {"name": "Cam", "tag": "MainCamera"})";
    int k = 0;
    // 25 by 25 places less the centre make 624 enemies, reaching 16.8 units out and so past the
    // aim's range of 10. The skipped centre still uses up its number, so there is no E312.
    for (int j = -12; j <= 12; ++j)
        for (int i = -12; i <= 12; ++i, ++k) {
            if (i == 0 && j == 0) continue;
            // Repeatable offsets from 0 to 0.36, so a failing case fails again the same way. Every
            // third enemy goes without one, which leaves exact ties: E288 at (1.4, -1.4) and E336
            // at (-1.4, 1.4) are equally far from the origin.
            const float jitter = static_cast<float>((k * 7919) % 13) * 0.03f;
            s += R"(, {"name": "E)" + std::to_string(k) + R"(", "tag": "Enemy", "layer": "Enemy", "position": [)" +
                 std::to_string(i * 1.4f + (k % 3 == 0 ? 0.0f : jitter)) + ", " + std::to_string(j * 1.4f) +
                 R"(], "components": [{"type": "CircleCollider", "radius": 0.3}]})";
        }
    // Each row is centre x, centre y, width, height.
    const float walls[][4] = {{2, 0.7f, 0.3f, 3}, {-2.1f, -1, 3, 0.3f}, {0.7f, -2.6f, 0.3f, 2}, {-1, 2.4f, 4, 0.3f}};
    for (const auto& w : walls)
        s += R"(, {"name": "Wall", "tag": "Wall", "position": [)" + std::to_string(w[0]) + ", " + std::to_string(w[1]) +
             R"(], "components": [{"type": "BoxCollider", "size": [)" + std::to_string(w[2]) + ", " +
             std::to_string(w[3]) + "]}]}";
    return s + "]}";
}

// A ray to every enemy, the nearest one not behind a wall.
Entity* every_ray_target(Scene& scene, Vec3 own, float maxdist) {
    Entity* best = nullptr;
    float best_d = 100.0f;
    for (Entity* e : scene.find_all_with_tag("Enemy")) {
        auto hit = raycast(own.xy(), e->position().xy() - own.xy(), 20.0f, 513u);
        // Only a wall as the first thing hit rules an enemy out. Another enemy in front does not,
        // since that one is nearer and is a candidate itself.
        if (!hit || !hit->entity.get() || hit->entity.get()->compare_tag("Wall")) continue;
        const float d = distance(own, e->position());
        // The strict comparison keeps the first of equally near enemies in the scene's order, so
        // the code under test has to break ties the same way.
        if (d < best_d && d < maxdist) {
            best_d = d;
            best = e;
        }
    }
    return best;
}

TEST(AimCrowd, PicksTheTargetARayToEveryEnemyPicks) {
    // The origin brings the equal distances, the middle spots stand close to walls, and the last
    // lies far out in the crowd.
    const Vec2 spots[] = {{0.0f, 0.0f}, {0.7f, 0.7f}, {2.5f, 0.2f}, {-2.1f, -0.6f}, {0.7f, -2.0f}, {9.0f, 9.0f}};
    for (Vec2 at : spots) {
        Sim sim(1.0f / 60.0f, false);
        sim.load_json(crowd(aim_at(at)));
        // The aim chooses its target while the frame runs, so one step has to pass before it is
        // read.
        sim.step();
        PlayerAIM& aim = *sim.get("Figure/Aim").get_component<PlayerAIM>();
        Entity* expected = every_ray_target(sim.scene(), sim.get("Figure/Aim").position(), 10.0f);
        // Without this, two null targets would compare equal and the case would prove nothing.
        ASSERT_NE(expected, nullptr) << at.x << ", " << at.y;
        EXPECT_EQ(aim.target(), expected) << at.x << ", " << at.y << ": expected " << expected->name();
    }
}

// The same comparison for the turret, whose range is read from the component because the template
// sets it, not the test.
TEST(AimCrowd, TheTurretPicksTheTargetARayToEveryEnemyPicks) {
    const Vec2 spots[] = {{0.0f, 0.0f}, {2.5f, 0.2f}, {-2.1f, -0.6f}, {0.7f, -2.0f}, {-9.0f, 9.0f}};
    for (Vec2 at : spots) {
        Sim sim;
        sim.load_json(crowd(turret_at(at)));
        sim.step();
        Turret& turret = *sim.get("T").get_component<Turret>();
        Entity* expected = every_ray_target(sim.scene(), sim.get("T").position(), turret.maxdist);
        ASSERT_NE(expected, nullptr) << at.x << ", " << at.y;
        EXPECT_EQ(turret.target(), expected) << at.x << ", " << at.y << ": expected " << expected->name();
    }
}

}  // namespace
}  // namespace qel::test
