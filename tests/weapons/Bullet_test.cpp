// Projectiles: straight flight at their speed, removal after their lifetime,
// on walls (with one burst at the projectile) and on the player figure, and
// the layers that keep the player's own shots off the figure.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "support/case_name.h"
#include "support/sim.h"
#include "weapons/Bullet.h"

namespace qel::test {
namespace {

// A missing template is recorded as a failure under its name, and execution still goes on into the
// spawn, because EXPECT does not leave the function.
Entity* fire(Sim& sim, const std::string& name, Vec3 at, float rotation) {
    const Template* t = sim.runtime().templates().find(name);
    EXPECT_NE(t, nullptr) << name;
    return qel::spawn(TemplateRef{name, t}, at, rotation);
}

// Matches on part of the name, so a spawned copy is found even if its name carries more than the
// template's own text.
std::vector<Entity*> named(Sim& sim, const std::string& part) {
    std::vector<Entity*> out;
    for (Entity* e : sim.scene().all_entities())
        if (e->name().find(part) != std::string::npos) out.push_back(e);
    return out;
}

struct FlightCase {
    const char* name;
    const char* tag;
};

class Flight : public ::testing::TestWithParam<FlightCase> {};

TEST_P(Flight, FliesItsSpeedAlongItsFacingAndExpiresAfterItsLifetime) {
    const FlightCase c = GetParam();
    Sim sim;
    sim.load_json(R"({"entities": []})");
    Entity* shot = fire(sim, c.name, {1, 1, 0}, 90.0f);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->tag(), c.tag);
    auto* b = shot->get_component<Bullet>();
    ASSERT_NE(b, nullptr);
    // Both values must be positive for the rest to mean anything: a speed of zero would let a
    // motionless shot meet the position check, and a lifetime of zero would give a negative frame
    // count.
    ASSERT_GT(b->speed, 0.0f);
    ASSERT_GT(b->lifetime, 0.0f);
    // The raw pointer must not be used once the shot is removed. The Ref turns null then, which is
    // how the end of the flight is observed.
    Ref<Entity> ref(shot);
    // Stops two frames before the end of the lifetime. A lifetime of 2 s gives 120 - 2 = 118
    // frames with the shot still there, and the 4 further steps reach frame 122, past the end.
    const int frames = static_cast<int>(b->lifetime * 60.0f) - 2;
    const float speed = b->speed;
    sim.step(frames);
    ASSERT_NE(ref.get(), nullptr);
    // Straight up (rotation 90), frames * speed / 60 units.
    EXPECT_NEAR(ref->position().x, 1.0f, 1e-3f);
    // The tolerance of 0.01 * speed is less than one frame of travel, speed / 60 or about 0.017 *
    // speed, so a flight that is one frame too long or too short fails.
    EXPECT_NEAR(ref->position().y, 1.0f + speed * static_cast<float>(frames) / 60.0f, 0.01f * speed);
    sim.step(4);
    EXPECT_EQ(ref.get(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Templates, Flight,
                         ::testing::Values(FlightCase{"Bullet 1", "Bullet"}, FlightCase{"Bullet 2", "Bullet"},
                                           FlightCase{"Bullet 3", "Bullet"}, FlightCase{"Bullet 5", "Bullet"},
                                           FlightCase{"Bullet Turret 1", "Bullet"}, FlightCase{"EnBul 1", "EnBul"}),
                         [](const auto& info) { return case_name(info.param.name); });

TEST(Bullet, WallHitRemovesTheShotAndBurstsOnceAtTheShotNotTheWall) {
    Sim sim;
    sim.load_json(R"({"entities": [
        {"name": "Wall", "tag": "Wall", "layer": 0, "position": [4, 0],
         "components": [{"type": "BoxCollider", "size": [1, 6]}]}]})");
    Ref<Entity> shot(fire(sim, "Bullet 1", {0, 0, 0}, 0.0f));
    ASSERT_TRUE(sim.step_until([&] { return shot.get() == nullptr; }, 60));
    auto bursts = named(sim, "Wall Hit");
    ASSERT_EQ(bursts.size(), 1u);
    // Where the shot touched the wall's face (x 3.5), one shot radius short of it.
    EXPECT_NEAR(bursts[0]->position().x, 3.5f - 0.08f, 0.01f);
    EXPECT_NEAR(bursts[0]->position().y, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(bursts[0]->rotation(), 0.0f);
}

struct FigureCase {
    const char* shot;
    bool removed;
};

class FigureContact : public ::testing::TestWithParam<FigureCase> {};

TEST_P(FigureContact, EnemyShotsStopAtTheFigureWhileThePlayersOwnPassThrough) {
    const FigureCase c = GetParam();
    Sim sim;
    sim.load_json(R"({"entities": [
        {"name": "Hero", "tag": "Player", "layer": "Player", "position": [2, 0],
         "components": [{"type": "Body", "linear_damping": 5}, {"type": "CircleCollider", "radius": 0.4}]}]})");
    Ref<Entity> shot(fire(sim, c.shot, {0, 0, 0}, 0.0f));
    sim.step(20);  // long enough to cross the figure
    EXPECT_EQ(shot.get() == nullptr, c.removed);
    if (!c.removed) {
        // The figure's far edge is at 2 + 0.4 = 2.4, so beyond 2.5 the shot has left it
        // completely, its own radius of 0.08 included.
        EXPECT_GT(shot->position().x, 2.5f);
    }
    // Holds for both outcomes: a shot stopped by the figure leaves no wall burst either.
    EXPECT_TRUE(named(sim, "Wall Hit").empty());
}

INSTANTIATE_TEST_SUITE_P(Shots, FigureContact,
                         ::testing::Values(FigureCase{"EnBul 1", true}, FigureCase{"Bullet 1", false},
                                           FigureCase{"Bullet Turret 1", false}),
                         [](const auto& info) { return case_name(info.param.shot); });

TEST(Bullet, StandsStillWhileTimeStandsStill) {
    Sim sim;
    sim.load_json(R"({"entities": []})");
    Ref<Entity> shot(fire(sim, "Bullet 1", {0, 0, 0}, 0.0f));
    time::set_scale(0.0f);
    // Two seconds' worth of frames that must add neither distance nor age to the shot.
    sim.step(120);
    // Restored ahead of the assertions, because a failing ASSERT leaves the test at once and would
    // skip a reset placed after it.
    time::set_scale(1.0f);
    ASSERT_NE(shot.get(), nullptr);
    EXPECT_FLOAT_EQ(shot->position().x, 0.0f);
}

}  // namespace
}  // namespace qel::test
