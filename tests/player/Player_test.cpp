// The player figure's steering, health, regeneration and death.
#include <cmath>

#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "engine/core/physics/physics.h"
#include "engine/core/prefs.h"
#include "engine/core/time.h"
#include "state/PrefKeys.h"
#include "support/case_name.h"

namespace qel::test {
namespace {

// One physics step per frame, so forces and velocities are easy to reason about.
constexpr float kStep = 0.02f;

// Start-up fills health and other static fields are shared by all simulations, so tests set Player
// and gun statics after building this. Damping defaults to 0, so a velocity is the plain sum of
// the pushes and stays constant without them. Extra entities are handed to player_scene, here
// without a leading comma.
struct PlayerSim {
    Sim sim{kStep, false};
    explicit PlayerSim(const std::string& extra = "", float damping = 0.0f) {
        add_player_test_templates(sim);
        sim.set_screen(1000, 1000);
        sim.load_json(player_scene(extra, damping));
        sim.step();  // start-ups
    }
    Player& player() { return hero(sim); }
    Vec2 velocity() { return sim.get("Hero").get_component<Body>()->velocity(); }
};

// ---- Touch zone -------------------------------------------------------------

struct ZoneCase {
    // The zone starts at the screen's corner (0, 0) and is size wide and 1.5 x size high. Size 0.5
    // ends at u 0.5 and v 0.75, and size 0.25 at 0.25 and 0.375, with both end values already
    // outside.
    float size;
    float u, v;
    bool inside;
};

class TouchZone : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(TouchZone, OnlyTouchesBelowTheRightAndTopEdgesSteer) {
    const ZoneCase c = GetParam();
    PlayerSim ps;
    // Set after start-up and before the touch, so the frame that handles the touch measures it
    // against this size.
    MainMenuControllerShared::joystickSize = c.size;
    ps.sim.touch_down(1, c.u, c.v);
    ps.sim.step();
    EXPECT_EQ(Player::go, c.inside);
    if (c.inside) {
        // The direction is the touch minus the zone's centre, which lies at (0.5 x size, 0.75 x
        // size). For size 0.5 and a touch at (0.49, 0.1) that gives (0.24, -0.275), not scaled to
        // unit length.
        EXPECT_NEAR(ps.player().steering_direction().x, c.u - 0.5f * c.size, 1e-6f);
        EXPECT_NEAR(ps.player().steering_direction().y, c.v - 0.75f * c.size, 1e-6f);
    } else {
        EXPECT_EQ(ps.player().steering_direction(), (Vec2{0.0f, 0.0f}));
        // No offset stored yet: the touch elsewhere (a button) leaves the heading alone.
        EXPECT_EQ(Player::Move_Angle, 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Edges, TouchZone,
                         ::testing::Values(ZoneCase{0.5f, 0.49f, 0.1f, true},     // just left of the right edge
                                           ZoneCase{0.5f, 0.5f, 0.1f, false},     // on the right edge
                                           ZoneCase{0.5f, 0.1f, 0.74f, true},     // just below the top edge
                                           ZoneCase{0.5f, 0.1f, 0.75f, false},    // on the top edge
                                           ZoneCase{0.5f, 0.0f, 0.0f, true},      // the screen's corner
                                           ZoneCase{0.5f, 0.9f, 0.1f, false},     // lower right of the screen
                                           ZoneCase{0.25f, 0.24f, 0.37f, true},   // a smaller zone
                                           ZoneCase{0.25f, 0.25f, 0.2f, false},   // its right edge
                                           ZoneCase{0.25f, 0.1f, 0.375f, false},  // its top edge
                                           ZoneCase{0.25f, 0.3f, 0.3f, false}),
                         [](const auto& info) {
                             // The values go into the test name because GoogleTest needs names to
                             // be unique within a suite; two cases with equal values would clash.
                             return case_name("Zone", info.param.size, "At", info.param.u, info.param.v);
                         });

struct HeadingCase {
    float u, v;
    Vec2 direction;
    // Degrees counter-clockwise from straight up, so left is 90, down 180 and right 270.
    float angle;
};

class TouchHeading : public ::testing::TestWithParam<HeadingCase> {};

TEST_P(TouchHeading, RunsCounterClockwiseFromUpAndTurnsTheArrow) {
    const HeadingCase c = GetParam();
    PlayerSim ps;
    ps.sim.touch_down(1, c.u, c.v);
    ps.sim.step();
    EXPECT_NEAR(ps.player().steering_direction().x, c.direction.x, 1e-5f);
    EXPECT_NEAR(ps.player().steering_direction().y, c.direction.y, 1e-5f);
    // The offset (0.2, -0.275) points down and to the right. Its angle past straight down is
    // atan(0.2 / 0.275) = 36.03 degrees, and 180 + 36.03 gives the 216.03 of the first case.
    EXPECT_NEAR(Player::Move_Angle, c.angle, 0.01f);
    // The late tick turns the arrow by the heading.
    const float arrow = ps.sim.get("Hero/Pointer").rotation();
    // Both angles are brought into 0 to 360 first, so an arrow reported as -90 matches a heading
    // of 270.
    EXPECT_NEAR(std::fmod(arrow + 360.0f, 360.0f), std::fmod(c.angle + 360.0f, 360.0f), 0.01f);
}

// Zone size 0.5: centre (0.25, 0.375).
INSTANTIATE_TEST_SUITE_P(ZoneHalf, TouchHeading,
                         ::testing::Values(HeadingCase{0.45f, 0.1f, {0.2f, -0.275f}, 216.0274f},
                                           HeadingCase{0.25f, 0.6f, {0.0f, 0.225f}, 0.0f},
                                           HeadingCase{0.1f, 0.375f, {-0.15f, 0.0f}, 90.0f},
                                           HeadingCase{0.25f, 0.1f, {0.0f, -0.275f}, 180.0f},
                                           HeadingCase{0.4f, 0.375f, {0.15f, 0.0f}, 270.0f},
                                           HeadingCase{0.35f, 0.475f, {0.1f, 0.1f}, 315.0f}),
                         [](const auto& info) { return case_name("At", info.param.u, info.param.v); });

// Lifting the first finger ends the steering but keeps its offset of (-0.15, 0). The second touch
// lies outside the zone, yet the heading is worked out again from that old offset.
TEST(TouchSteering, ATouchOutsideTheZoneReusesTheStoredOffsetWithoutSteering) {
    PlayerSim ps;
    ps.sim.touch_down(1, 0.1f, 0.375f);  // left of the centre
    ps.sim.step();
    ps.sim.touch_up(1);
    ps.sim.step();
    // Clearing the heading by hand shows that the 90 found below was written anew by the second
    // touch and is not left over from the first.
    Player::Move_Angle = 0.0f;
    ps.sim.touch_down(2, 0.9f, 0.9f);
    ps.sim.step();
    EXPECT_FALSE(Player::go);
    EXPECT_NEAR(Player::Move_Angle, 90.0f, 0.01f);
}

struct ForceCase {
    float u;  // distance right of the zone's centre (0.25)
    float weight;
};

// The touch lies at the height of the centre, so the whole push goes along x and y must stay at
// zero.
class TouchForce : public ::testing::TestWithParam<ForceCase> {};

// Constant force per physics step: speed / (weight x 0.1 + 1), however far the touch lies.
TEST_P(TouchForce, StrengthDependsOnlyOnTheGunWeight) {
    const ForceCase c = GetParam();
    PlayerSim ps;
    PlayerShootingShared::weight = c.weight;
    ps.sim.touch_down(1, c.u, 0.375f);
    ps.sim.step();  // the frame tick sets the offset; the next step pushes
    // Taken after the first step, so that the difference covers exactly the ten pushes that
    // follow.
    const Vec2 before = ps.velocity();
    ps.sim.step(10);
    const Vec2 gained = ps.velocity() - before;
    // With weight 0 this is 10 x 0.02 x 3.5 = 0.7 units per second. With weight 6 the divisor is
    // 1.6, which leaves 0.4375.
    const float expected = 10 * kStep * 3.5f / (c.weight * 0.1f + 1.0f);  // mass 1, no damping
    EXPECT_NEAR(gained.x, expected, 1e-3f);
    EXPECT_NEAR(gained.y, 0.0f, 1e-5f);
}

// The first two cases differ in distance alone, 0.01 against 0.24 from the centre, and must gain
// the same speed.
INSTANTIATE_TEST_SUITE_P(Distances, TouchForce,
                         ::testing::Values(ForceCase{0.26f, 0.0f}, ForceCase{0.49f, 0.0f}, ForceCase{0.3f, 1.0f},
                                           ForceCase{0.45f, 6.0f}),
                         [](const auto& info) {
                             return case_name("Right", info.param.u, "Weight", info.param.weight);
                         });

TEST(TouchSteering, ATouchOnTheZoneCentreKeepsTheHeadingAndPushesNothing) {
    PlayerSim ps;
    ps.sim.touch_down(1, 0.4f, 0.375f);  // right: heading 270
    ps.sim.step();
    // 0.25 and 0.375 are exact in binary floating point, as is the centre computed from size 0.5,
    // so the offset is exactly zero and not merely small.
    ps.sim.touch_move(1, 0.25f, 0.375f);  // exactly on the centre
    ps.sim.step();
    // The step before this one could still push with the old offset, because an offset set in a
    // frame acts in the next physics step. Reading the speed after it leaves that push out.
    const Vec2 v0 = ps.velocity();
    ps.sim.step(5);
    EXPECT_EQ(ps.player().steering_direction(), (Vec2{0.0f, 0.0f}));
    EXPECT_TRUE(Player::go);
    EXPECT_NEAR(Player::Move_Angle, 270.0f, 0.01f);
    // A zero offset has no direction, and dividing it by its length would give NaN, which would
    // then spread to the arrow's rotation.
    EXPECT_FALSE(std::isnan(ps.sim.get("Hero/Pointer").rotation()));
    EXPECT_EQ(ps.velocity(), v0) << "no push without a direction";
}

TEST(TouchSteering, AFirstTouchOnTheCentreLeavesTheFigureStill) {
    PlayerSim ps;
    // A heading other than the default makes it visible if the centred touch overwrites it.
    Player::Move_Angle = 90.0f;
    ps.sim.touch_down(1, 0.25f, 0.375f);
    ps.sim.step(5);
    EXPECT_EQ(Player::Move_Angle, 90.0f);
    EXPECT_EQ(ps.velocity(), (Vec2{0.0f, 0.0f}));
    EXPECT_EQ(ps.sim.get("Hero").position(), (Vec3{0.0f, 0.0f, 0.0f}));
}

// ---- Keys ---------------------------------------------------------------------

struct KeyCase {
    std::vector<Key> keys;
    // The sign of the summed pushes on each axis. A and D together cancel to 0 although both keys
    // push.
    int sign_x, sign_y;
    float angle;
};

class KeySteering : public ::testing::TestWithParam<KeyCase> {};

// In the pairs listed, D wins over W and over A with -90, and A wins over S with 90. The heading
// thus follows one key while the pushes add up, so W with D moves diagonally but points right.
TEST_P(KeySteering, EveryHeldKeyPushesAndTheLastInOrderSetsTheHeading) {
    const KeyCase c = GetParam();
    PlayerSim ps;
    for (Key k : c.keys) ps.sim.hold(k);
    ps.sim.step(3);
    EXPECT_TRUE(Player::go);
    // Keys store fixed angles, so right is -90 here, while a touch to the right gives 270. The two
    // are the same heading but not equal numbers.
    EXPECT_EQ(Player::Move_Angle, c.angle);
    // k = frame time x speed x 70 per frame, applied at the next step.
    const float per_frame = kStep * 3.5f * 70.0f;
    // Three frames land two pushes, since the first frame's push waits for the next physics step.
    // With per_frame = 0.02 x 3.5 x 70 = 4.9 the speed is 2 x 0.02 x 4.9 = 0.196 along each pushed
    // axis.
    const Vec2 v = ps.velocity();
    EXPECT_NEAR(v.x, c.sign_x * 2 * kStep * per_frame, 1e-3f);
    EXPECT_NEAR(v.y, c.sign_y * 2 * kStep * per_frame, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeySteering,
                         ::testing::Values(KeyCase{{Key::W}, 0, 1, 0.0f}, KeyCase{{Key::S}, 0, -1, 180.0f},
                                           KeyCase{{Key::A}, -1, 0, 90.0f}, KeyCase{{Key::D}, 1, 0, -90.0f},
                                           KeyCase{{Key::W, Key::D}, 1, 1, -90.0f},
                                           KeyCase{{Key::S, Key::A}, -1, -1, 90.0f},
                                           KeyCase{{Key::A, Key::D}, 0, 0, -90.0f}),
                         [](const auto& info) {
                             std::string keys;
                             for (Key k : info.param.keys) keys += key_name(k);
                             return case_name(keys);
                         });

TEST(KeySteering, AHeavierGunPushesLess) {
    float v_light = 0.0f;
    {
        // The inner scope ends this simulation before the heavy one begins, as both work on the
        // same static player and gun state. The speed is copied out first.
        PlayerSim light;
        light.sim.hold(Key::D);
        light.sim.step(3);
        v_light = light.velocity().x;
    }
    PlayerSim heavy;
    PlayerShootingShared::weight = 6.0f;
    heavy.sim.hold(Key::D);
    heavy.sim.step(3);
    EXPECT_GT(v_light, 0.0f);
    // The light run has weight 0 and so a divisor of 1. Weight 6 gives 6 x 0.1 + 1 = 1.6, hence
    // the ratio.
    EXPECT_NEAR(heavy.velocity().x, v_light / 1.6f, 1e-4f);
}

TEST(KeySteering, PublishesThePositionAndStopsWhenTheLevelIsComplete) {
    PlayerSim ps;
    ps.sim.hold(Key::W);
    ps.sim.step(20);
    const Vec3 p = ps.sim.get("Hero").position();
    EXPECT_GT(p.y, 0.0f);
    // Exact equality holds because the position is published after the physics step of the same
    // frame has moved the figure. Publishing before it would lag one step behind.
    EXPECT_EQ(Player::Player_Pos, (Vec2{p.x, p.y}));

    ps.player().isDeadinReal = true;  // level complete
    // Below the full 150, so that there is room left for the healing checked at the end.
    Player::HP = 100.0f;
    ps.sim.step();  // the push of the last steered frame still lands
    const Vec2 v = ps.velocity();
    ps.sim.step(10);
    // Without damping nothing slows the body, so an unchanged velocity means that no further push
    // arrived, although W is still held.
    EXPECT_EQ(ps.velocity(), v) << "no more pushes";
    EXPECT_FALSE(Player::go);
    EXPECT_GT(Player::HP, 100.0f) << "health still regenerates";
}

// ---- Health ---------------------------------------------------------------------

struct RegenCase {
    float hp;
    // Seconds that must run out before healing starts; 0 means healing begins in the first frame.
    float delay_timer;
    float regen;
    int frames;
    float expected_hp;
};

class Regeneration : public ::testing::TestWithParam<RegenCase> {};

TEST_P(Regeneration, WaitsOutTheContactDelayThenHealsUpToFull) {
    const RegenCase c = GetParam();
    PlayerSim ps;
    ps.player().regen = c.regen;
    Player::HP = c.hp;
    Player::delayTimer = c.delay_timer;
    ps.sim.step(c.frames);
    EXPECT_NEAR(Player::HP, c.expected_hp, 1e-3f);
}

// Frames last 0.02 s, so a delay of 0.51 s is used up during the 26th frame. Of 100 frames 74 are
// left to heal, which gives 100 + 74 x 0.02 = 101.48. Health above 150 is cut back to 150 in a
// single frame.
INSTANTIATE_TEST_SUITE_P(
    Cases, Regeneration,
    ::testing::Values(RegenCase{100.0f, 0.51f, 1.0f, 26, 100.0f},             // waits while the delay runs
                      RegenCase{100.0f, 0.51f, 1.0f, 100, 100.0f + 74 * kStep},  // 26 frames wait, then heals
                      RegenCase{100.0f, 0.0f, 1.0f, 50, 101.0f},                 // no delay: 1 point per second
                      RegenCase{100.0f, 0.0f, 4.0f, 50, 104.0f},                 // a stronger setting
                      RegenCase{149.5f, 0.0f, 1.0f, 100, 150.0f},                // stops at full health
                      RegenCase{170.0f, 0.0f, 1.0f, 1, 150.0f}),                 // capped at once
    [](const auto& info) {
        return case_name("Hp", info.param.hp, "Delay", info.param.delay_timer, "Regen", info.param.regen, "Frames",
                         info.param.frames);
    });

struct ZeroHitCase {
    float delay_timer;
    bool dies;
};

class ProjectileToZero : public ::testing::TestWithParam<ZeroHitCase> {};

// A projectile hit that leaves exactly 0 is healed before the death test,
// unless a contact hit has paused regeneration.
TEST_P(ProjectileToZero, DiesOnlyWhileRegenerationIsPaused) {
    const ZeroHitCase c = GetParam();
    // The projectile is placed five units away and handed to the trigger handler directly, so that
    // exactly one hit counts and the physics adds none.
    PlayerSim ps(R"x({"name": "EnBul 1(Clone)", "tag": "EnBul", "layer": "EnemyShot", "position": [5, 0]})x");
    // Ten points are just what this projectile takes, so the hit ends at exactly 0.
    Player::HP = 10.0f;
    Player::delayTimer = c.delay_timer;
    ps.player().on_trigger_begin(ps.sim.get("EnBul 1(Clone)"));
    EXPECT_EQ(Player::HP, 0.0f);
    ps.sim.step();
    EXPECT_EQ(ps.player().isDeadinReal, c.dies);
    EXPECT_EQ(ps.player().inControl, !c.dies);
    // Without a delay the frame first heals a little, so the death test sees a value above 0. With
    // 0.5 s of delay left, health is still 0 when it is tested.
    EXPECT_EQ(Player::HP > 0.0f, !c.dies);
    EXPECT_EQ(count_sounds(ps.sim, "death"), c.dies ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProjectileToZero, ::testing::Values(ZeroHitCase{0.0f, false}, ZeroHitCase{0.5f, true}),
                         [](const auto& info) { return case_name("Delay", info.param.delay_timer); });

TEST(Death, HidesTheFigureLeavesACorpseAndReportsOnce) {
    PlayerSim ps;
    // Muted on purpose: the death sound must come out at full volume all the same.
    MainMenuControllerShared::volume = 0;
    // A tilt other than zero shows that the corpse takes over the figure's rotation.
    ps.sim.get("Hero").set_rotation(30.0f);
    Player::HP = 0.0f;
    Player::delayTimer = 1.0f;
    ps.sim.step();

    Player& p = ps.player();
    EXPECT_FALSE(p.inControl);
    EXPECT_TRUE(p.isDeadinReal);
    // Death is recorded in isDeadinReal, while isDead stays unset, so code that asks whether the
    // figure has died must read the right flag.
    EXPECT_FALSE(p.isDead);
    EXPECT_FALSE(ps.sim.get("Hero").find_child("Look")->active_self());
    ASSERT_EQ(count_sounds(ps.sim, "death"), 1);
    EXPECT_EQ(ps.sim.audio().one_shots().back().volume, 1.0f) << "the death sound ignores the sound setting";
    ASSERT_EQ(count_spawned(ps.sim, "Test Corpse"), 1);
    for (Entity* e : ps.sim.scene().all_entities()) {
        if (e->template_name() == "Test Corpse") {
            EXPECT_NEAR(e->rotation(), 30.0f, 1e-4f);
        }
    }
    EXPECT_NE(ps.sim.find("Hero"), nullptr) << "the figure stays in the scene";

    // The level controller answers 0.5 s later; without a video that is one refusal.
    ps.sim.step(40);
    // The 40 frames make 0.8 s, enough to pass the controller's wait of half a second.
    EXPECT_EQ(ps.sim.prefs().get_int(PrefKeys::NoThanksCount), 1);
}

TEST(Death, ASecondReportOfTheSameDeathDoesNothing) {
    PlayerSim ps;
    Player::HP = 0.0f;
    Player::delayTimer = 1.0f;
    // Two enemies in contact both report the death in one physics step.
    ps.player().AfterDeath();
    ps.player().AfterDeath();
    ps.sim.step();  // and the frame tick must not handle it a third time
    // By now the frame tick has run too, so this call checks that the guard still holds in a later
    // frame.
    ps.player().AfterDeath();
    ps.sim.step(40);

    EXPECT_EQ(count_sounds(ps.sim, "death"), 1);
    EXPECT_EQ(count_spawned(ps.sim, "Test Corpse"), 1);
    EXPECT_EQ(ps.sim.prefs().get_int(PrefKeys::NoThanksCount), 1) << "one death reported to the level controller";
}

TEST(Death, TwoEnemiesInContactReportOneDeath) {
    Sim sim{kStep, true};
    add_player_test_templates(sim);
    // The two enemies stand 0.66 to either side of the figure, so both can be in contact with it
    // at once, and real collisions take the place of direct AfterDeath calls.
    sim.load_json(player_scene(R"({"name": "Left", "template": "Enemy Melee", "position": [-0.66, 0]},
                                  {"name": "Right", "template": "Enemy Melee", "position": [0.66, 0]})"));
    sim.step();
    Player::HP = 3.0f;
    // Both enemies drain the figure, and each reports the death it finds.
    const bool dead = sim.step_until([&] { return hero(sim).isDeadinReal; }, 100);
    // The wait is limited to 100 frames, or 2 s. Without a death the counts below would mean
    // nothing, so the test stops here.
    ASSERT_TRUE(dead);
    sim.step(50);  // every later contact step, and the controller's half-second wait
    EXPECT_EQ(count_sounds(sim, "death"), 1);
    EXPECT_EQ(count_spawned(sim, "Test Corpse"), 1);
    EXPECT_EQ(sim.prefs().get_int(PrefKeys::NoThanksCount), 1);
}

TEST(Death, ADeadFigureNoLongerSteersOrPublishes) {
    PlayerSim ps;
    Player::HP = 0.0f;
    Player::delayTimer = 1.0f;
    ps.sim.step();
    // The figure is not at (7, 7), so a dead figure that still published its position would
    // overwrite this value.
    Player::Player_Pos = {7.0f, 7.0f};
    ps.sim.hold(Key::W);
    ps.sim.step(5);
    EXPECT_EQ(ps.velocity(), (Vec2{0.0f, 0.0f}));
    EXPECT_EQ(Player::Player_Pos, (Vec2{7.0f, 7.0f}));
    EXPECT_EQ(Player::HP, 0.0f) << "no regeneration while dead";
}

TEST(StartUp, RegistersTheFigureFillsHealthAndFindsTheArrow) {
    PlayerSim ps;
    EXPECT_EQ(Player::instance.get(), &ps.player());
    // This is why the other tests set health after building the simulation: a value set earlier
    // would be replaced by the full one.
    EXPECT_EQ(Player::HP, Player::maxHP);
    EXPECT_EQ(ps.player().Move_Arrow.get(), &ps.sim.get("Hero/Pointer"));
}

}  // namespace
}  // namespace qel::test
