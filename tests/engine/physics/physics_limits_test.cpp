// Values the physics world cannot take: refused at load with file, entity and
// key; refused at run time with a logged error, keeping the last good value.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/physics/physics.h"
#include "engine/core/scene_loader.h"
#include "engine/core/template.h"
#include "support/sim.h"

namespace qel::test {
namespace {

using nlohmann::json;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Builds a template tree named "Crate" from two property objects, filling in each type on the
// copies. The collider kind follows from its keys: {"radius": 0.5} becomes a CircleCollider, and
// anything without "radius" becomes a BoxCollider.
json crate(const json& body, const json& collider) {
    json tree = {{"name", "Crate"}, {"components", json::array({body, collider})}};
    tree["components"][0]["type"] = "Body";
    tree["components"][1]["type"] = collider.contains("radius") ? "CircleCollider" : "BoxCollider";
    return tree;
}

TEST(PhysicsLimits, BadValuesInATemplateAreLoadErrorsNamingFileEntityAndKey) {
    struct Case {
        const char* what;
        json tree;
        std::string key;
    };
    const json box = {{"size", {1, 1}}};
    json far = crate(json::object(), box);
    // 2.0e6 fits easily in a float, so this case can only fail on the world's bounds, while 1e308
    // and 1e39 below are valid doubles above the float maximum of about 3.4e38.
    far["position"] = {2.0e6, 0};
    json overflow = crate(json::object(), box);
    overflow["position"] = {1e308, 0};
    json huge_scale = crate(json::object(), box);
    huge_scale["scale"] = 1e39;
    // Component values are expected under "Type.field", values of the entity itself under the bare
    // field name.
    const Case cases[] = {
        {"negative angular damping", crate({{"angular_damping", -5}}, box), "Body.angular_damping"},
        {"negative linear damping", crate({{"linear_damping", -0.5}}, box), "Body.linear_damping"},
        {"zero mass", crate({{"mass", 0}}, box), "Body.mass"},
        {"negative mass", crate({{"mass", -2}}, box), "Body.mass"},
        {"flat box", crate(json::object(), {{"size", {0, 1}}}), "BoxCollider.size"},
        {"inside-out box", crate(json::object(), {{"size", {1, -1}}}), "BoxCollider.size"},
        {"negative radius", crate(json::object(), {{"radius", -0.5}}), "CircleCollider.radius"},
        {"negative friction", crate(json::object(), {{"size", {1, 1}}, {"friction", -1}}), "BoxCollider.friction"},
        {"position beyond the world", far, "position"},
        {"position beyond float range", overflow, "position"},
        {"scale beyond float range", huge_scale, "scale"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new Sim for each case keeps one case's template and failed load away from the next.
        Sim sim(1.0f / 60.0f, false);
        // Adding happens outside the try block, so the test also requires that a bad tree is
        // accepted here and refused only when an entity uses it.
        sim.runtime().templates().add("templates/crates.json", c.tree);
        try {
            sim.load_json(R"({"entities": [{"template": "Crate", "name": "C1"}]})");
            // Reached only if the load did not throw. The failure is non-fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const LoadError& e) {
            const std::string msg = e.what();
            EXPECT_NE(msg.find("templates/crates.json"), std::string::npos) << msg;
            EXPECT_NE(msg.find("'Crate'"), std::string::npos) << msg;
            // The quotes are part of the search, so 'position' is not satisfied by a longer key
            // that merely contains the word.
            EXPECT_NE(msg.find("'" + c.key + "'"), std::string::npos) << msg;
        }
    }
}

TEST(PhysicsLimits, UnusualButSoundValuesStillLoad) {
    Sim sim(0.02f, false);
    sim.runtime().templates().add("templates/crates.json",
                                  crate({{"mass", 1e-3}, {"linear_damping", 0}, {"angular_damping", 0}},
                                        {{"size", {1e-4, 500}}, {"friction", 0}, {"bounciness", 3}}));
    ASSERT_NO_THROW(sim.load_json(R"({"entities": [{"template": "Crate", "name": "C1", "position": [9.9e5, -9.9e5]}]})"));
    // Stepping also brings out values that load but would be reported once the simulation runs.
    sim.step(5);
    EXPECT_TRUE(sim.errors().empty()) << sim.errors().front();
}

const char* kBodyScene = R"({"entities": [
    {"name": "Mover", "position": [1, 2], "rotation": 30,
     "components": [{"type": "Body"}, {"type": "CircleCollider", "radius": 0.5}]},
    {"name": "Post", "position": [-3, 0], "components": [{"type": "BoxCollider", "size": [1, 1]}]}]})";

// Mover has a Body and Post only a collider, so both ways of carrying a pose into physics are
// covered.
TEST(PhysicsLimits, NonFinitePosesSetByCodeAreRefusedAndTheOldPoseKept) {
    Sim sim(0.02f, false);
    sim.load_json(kBodyScene);
    Entity& mover = sim.get("Mover");
    Entity& post = sim.get("Post");
    const struct {
        const char* what;
        Vec3 position;
    } bad[] = {{"NaN", {kNaN, 0, 0}}, {"infinite", {0, -kInf, 0}}, {"beyond the world", {3.0e6f, 0, 0}}};
    for (const auto& b : bad) {
        SCOPED_TRACE(b.what);
        // Without this, an error left from the previous case would satisfy the check below.
        sim.clear_errors();
        mover.set_position(b.position);
        post.set_position(b.position);
        sim.step(3);
        EXPECT_NEAR(mover.position().x, 1.0f, 1e-3);
        EXPECT_NEAR(mover.position().y, 2.0f, 1e-3);
        EXPECT_NEAR(post.position().x, -3.0f, 1e-3);
        // Must be fatal, because the next line calls front() on the list.
        ASSERT_FALSE(sim.errors().empty());
        EXPECT_NE(sim.errors().front().find("Mover"), std::string::npos) << sim.errors().front();
    }
    sim.clear_errors();
    mover.set_rotation(kNaN);
    post.set_rotation(kInf);
    sim.step(3);
    EXPECT_NEAR(mover.rotation(), 30.0f, 1e-2);
    EXPECT_FLOAT_EQ(post.rotation(), 0.0f);
    // One error per entity although three steps ran: a refused rotation is not reported again on
    // each step.
    EXPECT_EQ(sim.errors().size(), 2u);
}

// The pose is refused as a whole: the finite y of 4 is dropped along with the NaN x, leaving the
// clone at the origin. Position and rotation are reported separately, hence two errors.
TEST(PhysicsLimits, ASpawnAtANonFinitePoseStaysWhereItsTemplateStands) {
    Sim sim(0.02f, false);
    sim.runtime().templates().add("templates/crates.json", crate(json::object(), {{"radius", 0.5}}));
    sim.load_json(kBodyScene);
    Entity& clone = sim.scene().spawn(*sim.runtime().templates().find("Crate"), {kNaN, 4, 0}, kInf);
    sim.step(3);
    EXPECT_EQ(clone.position(), (Vec3{}));
    EXPECT_FLOAT_EQ(clone.rotation(), 0.0f);
    EXPECT_EQ(sim.errors().size(), 2u);
}

TEST(PhysicsLimits, NonFiniteForcesVelocitiesAndRaysAreRefused) {
    Sim sim(0.02f, false);
    sim.load_json(kBodyScene);
    Body* body = sim.get("Mover").get_component<Body>();
    body->add_force({kInf, 0});
    body->add_relative_force({0, kNaN});
    body->add_torque(kNaN);
    body->set_velocity({kNaN, 1});
    body->set_angular_velocity(kInf);
    sim.step(3);
    // The finite y of 1 passed to set_velocity must not get through either, so the velocity stays
    // exactly zero.
    EXPECT_EQ(body->velocity(), (Vec2{}));
    EXPECT_FLOAT_EQ(body->angular_velocity(), 0.0f);
    EXPECT_NEAR(sim.get("Mover").position().x, 1.0f, 1e-3);
    // One error for each of the five refused calls above.
    EXPECT_EQ(sim.errors().size(), 5u);
    sim.clear_errors();
    // One ray each with a bad origin, direction and length. All return no hit and log one error
    // apiece.
    EXPECT_FALSE(raycast({kNaN, 0}, {1, 0}, 10, 0xFFFFFFFFu));
    EXPECT_FALSE(raycast({0, 0}, {kInf, 0}, 10, 0xFFFFFFFFu));
    EXPECT_FALSE(raycast({0, 0}, {-1, 0}, kNaN, 0xFFFFFFFFu));
    EXPECT_EQ(sim.errors().size(), 3u);
    // A ray too short to leave its origin in float precision finds nothing, quietly.
    EXPECT_FALSE(raycast({9.0e5f, 0}, {1, 0}, 1e-3f, 0xFFFFFFFFu));
    // Floats near 9.0e5 are 0.0625 apart, so adding 0.001 gives the origin back. The count staying
    // at three shows that nothing was logged.
    EXPECT_EQ(sim.errors().size(), 3u);
    // The same ray that was refused with a NaN length now reaches Post, whose near face is at x =
    // -2.5, so the length alone caused that refusal.
    ASSERT_TRUE(raycast({0, 0}, {-1, 0}, 10, 0xFFFFFFFFu));
}

}  // namespace
}  // namespace qel::test
