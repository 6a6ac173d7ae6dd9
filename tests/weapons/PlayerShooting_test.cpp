// The gun: profiles, spread model and cap, the shotgun fan, cooldown, magazine,
// automatic and manual reload, keys, device deployment and the spread lines.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/presentation/render/Animator.h"
#include "player/Player.h"
#include "state/SharedState.h"
#include "support/case_name.h"
#include "support/sim.h"
#include "weapons/PlayerShooting.h"

namespace qel::test {
namespace {

// A gun entity with the real projectile templates; optionally a player figure.
std::string gun_scene(const std::string& scene_name, float rotation, bool with_player) {
    // The text begins with a comma because it is appended behind the gun inside the entities
    // array. Without a player it is empty and the array holds the gun alone.
    std::string player = with_player ? R"(,
        {"name": "Hero", "tag": "Player", "layer": "Player", "position": [2, 3],
         "components": [{"type": "Body", "linear_damping": 5}, {"type": "CircleCollider", "radius": 0.3},
                        {"type": "Player"}]})"
                                     : "";
    // Some values exist to be told apart later: the gun's depth of 0.5 shows that shots are placed
    // at depth 0, and the accuracy of 99 matches no row of the gun table, so it reveals whether
    // start-up replaced it. The two children are the spread lines that the paths Gun/Left and
    // Gun/Right refer to.
    return R"({"name": ")" + scene_name + R"(", "entities": [
        {"name": "Gun", "position": [1, 2, 0.5], "rotation": )" +
           std::to_string(rotation) + R"(,
         "components": [
            {"type": "AudioSource"},
            {"type": "Animator"},
            {"type": "PlayerShooting", "Bullet_1": "Bullet 1", "Bullet_2": "Bullet 2", "Bullet_3": "Bullet 3",
             "Bullet_5": "Bullet 5", "Turret_1": "Turret 1", "Mine": "Mine",
             "RazbrosLineLeft": "Gun/Left", "RazbrosLineRight": "Gun/Right", "PlayerAnim": "Gun",
             "reload": "reload", "shoot1": "shot_rifle", "shoot3": "shot_shotgun", "shoot4": "shot_heavy",
             "shoot5": "shot_pistol", "accuracy": 99}],
         "children": [{"name": "Left"}, {"name": "Right"}]})" +
           player + "]}";
}

// Needs a loaded scene, since it dereferences the lookup directly. The reference belongs to that
// scene's entity.
PlayerShooting& gun(Sim& sim) { return *sim.get("Gun").get_component<PlayerShooting>(); }

// Leaves out entities already marked for removal but still listed. The name is matched in part, so
// "Bullet" covers the numbered projectile templates together while "Bullet 1" narrows the search
// to one.
std::vector<Entity*> clones_of(Sim& sim, const std::string& name) {
    std::vector<Entity*> out;
    for (Entity* e : sim.scene().all_entities())
        if (e->name().find(name) != std::string::npos && !e->removal_pending()) out.push_back(e);
    return out;
}

// Counts over all the one-shots the audio has on record, so the result is a running total and not
// the plays of the last frame.
int plays_of(Sim& sim, const std::string& clip) {
    int n = 0;
    for (const auto& p : sim.audio().one_shots())
        if (p.clip == clip) ++n;
    return n;
}

// Fires once with the cooldown cleared, so no time passes between shots.
void fire_now(PlayerShooting& g) {
    // Only the cooldown is bypassed; the magazine and ammunition checks in Shoot() still apply. As
    // no frame runs, the spread does not recover between such shots either.
    PlayerShooting::curKD = 0.0f;
    g.Shoot();
}

// One expected row of the gun table. The members follow the order of the braces in the
// instantiation below, so a new member has to be added at the same place in each row.
struct Profile {
    int gun;
    float KD;
    int Magazine;
    int Ammo;
    float Reload;
    float weight;
    float repulsion;
    float accuracy;
    float shoot_razbros;
    float destabilization;
    float svedenie;
    float max_razbros;
};

// The six rows as the design gives them, written out on their own so a slip
// in the game's table shows here.
constexpr Profile kReference[] = {
    {1, 0.2f, 12, 100, 0.7f, 1, 5, 8, 4, 3, 15, 16},   {2, 1.2f, 8, 30, 2.5f, 6, 30, 2, 12, 10, 6.5f, 20},
    {3, 0.12f, 30, 120, 2, 3, 6, 3, 2, 5, 9, 17},      {4, 0.5f, 2, 40, 1.2f, 1.5f, 7, 15, 4, 3, 7, 20},
    {5, 1.2f, 8, 30, 2.5f, 6, 30, 1, 12, 10, 6.5f, 20}, {6, 0.07f, 100, 200, 6, 5, 6, 3, 1.4f, 4, 8, 18},
};

class GunTable : public ::testing::TestWithParam<Profile> {};

TEST_P(GunTable, StartUpLoadsTheChosenRowAndFillsMagazineAndAmmo) {
    const Profile p = GetParam();
    Sim sim;
    // The gun number is static and is read at start-up, so it has to be set before the first step.
    // The turret flag and the 3 s of reload are leftovers that start-up must clear; without them
    // the last two checks would prove nothing.
    PlayerShooting::GUN = p.gun;
    PlayerShooting::turret = true;
    PlayerShooting::curReload = 3.0f;
    sim.load_json(gun_scene("Fixture", 0, false));
    sim.step();
    PlayerShooting& g = gun(sim);
    EXPECT_EQ(PlayerShooting::instance.get(), &g);
    EXPECT_FLOAT_EQ(PlayerShooting::KD, p.KD);
    EXPECT_EQ(PlayerShooting::Magazine, p.Magazine);
    EXPECT_EQ(PlayerShooting::Ammo, p.Ammo);
    EXPECT_FLOAT_EQ(PlayerShooting::Reload, p.Reload);
    EXPECT_FLOAT_EQ(PlayerShooting::weight, p.weight);
    EXPECT_FLOAT_EQ(PlayerShooting::repulsion, p.repulsion);
    EXPECT_FLOAT_EQ(g.accuracy, p.accuracy);
    EXPECT_FLOAT_EQ(g.shoot_razbros, p.shoot_razbros);
    EXPECT_FLOAT_EQ(g.destabilization, p.destabilization);
    EXPECT_FLOAT_EQ(g.svedenie, p.svedenie);
    EXPECT_FLOAT_EQ(g.max_razbros, p.max_razbros);
    EXPECT_EQ(PlayerShooting::curMagazine, p.Magazine);
    EXPECT_EQ(PlayerShooting::curAmmo, p.Ammo);
    EXPECT_FLOAT_EQ(PlayerShooting::curReload, 0.0f);
    EXPECT_FALSE(PlayerShooting::turret);
}

INSTANTIATE_TEST_SUITE_P(
    SixGuns, GunTable,
    ::testing::ValuesIn(kReference),
    [](const auto& info) { return case_name("Gun", info.param.gun); });

TEST(PlayerShooting, GunOutsideTheTableKeepsLevelValuesAndStillCountsShots) {
    Sim sim;
    // The table has rows 1 to 6, so 7 selects none. Magazine and Ammo are preset because no row
    // will fill them, and start-up still copies them into the current counts: one shot then takes
    // 4 to 3 and 9 to 8.
    PlayerShooting::GUN = 7;
    PlayerShooting::Magazine = 4;
    PlayerShooting::Ammo = 9;
    sim.load_json(gun_scene("Fixture", 0, false));
    sim.step();
    PlayerShooting& g = gun(sim);
    EXPECT_FLOAT_EQ(g.accuracy, 99.0f);
    fire_now(g);
    EXPECT_EQ(PlayerShooting::curMagazine, 3);
    EXPECT_EQ(PlayerShooting::curAmmo, 8);
    // The counters go down although no projectile appears and neither of these two sounds is
    // heard.
    EXPECT_TRUE(clones_of(sim, "Bullet").empty());
    EXPECT_EQ(plays_of(sim, "shot_pistol") + plays_of(sim, "shot_rifle"), 0);
}

TEST(PlayerShooting, PistolSpreadGrowsByFourAndDropsToTheCapValue) {
    Sim sim;
    sim.load_json(gun_scene("Fixture", 0, false));
    sim.step();
    PlayerShooting& g = gun(sim);
    // Holds the resting spread of row 1 first, so the list is one entry longer than the number of
    // shots. The fourth shot reaches 24, which equals the limit of 16 + 8 and is kept; only the
    // fifth goes over it.
    std::vector<float> seen{g.razbros()};
    for (int i = 0; i < 5; ++i) {
        fire_now(g);
        seen.push_back(g.razbros());
    }
    // 28 exceeds 16 + 8, and the value set is 16 alone.
    EXPECT_EQ(seen, (std::vector<float>{8, 12, 16, 20, 24, 16}));
}

TEST(PlayerShooting, SingleShotDeviatesWithinTheSpreadAndLeavesFromTheGunAtZeroDepth) {
    Sim sim;
    sim.load_json(gun_scene("Fixture", 100, false));
    sim.step();
    PlayerShooting& g = gun(sim);
    for (int i = 0; i < 4; ++i) {
        // Read before firing, because the shot itself widens the spread. The bounds for the four
        // shots are 8, 12, 16 and 20 degrees; a reading taken afterwards would allow 4 degrees too
        // many.
        const float spread = g.razbros();
        const std::size_t before = clones_of(sim, "Bullet 1").size();
        fire_now(g);
        auto shots = clones_of(sim, "Bullet 1");
        ASSERT_EQ(shots.size(), before + 1);
        Entity* shot = shots.back();
        EXPECT_NEAR(shot->rotation(), 100.0f, spread + 1e-3f);
        EXPECT_EQ(shot->position(), (Vec3{1, 2, 0}));
    }
}

TEST(PlayerShooting, ShotgunFiresAFixedFanForOneUnitOfAmmunition) {
    Sim sim;
    PlayerShooting::GUN = 4;
    sim.load_json(gun_scene("Fixture", 100, false));
    sim.step();
    PlayerShooting& g = gun(sim);
    ASSERT_FLOAT_EQ(g.razbros(), 15.0f);
    fire_now(g);
    auto pellets = clones_of(sim, "Bullet 3");
    ASSERT_EQ(pellets.size(), 5u);
    // The gun faces 100 degrees and the spread is 15, so the pellets leave at -15, -7.5, +15, +7.5
    // and 0 degrees from it, in this order of creation. The angles are fixed, unlike the deviation
    // of a single shot.
    const float expected[5] = {85.0f, 92.5f, 115.0f, 107.5f, 100.0f};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(pellets[i]->rotation(), expected[i], 1e-3f) << "pellet " << i;
        EXPECT_EQ(pellets[i]->position(), (Vec3{1, 2, 0}));
    }
    // Five pellets cost one unit: ammunition goes from 40 to 39 and the magazine from 2 to 1.
    EXPECT_EQ(PlayerShooting::curAmmo, 39);
    EXPECT_EQ(PlayerShooting::curMagazine, 1);
    EXPECT_EQ(plays_of(sim, "shot_shotgun"), 1);
}

struct ReloadCase {
    int gun;
    int magazine;
    float reload;
};

class AutomaticReload : public ::testing::TestWithParam<ReloadCase> {};

TEST_P(AutomaticReload, LastShotStartsReloadAndMagazineRefillsOnceItRanOut) {
    const ReloadCase c = GetParam();
    Sim sim;
    PlayerShooting::GUN = c.gun;
    MainMenuControllerShared::volume = 1;
    sim.load_json(gun_scene("Fixture", 0, false));
    sim.step();
    PlayerShooting& g = gun(sim);
    // Stops one shot short of empty, to show that the reload belongs to the last shot and not to
    // an earlier one.
    for (int i = 0; i < c.magazine - 1; ++i) fire_now(g);
    EXPECT_EQ(plays_of(sim, "reload"), 0);
    fire_now(g);
    EXPECT_EQ(PlayerShooting::curMagazine, 0);
    // Still the full reload time, since no frame has run since the last shot.
    EXPECT_FLOAT_EQ(PlayerShooting::curReload, c.reload);
    ASSERT_EQ(plays_of(sim, "reload"), 1);
    EXPECT_FLOAT_EQ(sim.audio().one_shots().back().volume, 1.0f);

    // An empty magazine does not fire, whatever the cooldown.
    fire_now(g);
    // The refused shot costs no ammunition: for gun 1 the count stays at 100 - 12 = 88.
    EXPECT_EQ(PlayerShooting::curAmmo, PlayerShooting::Ammo - c.magazine);

    // Ends just before the reload does. For gun 1, (0.7 - 0.03) * 60 = 40.2 gives 40 frames or
    // 0.667 s, and the 4 further steps reach 0.733 s, past the 0.7 s.
    const int frames_short = static_cast<int>((c.reload - 0.03f) * 60.0f);
    sim.step(frames_short);
    EXPECT_EQ(PlayerShooting::curMagazine, 0);
    sim.step(4);
    EXPECT_EQ(PlayerShooting::curMagazine, c.magazine);
}

// What every row does in play: as many shots as its magazine holds, then a
// reload as long as its row says.
std::vector<ReloadCase> reload_cases() {
    std::vector<ReloadCase> out;
    for (const Profile& p : kReference) out.push_back({p.gun, p.Magazine, p.Reload});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Guns, AutomaticReload, ::testing::ValuesIn(reload_cases()),
                         [](const auto& info) { return case_name("Gun", info.param.gun); });

struct RldCase {
    int in_magazine;
    int after;
    bool reloads;
};

class ManualReload : public ::testing::TestWithParam<RldCase> {};

TEST_P(ManualReload, OnlyAPartlyUsedMagazineIsEmptiedAndReloaded) {
    const RldCase c = GetParam();
    Sim sim;
    sim.load_json(gun_scene("Fixture", 0, false));
    sim.step();
    // Written directly instead of firing, so the ammunition stays at its full 100 and the last
    // check can show that Rld() does not touch it.
    PlayerShooting::curMagazine = c.in_magazine;
    gun(sim).Rld();
    EXPECT_EQ(PlayerShooting::curMagazine, c.after);
    // 0.7 is the reload time of gun 1, which this test relies on without choosing a gun. Both a
    // full magazine and an empty one leave the timer at zero.
    EXPECT_FLOAT_EQ(PlayerShooting::curReload, c.reloads ? 0.7f : 0.0f);
    EXPECT_EQ(plays_of(sim, "reload"), c.reloads ? 1 : 0);
    // The emptied shots stay counted in the ammunition.
    EXPECT_EQ(PlayerShooting::curAmmo, 100);
}

INSTANTIATE_TEST_SUITE_P(Magazines, ManualReload,
                         ::testing::Values(RldCase{5, 0, true}, RldCase{11, 0, true}, RldCase{1, 0, true},
                                           RldCase{12, 12, false}, RldCase{0, 0, false}),
                         [](const auto& info) {
                             const RldCase& c = info.param;
                             return case_name(c.in_magazine, "InMagazine", c.reloads ? "Reloads" : "Stays");
                         });

TEST(PlayerShooting, ManualReloadOfFiveRefillsTwelveAfterPointSevenSeconds) {
    Sim sim;
    sim.load_json(gun_scene("Fixture", 0, false));
    sim.step();
    PlayerShooting::curMagazine = 5;
    gun(sim).Rld();
    // 40 frames are 0.667 s, still inside the reload, and 44 are 0.733 s. The magazine stays at
    // zero in between and then fills in one go, without the 5 shots it held being added on top.
    sim.step(40);
    EXPECT_EQ(PlayerShooting::curMagazine, 0);
    sim.step(4);
    EXPECT_EQ(PlayerShooting::curMagazine, 12);
    // Refilling takes nothing from the ammunition count; only shots lower it.
    EXPECT_EQ(PlayerShooting::curAmmo, 100);
}

TEST(PlayerShooting, CooldownBlocksTheNextShotUntilItRunsOut) {
    Sim sim;
    sim.load_json(gun_scene("Fixture", 0, false));
    sim.step();
    PlayerShooting& g = gun(sim);
    g.Shoot();
    g.Shoot();  // the same frame: a held key and the HUD's button
    EXPECT_EQ(PlayerShooting::curMagazine, 11);
    EXPECT_FLOAT_EQ(PlayerShooting::curKD, 0.2f);
    sim.step(10);  // 0.167 s
    g.Shoot();
    EXPECT_EQ(PlayerShooting::curMagazine, 11);
    // 13 frames in total are 0.217 s, the first point tested beyond the cooldown of 0.2 s.
    sim.step(3);
    g.Shoot();
    EXPECT_EQ(PlayerShooting::curMagazine, 10);
}

TEST(PlayerShooting, NoAmmunitionMeansNoShotEvenWithAFullMagazine) {
    Sim sim;
    sim.load_json(gun_scene("Fixture", 0, false));
    sim.step();
    PlayerShooting::curAmmo = 0;
    fire_now(gun(sim));
    // A shot refused for lack of ammunition must not drain the magazine.
    EXPECT_EQ(PlayerShooting::curMagazine, 12);
    EXPECT_TRUE(clones_of(sim, "Bullet 1").empty());
    PlayerShooting::curAmmo = 25;  // an ammunition pickup
    fire_now(gun(sim));
    EXPECT_EQ(clones_of(sim, "Bullet 1").size(), 1u);
    EXPECT_EQ(PlayerShooting::curAmmo, 24);
}

TEST(PlayerShooting, AssaultRifleSpreadRecoversToThreeAndRisesToEightWhileSteered) {
    Sim sim;
    PlayerShooting::GUN = 3;
    sim.load_json(gun_scene("Fixture", 0, false));
    sim.step();
    PlayerShooting& g = gun(sim);
    // Each shot adds 2 to the resting spread of 3, giving 3 + 5 * 2 = 13, which is below the limit
    // of 17 + 3, so the cap plays no part here.
    for (int i = 0; i < 5; ++i) fire_now(g);
    ASSERT_FLOAT_EQ(g.razbros(), 13.0f);
    sim.step(30);  // 0.5 s at 9 degrees per second
    EXPECT_NEAR(g.razbros(), 13.0f - 4.5f, 0.2f);
    // One more second could take off 9 degrees, more than the 5.5 left above the resting value, so
    // the spread must have stopped at its floor. The tolerance below is one frame of recovery, 9 /
    // 60 = 0.15 degrees.
    sim.step(60);
    EXPECT_NEAR(g.razbros(), 3.0f, 9.0f / 60.0f + 1e-3f);

    // Steering: the floor climbs to 3 + 5 within 1 / 1.5 s (the player is absent, so go stays as set).
    PlayerShared::go = true;
    // 45 frames are 0.75 s, a little more than the 0.667 s the climb needs, so the extra floor
    // must also stop at 5 and not run past it.
    sim.step(45);
    EXPECT_FLOAT_EQ(g.cur_stabil(), 5.0f);
    EXPECT_NEAR(g.razbros(), 8.0f, 9.0f / 60.0f + 1e-3f);
    PlayerShared::go = false;
    sim.step();
    // One frame without steering is enough: the extra floor drops to zero at once instead of
    // sinking at the rate it climbed.
    EXPECT_FLOAT_EQ(g.cur_stabil(), 0.0f);
}

TEST(PlayerShooting, HeldSpaceKeepsFireFlagWhileHeldButtonWithoutTargetDropsIt) {
    Sim sim;
    sim.load_json(gun_scene("Fixture", 0, true));
    sim.step();
    auto* anim = sim.get("Gun").get_component<Animator>();
    // Without a target, the flag can only stay up because of the held key, which is what separates
    // the two ways of firing compared here.
    PlayerAIMShared::HasTarget = false;
    sim.hold(Key::Space);
    for (int i = 0; i < 20; ++i) {
        sim.step();
        EXPECT_TRUE(anim->get_bool("Fire")) << "frame " << i;
    }
    sim.release(Key::Space);
    // 20 frames are 0.333 s, and the cooldown of 0.2 s allows a second shot in that time, so the
    // flag was also watched between shots.
    EXPECT_GT(clones_of(sim, "Bullet 1").size(), 1u);
    // The HUD path: Shoot() alone, without a target, leaves the flag false.
    for (int i = 0; i < 20; ++i) {
        gun(sim).Shoot();
        EXPECT_FALSE(anim->get_bool("Fire"));
        sim.step();
    }
    // With a target the flag goes up on a shot.
    PlayerAIMShared::HasTarget = true;
    // Waits 0.25 s, longer than the cooldown, because the loop above may have fired shortly before
    // and a refused Shoot() would not raise the flag.
    sim.step(15);
    gun(sim).Shoot();
    EXPECT_TRUE(anim->get_bool("Fire"));
}

// The magazine starts at 12 and one frame is run, so 11 means the key fired once and 12 means it
// did nothing.
struct KeyCase {
    Key key;
    bool player_in_control;
    int magazine_after;
};

class FireKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(FireKeys, FireKeysShootOnlyWhileThePlayerIsInControl) {
    const KeyCase c = GetParam();
    Sim sim;
    sim.load_json(gun_scene("Fixture", 0, true));
    sim.step();
    sim.get("Hero").get_component<Player>()->inControl = c.player_in_control;
    sim.hold(c.key);
    sim.step();
    EXPECT_EQ(PlayerShooting::curMagazine, c.magazine_after);
}

// Return is the counter-example to KeypadEnter: only the keypad's key fires. The last row holds a
// key that does fire, but with the player out of control.
INSTANTIATE_TEST_SUITE_P(Keys, FireKeys,
                         ::testing::Values(KeyCase{Key::Space, true, 11}, KeyCase{Key::P, true, 11},
                                           KeyCase{Key::KeypadEnter, true, 11}, KeyCase{Key::Return, true, 12},
                                           KeyCase{Key::Space, false, 12}),
                         [](const auto& info) {
                             const KeyCase& c = info.param;
                             return case_name(key_name(c.key), c.player_in_control ? "InControl" : "OutOfControl");
                         });

TEST(PlayerShooting, RKeyReloadsAPartlyUsedMagazine) {
    Sim sim;
    sim.load_json(gun_scene("Fixture", 0, true));
    sim.step();
    PlayerShooting::curMagazine = 5;
    sim.hold(Key::R);
    sim.step();
    EXPECT_EQ(PlayerShooting::curMagazine, 0);
    // Not compared with 0.7 exactly, since the same step may already have counted the timer down
    // by a frame, to about 0.683.
    EXPECT_GT(PlayerShooting::curReload, 0.6f);
}

TEST(PlayerShooting, TurretAndMineDeployAtThePublishedPositionOnlyWhenReady) {
    Sim sim;
    sim.load_json(gun_scene("Fixture", 0, false));
    sim.step();
    PlayerShooting& g = gun(sim);
    // With no player figure in the scene nothing overwrites this position. It differs from the
    // gun's (1, 2), so the checks show which of the two the devices use.
    PlayerShared::Player_Pos = {4, -1};
    g.Turret();
    g.MineFunc();
    EXPECT_TRUE(clones_of(sim, "Turret 1").empty());
    EXPECT_TRUE(clones_of(sim, "Mine").empty());

    // Set only after the first step, because start-up clears the turret flag.
    PlayerShooting::turret = true;
    PlayerShooting::curmine = 2;
    g.Turret();
    // The first call has used up the turret flag, so this one must place nothing. Mines are
    // counted instead: one of the two is left after a single call.
    g.Turret();
    g.MineFunc();
    auto turrets = clones_of(sim, "Turret 1");
    ASSERT_EQ(turrets.size(), 1u);
    EXPECT_EQ(turrets[0]->position(), (Vec3{4, -1, 0}));
    EXPECT_FLOAT_EQ(turrets[0]->rotation(), 0.0f);
    EXPECT_FALSE(PlayerShooting::turret);
    auto mines = clones_of(sim, "Mine");
    ASSERT_EQ(mines.size(), 1u);
    EXPECT_EQ(mines[0]->position(), (Vec3{4, -1, 0}));
    EXPECT_EQ(mines[0]->tag(), "Trap");
    EXPECT_EQ(PlayerShooting::curmine, 1);
}

TEST(PlayerShooting, EAndQKeysDeployDevices) {
    Sim sim;
    sim.load_json(gun_scene("Fixture", 0, true));
    sim.step();
    PlayerShooting::turret = true;
    PlayerShooting::curmine = 1;
    sim.hold(Key::E);
    // Both keys are down in the same frame, so neither deployment may block the other.
    sim.hold(Key::Q);
    sim.step();
    EXPECT_EQ(clones_of(sim, "Turret 1").size(), 1u);
    EXPECT_EQ(clones_of(sim, "Mine").size(), 1u);
    EXPECT_EQ(PlayerShooting::curmine, 0);
    // The figure published its own position before the deployment.
    EXPECT_EQ(clones_of(sim, "Mine")[0]->position(), (Vec3{2, 3, 0}));
}

// The level is recognised by the scene's name alone; apart from that name the four cases load the
// same scene.
struct LinesCase {
    const char* scene;
    bool shown;
};

class SpreadLines : public ::testing::TestWithParam<LinesCase> {};

TEST_P(SpreadLines, LinesShowTheSpreadOnlyInTheTwoTeachingLevels) {
    const LinesCase c = GetParam();
    Sim sim;
    sim.load_json(gun_scene(c.scene, 0, false));
    sim.step();
    fire_now(gun(sim));
    sim.step();
    Entity* left = sim.scene().find("Gun/Left");
    Entity* right = sim.scene().find("Gun/Right");
    EXPECT_EQ(left != nullptr, c.shown);
    EXPECT_EQ(right != nullptr, c.shown);
    if (c.shown) {
        // The shot widens the spread from 8 to 12, and one frame of recovery takes off 15 / 60 =
        // 0.25 degrees. The tolerance of 0.3 covers that frame, whether the lines are turned
        // before or after the recovery.
        const float r = gun(sim).razbros();
        EXPECT_NEAR(left->local_rotation(), r, 0.3f);
        // The right line mirrors the left one. Its angle of -r is reported as 360 - r, about 348
        // degrees here.
        EXPECT_NEAR(right->local_rotation(), 360.0f - r, 0.3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, SpreadLines,
                         ::testing::Values(LinesCase{"Level1Tutorial", true}, LinesCase{"Level2", true},
                                           LinesCase{"Level3", false}, LinesCase{"Arena", false}),
                         [](const auto& info) { return case_name(info.param.scene); });

TEST(PlayerShooting, ShotSoundFollowsTheSoundSetting) {
    for (int volume : {0, 1}) {
        // Each pass gets its own Sim, so the play count of 1 is not mixed with the pass before.
        Sim sim;
        MainMenuControllerShared::volume = volume;
        PlayerShooting::GUN = 5;
        sim.load_json(gun_scene("Fixture", 0, false));
        sim.step();
        fire_now(gun(sim));
        ASSERT_EQ(plays_of(sim, "shot_heavy"), 1);
        // With sound switched off the clip is still played, at volume 0, so the play count is 1 in
        // both passes.
        EXPECT_FLOAT_EQ(sim.audio().one_shots().back().volume, static_cast<float>(volume));
        EXPECT_EQ(clones_of(sim, "Bullet 5").size(), 1u);
    }
}

}  // namespace
}  // namespace qel::test
