// Rays look only at the layers of their mask: a collider must still be found
// where it is after the solver moves it, code places or turns it, its layer
// changes or it is switched off and on, and never after it is gone.
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/physics/physics.h"
#include "engine/core/runtime.h"
#include "support/sim.h"

namespace qel::test {
namespace {

constexpr std::uint32_t kWalls = 1u;
constexpr std::uint32_t kEnemies = 1u << 9;

// A runner on the enemy layer with an arm one unit ahead on the same body, and a wall far off.
const char* kRunnerScene = R"({"entities": [
    {"name": "Runner", "layer": "Enemy", "position": [0, 0],
     "components": [{"type": "Body", "linear_damping": 0}, {"type": "CircleCollider", "radius": 0.4}],
     "children": [{"name": "Arm", "layer": "Enemy", "position": [1, 0],
                   "components": [{"type": "BoxCollider", "size": [0.3, 0.3]}]}]},
    {"name": "Wall", "tag": "Wall", "position": [0, 30],
     "components": [{"type": "BoxCollider", "size": [4, 1]}]}]})";

// The name of what the ray hits first, empty when nothing.
std::string name_hit(Vec2 from, Vec2 dir, std::uint32_t mask) {
    auto hit = raycast(from, dir, 8.0f, mask);
    return hit && hit->entity ? hit->entity->name() : std::string();
}

TEST(RayLayers, FindCollidersWhereTheyAreNow) {
    struct Case {
        const char* what;
        std::function<void(Sim&, Entity&)> change;
        Vec2 from;  // the ray goes up from here
        std::uint32_t mask;
        const char* expected;  // empty: nothing
    };
    const auto push = [](Sim& sim, Entity& runner) {
        runner.get_component<Body>()->set_velocity({6, 0});
        sim.step(50);
        runner.get_component<Body>()->set_velocity({0, 0});
    };
    const Case cases[] = {
        {"still where it was loaded", [](Sim&, Entity&) {}, {0, -4}, kEnemies, "Runner"},
        {"pushed by the solver: found at the new place", push, {6, -4}, kEnemies, "Runner"},
        {"pushed by the solver: its arm rides along", push, {7, -4}, kEnemies, "Arm"},
        {"pushed, then at rest long enough to fall asleep: found where it stopped",
         [push](Sim& sim, Entity& r) {
             push(sim, r);
             sim.step(60);
         },
         {6, -4}, kEnemies, "Runner"},
        {"placed by code", [](Sim&, Entity& r) { r.set_position({-9, 2, 0}); }, {-9, -4}, kEnemies, "Runner"},
        {"asleep, then placed by code",
         [](Sim& sim, Entity& r) {
             sim.step(60);
             r.set_position({-9, 2, 0});
             sim.step();
         },
         {-9, -4}, kEnemies, "Runner"},
        {"turned by code: its arm swings round",
         [](Sim&, Entity& r) { r.set_rotation(90); }, {0, 0.6f}, kEnemies, "Arm"},
        {"moved to the wall layer: found by the wall mask",
         [](Sim&, Entity& r) { r.set_layer(0); }, {0, -4}, kWalls, "Runner"},
        {"moved to the wall layer: gone from the enemy mask",
         [](Sim&, Entity& r) { r.set_layer(0); }, {0, -4}, kEnemies, ""},
        {"placed while switched off, then on",
         [](Sim& sim, Entity& r) {
             r.set_active(false);
             r.set_position({12, 0, 0});
             sim.step();
             r.set_active(true);
         },
         {12, -4}, kEnemies, "Runner"},
        {"switched off", [](Sim&, Entity& r) { r.set_active(false); }, {0, -4}, kEnemies, ""},
        {"destroyed", [](Sim& sim, Entity& r) { destroy(r); sim.step(3); }, {0, -4}, kEnemies, ""},
    };
    for (const Case& c : cases) {
        Sim sim(0.02f);
        sim.load_json(kRunnerScene);
        c.change(sim, sim.get("Runner"));
        EXPECT_EQ(name_hit(c.from, {0, 1}, c.mask), c.expected) << c.what;
    }
}

TEST(RayLayers, TheNearestHitWinsAcrossLayers) {
    Sim sim;
    sim.load_json(R"({"entities": [
        {"name": "Low Wall", "position": [0, 6], "components": [{"type": "BoxCollider", "size": [2, 1]}]},
        {"name": "Enemy", "layer": "Enemy", "position": [0, 3],
         "components": [{"type": "CircleCollider", "radius": 0.5}]},
        {"name": "Far Enemy", "layer": "Enemy", "position": [0, -6],
         "components": [{"type": "CircleCollider", "radius": 0.5}]},
        {"name": "Near Wall", "position": [0, -3], "components": [{"type": "BoxCollider", "size": [2, 1]}]}]})");
    struct Case {
        Vec2 dir;
        const char* expected;
    };
    for (const Case& c : {Case{{0, 1}, "Enemy"}, Case{{0, -1}, "Near Wall"}})
        EXPECT_EQ(name_hit({0, 0}, c.dir, kWalls | kEnemies), c.expected);
}

// A hit kept across frames and cast into again holds what a fresh cast returns, and
// nothing once the ray finds nothing or is refused.
TEST(RayLayers, AKeptHitIsRewrittenByEachCast) {
    Sim sim;
    sim.load_json(kRunnerScene);
    struct Case {
        const char* what;
        Vec2 from, dir;
        const char* expected;  // empty: nothing
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"a hit", {0, -4}, {0, 1}, "Runner"},
        {"another hit", {1, -4}, {0, 1}, "Arm"},
        {"a miss after a hit", {0, -4}, {0, -1}, ""},
        {"a hit after a miss", {0, -4}, {0, 1}, "Runner"},
        {"a refused ray after a hit", {inf, -4}, {0, 1}, ""},
        {"a hit again", {0, -4}, {0, 1}, "Runner"},
        {"a zero direction after a hit", {0, -4}, {0, 0}, ""},
    };
    std::optional<RayHit> kept;
    for (const Case& c : cases) {
        raycast_into(kept, c.from, c.dir, 8.0f, kEnemies);
        const std::optional<RayHit> fresh = raycast(c.from, c.dir, 8.0f, kEnemies);
        ASSERT_EQ(kept.has_value(), fresh.has_value()) << c.what;
        EXPECT_EQ(kept && kept->entity ? kept->entity->name() : std::string(), c.expected) << c.what;
        if (!kept) continue;
        EXPECT_EQ(kept->collider.get(), fresh->collider.get()) << c.what;
        EXPECT_EQ(kept->point, fresh->point) << c.what;
        EXPECT_EQ(kept->normal, fresh->normal) << c.what;
        EXPECT_EQ(kept->distance, fresh->distance) << c.what;
    }
}

}  // namespace
}  // namespace qel::test
