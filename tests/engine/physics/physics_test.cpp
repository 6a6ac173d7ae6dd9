// Contacts and ray casts on the physics layer.
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/core/physics/physics.h"
#include "engine/core/probes.h"
#include "support/sim.h"

namespace qel::test {
namespace {

// Counts whole entries that match exactly, in the form "label:event:other entity". The log is
// shared by all probes, so tests clear it before the part they measure.
long count(const std::string& entry) {
    return std::count(probe_log().begin(), probe_log().end(), entry);
}

// A mover pushed into a trigger zone and against a wall.
const char* kContactScene = R"({"entities": [
    {"name": "Mover", "layer": "Player", "position": [0, 0],
     "components": [{"type": "Body", "mass": 1, "linear_damping": 0},
                    {"type": "CircleCollider", "radius": 0.25},
                    {"type": "ProbeBehaviour", "label": "mover"}]},
    {"name": "Zone", "position": [1.5, 0],
     "components": [{"type": "BoxCollider", "size": [0.5, 2], "trigger": true},
                    {"type": "ProbeBehaviour", "label": "zone"}]},
    {"name": "Wall", "tag": "Wall", "position": [3, 0],
     "components": [{"type": "BoxCollider", "size": [0.5, 4]},
                    {"type": "ProbeBehaviour", "label": "wall"}]}]})";

// Follows one mover through a trigger and into a wall, reading the log from both sides of each
// contact.
TEST(Contacts, TriggerOncePerEntryStayEveryStepAlsoWhenDisabled) {
    Sim sim(0.02f);
    sim.load_json(kContactScene);
    for (auto* p : sim.get("Zone").get_components<ProbeBehaviour>()) p->set_enabled(false);
    Body* body = sim.get("Mover").get_component<Body>();
    // Cleared after loading, so only entries from the movement below are counted.
    probe_log().clear();
    // With no damping the mover covers 0.08 per step. Its centre meets the wall at 2.75 - 0.25 =
    // 2.5, after about 32 steps, well under the limit of 200. The zone is 0.5 wide, so the mover
    // cannot jump across it between steps.
    body->set_velocity({4, 0});
    bool hit_wall = sim.step_until([&] { return count("mover:collide:Wall") > 0; }, 200);
    ASSERT_TRUE(hit_wall);
    EXPECT_EQ(count("mover:trigger:Zone"), 1);
    EXPECT_EQ(count("zone:trigger:Mover"), 1) << "a disabled behaviour still hears contacts";
    EXPECT_EQ(count("wall:collide:Mover"), 1);
    // Keep pressing against the wall: one stay per physics step, to both sides.
    long before = count("mover:stay:Wall");
    // Stays may already have been logged before this loop, so the check compares against the
    // earlier count. The force is added anew before each step to hold the mover against the wall.
    for (int i = 0; i < 10; ++i) {
        body->add_force({20, 0});
        sim.step();
    }
    EXPECT_EQ(count("mover:stay:Wall") - before, 10);
    // Totals are compared here, not differences, so both sides must have heard the same number of
    // stays since the log was cleared.
    EXPECT_EQ(count("wall:stay:Mover"), count("mover:stay:Wall"));
    EXPECT_EQ(count("mover:trigger:Zone"), 1) << "no second trigger without leaving the zone";
    EXPECT_EQ(count("mover:collide:Wall"), 1);
}

// The circles would touch at a centre distance of 0.4 and start 0.5 apart, with the shot heading
// straight for the shooter. Without the layer rule they would meet almost at once, so an empty
// count means the pair was ignored.
TEST(Contacts, LayersThatIgnoreEachOtherDoNotTouch) {
    Sim sim(0.02f);
    sim.load_json(R"({"entities": [
        {"name": "Shot", "layer": "PlayerShot", "position": [0, 0],
         "components": [{"type": "Body"}, {"type": "CircleCollider", "radius": 0.1, "trigger": true},
                        {"type": "ProbeBehaviour", "label": "shot"}]},
        {"name": "Shooter", "layer": "Player", "position": [0.5, 0],
         "components": [{"type": "Body"}, {"type": "CircleCollider", "radius": 0.3}]}]})");
    probe_log().clear();
    sim.get("Shot").get_component<Body>()->set_velocity({5, 0});
    sim.step(30);
    EXPECT_EQ(count("shot:trigger:Shooter"), 0);
}

// Walls on layer 0, enemies on layer 9, the shooter on 10 (outside the masks).
const char* kRayScene = R"({"entities": [
    {"name": "Shooter", "layer": "Player", "position": [0, 0],
     "components": [{"type": "Body"}, {"type": "CircleCollider", "radius": 0.5}]},
    {"name": "Near Enemy", "tag": "Enemy", "layer": "Enemy", "position": [4, 0],
     "components": [{"type": "CircleCollider", "radius": 0.5}]},
    {"name": "Far Enemy", "tag": "Enemy", "layer": "Enemy", "position": [8, 0],
     "components": [{"type": "CircleCollider", "radius": 0.5}]},
    {"name": "Wall", "tag": "Wall", "position": [0, 5],
     "components": [{"type": "BoxCollider", "size": [4, 1]}]},
    {"name": "Enemy Behind Wall", "tag": "Enemy", "layer": "Enemy", "position": [0, 8],
     "components": [{"type": "CircleCollider", "radius": 0.5}]},
    {"name": "Sensor", "position": [2, 0],
     "components": [{"type": "BoxCollider", "size": [0.5, 3], "trigger": true}]}]})";

TEST(Raycast, MasksTriggersOriginAndFirstHit) {
    Sim sim;
    sim.load_json(kRayScene);
    struct Case {
        const char* what;
        Vec2 dir;
        float length;
        // Bit n stands for layer n: 513 is 512 + 1, layers 9 and 0, while 1025 is 1024 + 1, layers
        // 10 and 0. The latter includes the shooter's own layer, yet nothing is expected, since
        // the ray starts inside the shooter's circle.
        std::uint32_t mask;
        const char* expected;  // nullptr: nothing hit
    };
    const Case cases[] = {
        {"closest enemy, sensor skipped, own collider skipped", {1, 0}, 20, 513, "Near Enemy"},
        {"direction of any length", {7, 0}, 20, 513, "Near Enemy"},
        {"too short", {1, 0}, 3, 513, nullptr},
        {"mask without the enemy layer", {1, 0}, 20, 1, nullptr},
        {"wall before the enemy behind it", {0, 1}, 20, 513, "Wall"},
        {"mask 1025 does not see enemies", {1, 0}, 20, 1025, nullptr},
    };
    // All rays start at the shooter's centre. The near enemy's edge is at 4 - 0.5 = 3.5, which is
    // why a length of 3 finds nothing.
    for (const Case& c : cases) {
        auto hit = raycast({0, 0}, c.dir, c.length, c.mask);
        // Handled first because the name comparison below needs a non-null expected string.
        if (!c.expected) {
            EXPECT_FALSE(hit.has_value()) << c.what;
            continue;
        }
        ASSERT_TRUE(hit.has_value()) << c.what;
        EXPECT_EQ(hit->entity->name(), c.expected) << c.what;
    }
    auto wall = raycast({0, 0}, {0, 1}, 20, 513);
    ASSERT_TRUE(wall);
    // The wall is 1 high and centred at y = 5, so its lower face is at 4.5. Distance counts from
    // the ray's origin, not from the edge of the shooter's circle.
    EXPECT_NEAR(wall->distance, 4.5f, 1e-3);
    // From inside an enemy looking outward, that enemy is not reported.
    auto from_inside = raycast({4, 0}, {1, 0}, 20, 513);
    ASSERT_TRUE(from_inside);
    EXPECT_EQ(from_inside->entity->name(), "Far Enemy");
}

TEST(Body, ForcesMoveTheEntityAndSettingPositionMovesTheBody) {
    Sim sim(0.02f);
    sim.load_json(R"({"entities": [{"name": "Box", "rotation": 90,
        "components": [{"type": "Body", "mass": 2}, {"type": "BoxCollider"}]}]})");
    Entity& box = sim.get("Box");
    Body* body = box.get_component<Body>();
    // Fifty steps of 0.02 make up the one second used below. The entity is rotated by 90 degrees,
    // so the local force {4, 0} acts as {0, 4} in the world.
    for (int i = 0; i < 50; ++i) {
        body->add_relative_force({4, 0});  // along the facing, which points up
        sim.step();
    }
    // a = F/m = 2 for 1 s: about 1 unit up, nothing sideways.
    EXPECT_NEAR(box.position().y, 1.0f, 0.1f);
    EXPECT_NEAR(box.position().x, 0.0f, 0.01f);
    box.set_position({10, 10, 0});
    sim.step();
    // The body keeps its velocity through the move, so the expected x allows for one step of
    // drift.
    EXPECT_NEAR(box.position().x, 10.0f + body->velocity().x * 0.02f, 0.05f);
    // The ray spans y from 5 to 15 at x = 10 and can only find the box if the physics shape moved
    // too, not just the entity's position.
    auto hit = raycast({10, 5}, {0, 1}, 10, 1);
    ASSERT_TRUE(hit) << "the body moved with its entity";
    EXPECT_EQ(hit->entity->name(), "Box");
}

}  // namespace
}  // namespace qel::test

namespace qel::test {
namespace {

// Door has no collider of its own. Moving it must carry Panel's shape along, and no step runs
// between the move and the rays, so a query has to see the new place at once.
TEST(Collider, WithoutABodyFollowsItsEntityAndItsParent) {
    Sim sim;
    sim.load_json(R"({"entities": [{"name": "Door", "children": [{"name": "Panel",
        "components": [{"type": "BoxCollider", "size": [1, 1]}]}]}]})");
    // Confirms the shape is at the origin first. Otherwise the miss after the move would prove
    // nothing. The ray runs from y = -3 to 2 and the box spans -0.5 to 0.5.
    ASSERT_TRUE(raycast({0, -3}, {0, 1}, 5, 1));
    sim.get("Door").set_position({10, 0, 0});
    EXPECT_FALSE(raycast({0, -3}, {0, 1}, 5, 1)) << "the shape stayed behind";
    auto hit = raycast({10, -3}, {0, 1}, 5, 1);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->entity->name(), "Panel");
}

}  // namespace
}  // namespace qel::test

namespace qel::test {
namespace {

// A move reaches every shape below, however deep and however it came there.
TEST(Collider, DeepBelowOrReparentedFollowsTheMovedRoot) {
    struct Case {
        const char* what;
        const char* scene;
        const char* root;
        const char* hit;
        const char* adopt;  // moved under the root before the move, or null
    } cases[] = {
        {"a shape two levels below a plain entity",
         R"({"entities": [{"name": "Root", "children": [{"name": "Mid", "children": [{"name": "Panel",
             "components": [{"type": "BoxCollider", "size": [1, 1]}]}]}]}]})",
         "Root", "Panel", nullptr},
        {"a body below a plain entity",
         R"({"entities": [{"name": "Root", "children": [{"name": "Crate",
             "components": [{"type": "Body", "body_type": "kinematic"}, {"type": "BoxCollider", "size": [1, 1]}]}]}]})",
         "Root", "Crate", nullptr},
        {"a shape made elsewhere and then adopted",
         R"({"entities": [{"name": "Root", "position": [0, 0]}, {"name": "Stray",
             "components": [{"type": "BoxCollider", "size": [1, 1]}]}]})",
         "Root", "Stray", "Stray"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sim sim(0.02f);
        sim.load_json(c.scene);
        // Adoption comes before the first ray, so that ray also shows the shape is still at the
        // origin under its new parent.
        if (c.adopt) sim.get(c.adopt).set_parent(&sim.get(c.root));
        ASSERT_TRUE(raycast({0, -3}, {0, 1}, 5, 1));
        sim.get(c.root).set_position({10, 0, 0});
        // Unlike in the Door test, a step runs before the rays, so this test does not require a
        // moved shape to be found without one.
        sim.step();
        EXPECT_FALSE(raycast({0, -3}, {0, 1}, 5, 1)) << "the shape stayed behind";
        auto hit = raycast({10, -3}, {0, 1}, 5, 1);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->entity->name(), c.hit);
    }
}

// A body that has come to rest keeps its entity where it lies, and a move by code still takes it along.
TEST(Body, AtRestStaysWhereItLiesAndAMoveWakesIt) {
    Sim sim(0.02f);
    // Damping of 8 stops the ball quickly: from a speed of 2 it rolls about 2 / 8 = 0.25 in total,
    // above the 0.1 checked below, and the 200 steps give it four seconds to settle.
    sim.load_json(R"({"entities": [{"name": "Ball",
        "components": [{"type": "Body", "linear_damping": 8}, {"type": "CircleCollider", "radius": 0.5}]}]})");
    Entity& ball = sim.get("Ball");
    Body* body = ball.get_component<Body>();
    body->set_velocity({2, 0});
    sim.step(200);  // long enough to stop and fall asleep
    // Taken by value, so the later comparison is against the old position and not the live one.
    const Vec3 rest = ball.position();
    EXPECT_GT(rest.x, 0.1f) << "it rolled before it stopped";
    sim.step(10);
    // Compared exactly, without a tolerance: a resting body must not shift its entity even by
    // rounding.
    EXPECT_EQ(ball.position(), rest);
    ball.set_position({5, 5, 0});
    sim.step(10);
    EXPECT_EQ(ball.position(), (Vec3{5, 5, 0})) << "a move by code is not undone by the resting body";
    // Setting a velocity has to wake the body. Under the same damping, five steps carry it only
    // about 0.13 upwards, so the 5.1 below leaves little margin if damping, speed or step count
    // change.
    body->set_velocity({0, 2});
    sim.step(5);
    EXPECT_GT(ball.position().y, 5.1f) << "the moved body woke and moves its entity again";
    // Takes x from the entity and looks for the shape there, which shows that entity and body
    // still agree after the sleep, the move and the waking.
    auto hit = raycast({ball.position().x, 0}, {0, 1}, 10, 1);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->entity->name(), "Ball");
}

}  // namespace
}  // namespace qel::test
