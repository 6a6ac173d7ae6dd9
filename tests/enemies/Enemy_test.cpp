// Enemies: sight by first hit, facing, last-seen chase and its forces, the
// rifleman's magazine and timers, touch damage, damage by projectile name,
// traps, death with its effects, kill count and reward, and one death only.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "enemies/Enemy.h"
#include "engine/core/physics/physics.h"
#include "engine/core/runtime.h"
#include "engine/presentation/Shake.h"
#include "state/SharedState.h"
#include "support/case_name.h"
#include "support/sim.h"

namespace qel::test {
namespace {

// A stand-in figure: tagged "Player" on the player layer; the test publishes its position.
std::string figure_at(float x, float y) {
    // The position here and PlayerShared::Player_Pos are two separate things, and nothing in this
    // entity keeps them equal. A test that places or moves the figure has to set both.
    return R"({"name": "Hero", "tag": "Player", "layer": "Player", "position": [)" + std::to_string(x) + ", " +
           std::to_string(y) + R"(], "components": [{"type": "CircleCollider", "radius": 0.3}]})";
}

std::string wall_at(float x, float y, float w, float h) {
    return R"({"name": "Wall", "tag": "Wall", "layer": 0, "position": [)" + std::to_string(x) + ", " +
           std::to_string(y) + R"(], "components": [{"type": "BoxCollider", "size": [)" + std::to_string(w) + ", " +
           std::to_string(h) + "]}]}";
}

// An enemy from a real template; settings override its Enemy fields.
std::string enemy(const std::string& tmpl, float x, float y, float rot, const std::string& settings = "{}") {
    // The settings argument is pasted in as JSON text for the Enemy component alone; a test that
    // must also change the Body writes its entity out by hand.
    return R"({"name": "Foe", "template": ")" + tmpl + R"(", "position": [)" + std::to_string(x) + ", " +
           std::to_string(y) + "], \"rotation\": " + std::to_string(rot) + R"(, "settings": {"Enemy": )" + settings +
           "}}";
}

std::string scene_of(const std::vector<std::string>& entities) {
    std::string s = R"({"entities": [)";
    for (std::size_t i = 0; i < entities.size(); ++i) s += (i ? ", " : "") + entities[i];
    return s + "]}";
}

// Looks the enemy up anew on each call and dereferences the component unchecked, so call it only
// while the enemy lives. Tests that expect a death ask sim.find("Foe") instead.
Enemy& foe(Sim& sim) { return *sim.get("Foe").get_component<Enemy>(); }

// Matches any part of the name, so "Blood" counts all the blood effects and "Blood Dead" would
// count "Blood Dead Sprite" too. Spawned copies carry a "(Clone)" suffix, which tells those two
// apart.
int count_named(Sim& sim, const std::string& part) {
    int n = 0;
    for (Entity* e : sim.scene().all_entities())
        if (e->name().find(part) != std::string::npos) ++n;
    return n;
}

// The shortest way round the circle, from 0 to 180. For 350 and 10: 340 + 540 = 880, the remainder
// by 360 is 160, less 180 is -20, so 20. The 540 keeps the remainder from going negative for
// differences down to -540.
float angle_diff(float a, float b) { return std::fabs(std::fmod(a - b + 540.0f, 360.0f) - 180.0f); }

// ---- sight, facing and chase

TEST(EnemySight, SeenPlayerIsFacedRememberedAndChased) {
    Sim sim;
    PlayerShared::Player_Pos = {0, 3};
    // The enemy starts at 45 degrees and the figure stands straight up from it, so the 90 expected
    // below can only come from turning.
    sim.load_json(scene_of({figure_at(0, 3), enemy("Enemy Melee", 0, 0, 45)}));
    sim.step();
    Enemy& e = foe(sim);
    EXPECT_TRUE(e.follow);
    EXPECT_EQ(e.PlayerLastPos, (Vec2{0, 3}));
    EXPECT_NEAR(sim.get("Foe").rotation(), 90.0f, 1e-3f);
    EXPECT_EQ(e.Target.get(), &sim.get("Hero"));
}

struct BlindCase {
    const char* what;
    float player_x;
    bool wall;
};

class IdleEnemy : public ::testing::TestWithParam<BlindCase> {};

TEST_P(IdleEnemy, StaysIdleAndDoesNotTurnWithoutSight) {
    const BlindCase c = GetParam();
    Sim sim;
    PlayerShared::Player_Pos = {c.player_x, 0};
    std::vector<std::string> ents{figure_at(c.player_x, 0), enemy("Enemy Melee", 0, 0, 45)};
    // The wall stands between the enemy at 0 and the figure at 3. Three units are within the reach
    // of the sight ray, so here only the wall can keep the enemy idle.
    if (c.wall) ents.push_back(wall_at(1.5f, 0, 0.5f, 3));
    sim.load_json(scene_of(ents));
    sim.step(10);
    EXPECT_FALSE(foe(sim).follow) << c.what;
    EXPECT_NEAR(sim.get("Foe").rotation(), 45.0f, 1e-3f) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, IdleEnemy,
                         ::testing::Values(BlindCase{"six units in the open", 6, false},
                                           BlindCase{"behind a wall at three", 3, true}),
                         [](const auto& info) { return case_name(info.param.what); });

TEST(EnemySight, ChaserBehindAWallTurnsToTheLastSeenPlaceAndStopsThere) {
    Sim sim;
    PlayerShared::Player_Pos = {3, 0};
    sim.load_json(scene_of({figure_at(3, 0), wall_at(1.5f, 0, 0.5f, 3), enemy("Enemy Melee", 0, 0, 0)}));
    sim.step();
    Enemy& e = foe(sim);
    // The wall hides the figure from the first frame, so the chase is started by hand with a
    // remembered point off to the side, away from the figure. Facing 270 then shows that the enemy
    // turns to the memory and not to Player_Pos.
    e.follow = true;
    e.PlayerLastPos = {0, -2};
    sim.step();
    EXPECT_TRUE(e.follow);
    EXPECT_NEAR(sim.get("Foe").rotation(), 270.0f, 0.1f);
    // Pushed with half Speed towards the point until within 0.1 of it.
    ASSERT_TRUE(sim.step_until([&] { return !e.follow; }, 600));
    // The enemy stops at the first check that finds it within 0.1; the extra 0.05 allows for its
    // movement around that moment.
    EXPECT_LE(distance(sim.get("Foe").position().xy(), Vec2{0, -2}), 0.1f + 0.05f);
}

TEST(EnemySight, LostBeyondRangeTheChaserKeepsItsFacing) {
    Sim sim;
    PlayerShared::Player_Pos = {0, 4};
    sim.load_json(scene_of({figure_at(0, 4), enemy("Enemy Melee", 0, 0, 0)}));
    sim.step();
    ASSERT_TRUE(foe(sim).follow);
    // The figure leaves to the side, out of the 5-unit ray.
    sim.get("Hero").set_position({9, 9, 0});
    // The bearing to the figure's new place is 45 degrees, so an enemy that followed Player_Pos
    // without seeing it would fail the facing check below.
    PlayerShared::Player_Pos = {9, 9};
    sim.step(5);
    EXPECT_TRUE(foe(sim).follow);
    EXPECT_EQ(foe(sim).PlayerLastPos, (Vec2{0, 4}));
    EXPECT_NEAR(sim.get("Foe").rotation(), 90.0f, 1e-3f);
}

struct ForceCase {
    const char* what;
    bool box_between;
    bool lost;
    float factor;  // multiple of Speed
};

class ChaseForce : public ::testing::TestWithParam<ForceCase> {};

TEST_P(ChaseForce, DirectSightPushesWithOneAndAHalfSpeedOtherwiseHalf) {
    const ForceCase c = GetParam();
    Sim sim;
    PlayerShared::Player_Pos = {0, 4};
    // Damping is set to 0 so that the gain in speed is simply force times time over mass.
    std::vector<std::string> ents{
        figure_at(0, 4),
        R"({"name": "Foe", "template": "Enemy Melee", "position": [0, 0],
            "settings": {"Enemy": {"Speed": 2}, "Body": {"linear_damping": 0}}})"};
    // A box, unlike the wall in the idle cases, does not stop the enemy from noticing the figure:
    // the chase must begin in this case too, only with the weaker push.
    if (c.box_between)
        ents.push_back(R"({"name": "Crate", "tag": "Box", "layer": 0, "position": [0, 2.5],
                           "components": [{"type": "BoxCollider", "size": [2, 0.3]}]})");
    sim.load_json(scene_of(ents));
    Body* body = sim.get("Foe").get_component<Body>();
    sim.step();
    ASSERT_TRUE(foe(sim).follow);
    // Moved only after the chase has begun, since an enemy that never saw the figure would not
    // push at all.
    if (c.lost) {
        sim.get("Hero").set_position({20, 20, 0});
        PlayerShared::Player_Pos = {20, 20};
    }
    sim.step();
    // Taken after the enemy has reacted to the move, so that the push of the earlier frames does
    // not count.
    const Vec2 v0 = body->velocity();
    sim.step(30);  // 0.5 s: 25 physics steps
    const Vec2 dv = body->velocity() - v0;
    const float mass = body->mass;
    // Speed 2 for half a second: with the figure in sight 1.5 * 2 * 0.5 = 1.5 over the mass,
    // otherwise 0.5 over the mass.
    const float expected = c.factor * 2.0f * 0.5f / mass;
    EXPECT_NEAR(dv.y, expected, 0.1f * expected + 0.03f) << c.what;
    // With the figure lost at (20, 20) this also shows that the push still goes to the remembered
    // point straight above.
    EXPECT_NEAR(dv.x, 0.0f, 0.02f) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, ChaseForce,
                         ::testing::Values(ForceCase{"player in sight", false, false, 1.5f},
                                           ForceCase{"a box in the way", true, false, 0.5f},
                                           ForceCase{"out of range", false, true, 0.5f}),
                         [](const auto& info) { return case_name(info.param.what); });

TEST(EnemySight, DisabledEnemyNeitherTurnsNorChases) {
    Sim sim;
    PlayerShared::Player_Pos = {0, 3};
    sim.load_json(scene_of({figure_at(0, 3), enemy("Enemy Melee", 0, 0, 45)}));
    // Disabled before the first step, so that no frame runs in which the enemy could see the
    // figure.
    foe(sim).set_enabled(false);
    sim.step(10);
    EXPECT_FALSE(foe(sim).follow);
    EXPECT_NEAR(sim.get("Foe").rotation(), 45.0f, 1e-3f);
}

// ---- rifleman

struct ShotTimesCase {
    const char* settings;
    // Seconds from the first shot. Only the gaps and the number of shots are checked, not when the
    // first one comes.
    std::vector<float> times;
};

class RiflemanFire : public ::testing::TestWithParam<ShotTimesCase> {};

TEST_P(RiflemanFire, ShotsFollowCooldownMagazineAndReload) {
    const ShotTimesCase c = GetParam();
    Sim sim;
    MainMenuControllerShared::volume = 1;
    PlayerShared::Player_Pos = {3, 0};
    sim.load_json(scene_of({figure_at(3, 0), enemy("Enemy Rifleman", 0, 0, 0, c.settings)}));
    std::vector<float> times;
    // By handle: a removed shot's memory may hold the next shot.
    std::vector<EntityHandle> seen;
    std::vector<float> deviations;
    // The extra 0.3 is shorter than the half-second cooldown: with the last shot at 3.5 the run
    // ends at 3.8, before the one due at 4.0, yet a shot that comes much too early is still
    // counted.
    const float end = c.times.back() + 0.3f;
    for (int frame = 0; frame * sim.frame_time() < end; ++frame) {
        sim.step();
        for (Entity* e : sim.scene().all_entities()) {
            if (e->name().find("EnBul 1") == std::string::npos ||
                std::find(seen.begin(), seen.end(), e->handle()) != seen.end())
                continue;
            seen.push_back(e->handle());
            times.push_back(static_cast<float>(frame) * sim.frame_time());
            // The shot's angle off the enemy's facing, brought into -180 to 180 and rounded to
            // whole degrees: 359 becomes -1.
            deviations.push_back(std::round(std::fmod(e->rotation() - sim.get("Foe").rotation() + 540.0f, 360.0f) - 180.0f));
        }
    }
    // Must stop the test on a mismatch, because the loop below indexes both lists by the same
    // number.
    ASSERT_EQ(times.size(), c.times.size());
    // Each gap to within a frame: the timers count whole frames.
    for (std::size_t i = 1; i < times.size(); ++i)
        EXPECT_NEAR(times[i] - times[i - 1], c.times[i] - c.times[i - 1], 1.5f / 60.0f) << "shot " << i;
    for (float d : deviations) EXPECT_TRUE(d >= -2.0f && d <= 1.0f) << d;
    int sounds = 0;
    for (const auto& p : sim.audio().one_shots())
        if (p.clip == "enemy_shot") ++sounds;
    EXPECT_EQ(sounds, static_cast<int>(c.times.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Magazines, RiflemanFire,
    ::testing::Values(
        // Defaults: five shots half a second apart, a one-second reload, then at once again.
        ShotTimesCase{"{}", {0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 3.0f, 3.5f}},
        // The first magazine holds five whatever Magazine says; later ones three.
        ShotTimesCase{R"({"Magazine": 3})", {0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 3.0f, 3.5f, 4.0f, 5.0f}}),
    [](const auto& info) {
        const std::string settings = case_name(info.param.settings);
        // The settings "{}" leave no characters for a name, and a parameterized test may not have
        // an empty one.
        return settings.empty() ? std::string("Defaults") : settings;
    });

TEST(Rifleman, TimersRunBelowZeroWhileIdle) {
    Sim sim;
    PlayerShared::Player_Pos = {30, 0};
    sim.load_json(scene_of({figure_at(30, 0), enemy("Enemy Rifleman", 0, 0, 0)}));
    sim.step(60);
    // One second of idling takes both timers from 0 to about -1: they are not held at zero. The
    // tolerance is three frames.
    EXPECT_NEAR(foe(sim).curCD, -1.0f, 0.05f);
    EXPECT_NEAR(foe(sim).curReload, -1.0f, 0.05f);
    EXPECT_EQ(foe(sim).curMagazine, 5);
}

TEST(Rifleman, MeleeEnemyNeverShoots) {
    Sim sim;
    PlayerShared::Player_Pos = {3, 0};
    sim.load_json(scene_of({figure_at(3, 0), enemy("Enemy Melee", 0, 0, 0)}));
    sim.step(60);
    EXPECT_EQ(count_named(sim, "EnBul"), 0);
    // Exactly 0, where an idle rifleman would be near -1 after the same second: the melee enemy
    // does not run the shot timer at all.
    EXPECT_FLOAT_EQ(foe(sim).curCD, 0.0f);
}

// ---- touch damage

std::string touching_scene() {
    // The circles overlap from the start, so contact needs no chase. The tests using this scene
    // publish the same (0.5, 0) as Player_Pos.
    return scene_of({R"({"name": "Hero", "tag": "Player", "layer": "Player", "position": [0.5, 0],
                         "components": [{"type": "CircleCollider", "radius": 0.3}]})",
                     enemy("Enemy Melee", 0, 0, 0)});
}

TEST(EnemyTouch, EveryPhysicsStepOfContactTakesOnePointAndDelaysRegeneration) {
    Sim sim;
    PlayerShared::HP = 100.0f;
    PlayerShared::Player_Pos = {0.5f, 0};
    sim.load_json(touching_scene());
    sim.step(60);  // 50 physics steps
    EXPECT_NEAR(PlayerShared::HP, 50.0f, 2.0f);
    // Equal to the full delay, not a little below it, since each contact sets the timer back.
    EXPECT_FLOAT_EQ(PlayerShared::delayTimer, PlayerShared::delay);
}

TEST(EnemyTouch, DisabledEnemyStillHurtsByTouch) {
    Sim sim;
    PlayerShared::HP = 100.0f;
    PlayerShared::Player_Pos = {0.5f, 0};
    sim.load_json(touching_scene());
    foe(sim).set_enabled(false);
    sim.step(30);
    // Half a second is 25 physics steps, so about 75 is left; the limit of 85 only has to prove
    // that contact still hurts.
    EXPECT_LT(PlayerShared::HP, 85.0f);
}

TEST(EnemyTouch, FirstContactAtZeroHealthReportsTheDeathOnceAndEndsTouchDamage) {
    Sim sim;
    PlayerShared::HP = 2.0f;
    PlayerShared::Player_Pos = {0.5f, 0};
    sim.load_json(touching_scene());
    sim.step(10);
    // Two contacts take the 2 points, and the next finds the health at zero and clears Enemybool.
    // Ten frames hold about eight physics steps, which is enough for all three.
    EXPECT_FALSE(foe(sim).Enemybool);
    // No figure behaviour here to report to: the enemy says so and carries on.
    EXPECT_TRUE(sim.logged("no player to report the death to"));
    EXPECT_LE(PlayerShared::HP, 0.0f);
    // The latch stays: a healed figure takes no touch damage from this enemy.
    PlayerShared::HP = 50.0f;
    // Without the latch these ten frames would cost about eight points.
    sim.step(10);
    EXPECT_FLOAT_EQ(PlayerShared::HP, 50.0f);
}

// ---- damage by projectile name

void add_projectile_template(Sim& sim, const std::string& name, const std::string& tag) {
    // A trigger does not push what it touches, so speed the enemy gains from such a shot comes
    // from the damage rules and not from the collision.
    sim.runtime().templates().add("<test>", nlohmann::json::parse(R"({"name": ")" + name + R"(", "tag": ")" + tag +
                                                                    R"(", "layer": "PlayerShot",
        "components": [{"type": "Body", "fixed_rotation": true}, {"type": "CircleCollider", "radius": 0.2, "trigger": true}]})"));
}

Entity* hit_with(Sim& sim, const std::string& name, Vec3 at, float rotation) {
    // The name must already be among the templates, either shipped or added by the test. Callers
    // that check the shot later keep it in a Ref, as the hit may remove it.
    return qel::spawn(TemplateRef{name, sim.runtime().templates().find(name)}, at, rotation);
}

struct DamageCase {
    const char* name;
    float damage;
    bool destroyed;
    bool knocked;
    // How many of each effect one hit leaves. Rules add up for a name that holds several bullets:
    // "Bullet 2 and Bullet 3" takes 50 + 40 = 90, splashes for both and is removed because of the
    // latter. With two turret names only the first counts, 8 and not 28.
    int splash1, splash2, splash3, fx;
};

class ProjectileRules : public ::testing::TestWithParam<DamageCase> {};

TEST_P(ProjectileRules, NameDecidesDamageRemovalSplatterAndKnockBack) {
    const DamageCase c = GetParam();
    Sim sim;
    MainMenuControllerShared::volume = 1;
    PlayerShootingShared::repulsion = 5.0f;
    // The "Test " prefix keeps the name apart from the shipped templates and shows that the rules
    // look for the bullet's name inside the whole name.
    add_projectile_template(sim, std::string("Test ") + c.name, "Bullet");
    // No figure: the enemy stands still, facing up.
    PlayerShared::Player_Pos = {20, 20};
    // With 1000 health even the 200 of "Bullet 5" leaves the enemy alive, so its health and speed
    // can be read. Zero damping leaves the knock-back undiminished.
    sim.load_json(R"({"entities": [{"name": "Foe", "template": "Enemy Brute", "rotation": 90,
        "settings": {"Enemy": {"HP": 1000}, "Body": {"linear_damping": 0}}}]})");
    Body* body = sim.get("Foe").get_component<Body>();
    sim.step();
    // Off centre and turned by 30 degrees on purpose: the sideways speed must still be zero, so
    // neither the shot's heading nor the point of impact steers the knock-back.
    Ref<Entity> shot(hit_with(sim, std::string("Test ") + c.name, {0.1f, 0, 0}, 30.0f));
    // Two frames are 1/30 s, longer than a physics step of 1/50 s, so at least one step sees the
    // overlap.
    sim.step(2);
    Enemy& e = foe(sim);
    EXPECT_FLOAT_EQ(e.curHP, 1000.0f - c.damage);
    EXPECT_EQ(shot.get() == nullptr, c.destroyed);
    // One for each hit whatever the name, even for "Tracer", which does no damage.
    EXPECT_EQ(count_named(sim, "Blood Particle"), 1);
    EXPECT_EQ(count_named(sim, "Blood Splash 1"), c.splash1);
    EXPECT_EQ(count_named(sim, "Blood Splash 2"), c.splash2);
    EXPECT_EQ(count_named(sim, "Blood Splash 3"), c.splash3);
    EXPECT_EQ(count_named(sim, "Blood FX"), c.fx);
    int hit_sounds = 0;
    for (const auto& p : sim.audio().one_shots())
        if (p.clip == "hit_enemy") ++hit_sounds;
    EXPECT_EQ(hit_sounds, c.fx);
    // Knock-back: backwards along the enemy's facing (up), so downwards.
    const Vec2 v = body->velocity();
    if (c.knocked) {
        EXPECT_LT(v.y, -0.01f);
    } else {
        EXPECT_NEAR(v.y, 0.0f, 1e-4f);
    }
    EXPECT_NEAR(v.x, 0.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ProjectileRules,
    ::testing::Values(DamageCase{"Bullet 1", 15, true, true, 1, 0, 0, 1},
                      DamageCase{"Bullet 2", 50, false, true, 0, 1, 0, 1},
                      DamageCase{"Bullet 3", 40, true, true, 0, 0, 1, 1},
                      DamageCase{"Bullet 4", 30, true, true, 0, 1, 0, 1},
                      DamageCase{"Bullet 5", 200, false, true, 0, 1, 0, 1},
                      DamageCase{"Bullet Turret 1", 8, true, false, 1, 0, 0, 1},
                      DamageCase{"Bullet Turret 2", 20, true, false, 1, 0, 0, 1},
                      DamageCase{"Bullet Turret 1 Bullet Turret 2", 8, true, false, 1, 0, 0, 1},
                      DamageCase{"Bullet 2 and Bullet 3", 90, true, true, 0, 1, 1, 2},
                      DamageCase{"Tracer", 0, false, true, 0, 0, 0, 0}),
    [](const auto& info) { return case_name(info.param.name); });

TEST(EnemyDamage, OtherTagsDoNothing) {
    Sim sim;
    // The name alone would cost 15 health; the tag is what makes the enemy ignore it.
    add_projectile_template(sim, "Bullet 1 stray", "EnBul");
    PlayerShared::Player_Pos = {20, 20};
    sim.load_json(scene_of({enemy("Enemy Melee", 0, 0, 0)}));
    sim.step();
    Ref<Entity> shot(hit_with(sim, "Bullet 1 stray", {0, 0, 0}, 0));
    sim.step(2);
    EXPECT_FLOAT_EQ(foe(sim).curHP, foe(sim).HP);
    EXPECT_NE(shot.get(), nullptr);
    EXPECT_EQ(count_named(sim, "Blood"), 0);
}

TEST(EnemyDamage, CarbineShotKillsFiftyAtOnceAndFliesOn) {
    Sim sim;
    add_projectile_template(sim, "Test Bullet 2", "Bullet");
    PlayerShared::Player_Pos = {20, 20};
    // The health equals the damage, so the case also settles that exactly zero means death.
    sim.load_json(scene_of({enemy("Enemy Melee", 0, 0, 0, R"({"HP": 50, "reward": 7})")}));
    sim.step();
    Ref<Entity> shot(hit_with(sim, "Test Bullet 2", {0, 0, 0}, 0));
    sim.step(2);
    EXPECT_EQ(sim.find("Foe"), nullptr);
    EXPECT_NE(shot.get(), nullptr);
    EXPECT_EQ(FinishShared::currentKills, 1);
    EXPECT_EQ(MainMenuControllerShared::MONEY, 7);
}

TEST(EnemyDamage, DeathLeavesItsEffectsAtTheEnemyAndCountsAndPays) {
    Sim sim;
    add_projectile_template(sim, "Test Bullet 5", "Bullet");
    PlayerShared::Player_Pos = {20, 20};
    // Kills and money start above zero to show that a death adds to them and does not overwrite
    // them.
    FinishShared::currentKills = 3;
    MainMenuControllerShared::MONEY = 100;
    sim.load_json(scene_of({enemy("Enemy Sniper", 2, -1, 120)}));
    sim.step();
    // Read now, because the enemy and its reward are gone after the hit.
    const int reward = foe(sim).reward;
    ASSERT_GT(reward, 0);
    hit_with(sim, "Test Bullet 5", {2, -1, 0}, 0);
    sim.step();
    EXPECT_EQ(FinishShared::currentKills, 4);
    EXPECT_EQ(MainMenuControllerShared::MONEY, 100 + reward);
    for (const char* effect : {"Blood Dead Sprite", "Score Burst"}) {
        Entity* fx = nullptr;
        for (Entity* x : sim.scene().all_entities())
            if (x->name().find(effect) != std::string::npos) fx = x;
        ASSERT_NE(fx, nullptr) << effect;
        EXPECT_NEAR(fx->position().x, 2.0f, 0.05f) << effect;
        EXPECT_NEAR(fx->position().y, -1.0f, 0.05f) << effect;
        // The effects take over the enemy's facing as well as its place; the shot came in at 0
        // degrees, so the 120 cannot be the shot's.
        EXPECT_NEAR(angle_diff(fx->rotation(), 120.0f), 0.0f, 0.5f) << effect;
    }
    EXPECT_EQ(count_named(sim, "Blood Dead(Clone)"), 1);
}

TEST(EnemyDamage, DisabledEnemyIsStillHurtKilledCountedAndPaid) {
    Sim sim;
    add_projectile_template(sim, "Test Bullet 5", "Bullet");
    PlayerShared::Player_Pos = {20, 20};
    sim.load_json(scene_of({enemy("Enemy Melee", 0, 0, 0)}));
    // Disabling stops sight and chase but not the handling of hits, so the kill must still count.
    foe(sim).set_enabled(false);
    sim.step();
    hit_with(sim, "Test Bullet 5", {0, 0, 0}, 0);
    sim.step();
    EXPECT_EQ(sim.find("Foe"), nullptr);
    EXPECT_EQ(FinishShared::currentKills, 1);
}

// ---- traps and the single death

TEST(EnemyTraps, TwoMinesKillAHundredEachShakingAndExploding) {
    Sim sim;
    // The active shakes belong to no Sim, so those of an earlier test would spoil the counts;
    // clearing again at the end spares the next test.
    shake::clear();
    PlayerShared::Player_Pos = {20, 20};
    sim.load_json(scene_of({enemy("Enemy Brute", 0, 0, 0, R"({"HP": 100, "reward": 12})")}));
    sim.step();
    const TemplateRef mine{"Mine", sim.runtime().templates().find("Mine")};
    Ref<Entity> first(qel::spawn(mine, {0.1f, 0, 0}, 0));
    sim.step(2);
    EXPECT_EQ(first.get(), nullptr);
    // One mine takes 80: 100 leaves 20, and the second mine brings the enemy below zero.
    EXPECT_FLOAT_EQ(foe(sim).curHP, 20.0f);
    EXPECT_EQ(shake::active_count(), 1);
    EXPECT_EQ(count_named(sim, "Explosion"), 1);
    EXPECT_EQ(FinishShared::currentKills, 0);

    Ref<Entity> second(qel::spawn(mine, {-0.1f, 0, 0}, 0));
    sim.step(2);
    EXPECT_EQ(second.get(), nullptr);
    EXPECT_EQ(sim.find("Foe"), nullptr);
    // The first shake and the first explosion still run when the second mine goes off, hence two
    // of each.
    EXPECT_EQ(shake::active_count(), 2);
    EXPECT_EQ(count_named(sim, "Explosion"), 2);
    EXPECT_EQ(FinishShared::currentKills, 1);
    EXPECT_EQ(MainMenuControllerShared::MONEY, 12);
    shake::clear();
}

int enemy_hit_sounds(Sim& sim) {
    int n = 0;
    for (const auto& p : sim.audio().one_shots())
        if (p.clip == "hit_enemy") ++n;
    return n;
}

TEST(EnemyDeath, EveryHitInTheFrameOfDeathLandsButTheEnemyDiesOnce) {
    Sim sim;
    MainMenuControllerShared::volume = 1;
    shake::clear();
    add_projectile_template(sim, "Test Bullet 1", "Bullet");
    PlayerShared::Player_Pos = {20, 20};
    // Each shot takes 15 and the mine 80, so any of the three kills an enemy with 10 health. The
    // result does not depend on which one is handled first.
    sim.load_json(scene_of({enemy("Enemy Melee", 0, 0, 0, R"({"HP": 10, "reward": 9})")}));
    sim.step();
    Ref<Entity> a(hit_with(sim, "Test Bullet 1", {0.05f, 0, 0}, 0));
    Ref<Entity> b(hit_with(sim, "Test Bullet 1", {-0.05f, 0, 0}, 0));
    const TemplateRef mine{"Mine", sim.runtime().templates().find("Mine")};
    Ref<Entity> trap(qel::spawn(mine, {0, 0.05f, 0}, 0));
    sim.step();
    // One death: one kill, one payment, one set of death effects.
    EXPECT_EQ(sim.find("Foe"), nullptr);
    EXPECT_EQ(FinishShared::currentKills, 1);
    EXPECT_EQ(MainMenuControllerShared::MONEY, 9);
    EXPECT_EQ(count_named(sim, "Blood Dead(Clone)"), 1);
    EXPECT_EQ(count_named(sim, "Blood Dead Sprite"), 1);
    EXPECT_EQ(count_named(sim, "Score Burst"), 1);
    // Every hit: both shots and the mine are used up, each shot bleeds and sounds, the mine explodes.
    EXPECT_EQ(a.get(), nullptr);
    EXPECT_EQ(b.get(), nullptr);
    EXPECT_EQ(trap.get(), nullptr);
    // Two and not three: the mine shows an explosion, and only shots bleed.
    EXPECT_EQ(count_named(sim, "Blood Particle"), 2);
    EXPECT_EQ(count_named(sim, "Blood Splash 1"), 2);
    EXPECT_EQ(enemy_hit_sounds(sim), 2);
    EXPECT_EQ(count_named(sim, "Explosion"), 1);
    EXPECT_EQ(shake::active_count(), 1);
    shake::clear();
}

struct FanCase {
    const char* pellet;
    bool removed;
};

class FanOnADyingEnemy : public ::testing::TestWithParam<FanCase> {};

// Five shots from one point reach one enemy in one frame; the first is already lethal.
TEST_P(FanOnADyingEnemy, EveryShotLandsTheEnemyDiesOnceAndPiercingShotsFlyOn) {
    const FanCase c = GetParam();
    // A frame of 1/30 s holds one or two physics steps, so the hits of one frame need not all come
    // from the same step.
    Sim sim(1.0f / 30.0f);
    MainMenuControllerShared::volume = 1;
    PlayerShared::Player_Pos = {20, 20};
    sim.load_json(scene_of({enemy("Enemy Brute", 1.5f, 0, 0, R"({"HP": 10, "reward": 12})")}));
    sim.step();
    const TemplateRef pellet{c.pellet, sim.runtime().templates().find(c.pellet)};
    std::vector<Ref<Entity>> shots;
    // At 1.5 units, 6 degrees are about 0.16 to either side, narrow enough for all five shots to
    // meet the same enemy.
    for (float offset : {-6.0f, -3.0f, 0.0f, 3.0f, 6.0f}) shots.emplace_back(qel::spawn(pellet, {0, 0, 0}, offset));
    // The fan meets the enemy within a few frames at any frame time.
    sim.step(4);
    EXPECT_EQ(sim.find("Foe"), nullptr);
    EXPECT_EQ(FinishShared::currentKills, 1);
    // One reward of 12, although five lethal shots landed; paying by the hit would give 60.
    EXPECT_EQ(MainMenuControllerShared::MONEY, 12);
    EXPECT_EQ(count_named(sim, "Blood Dead(Clone)"), 1);
    EXPECT_EQ(count_named(sim, "Blood Particle"), 5);
    EXPECT_EQ(count_named(sim, "Blood FX"), 5);
    EXPECT_EQ(enemy_hit_sounds(sim), 5);
    for (const Ref<Entity>& shot : shots) EXPECT_EQ(shot.get() == nullptr, c.removed);
}

INSTANTIATE_TEST_SUITE_P(Pellets, FanOnADyingEnemy,
                         ::testing::Values(FanCase{"Bullet 3", true}, FanCase{"Bullet 5", false}),
                         [](const ::testing::TestParamInfo<FanCase>& info) {
                             std::string name = info.param.pellet;
                             // Test names may not contain spaces, so "Bullet 3" becomes "Bullet3".
                             std::erase(name, ' ');
                             return name;
                         });

}  // namespace
}  // namespace qel::test
