// The figure's contact handlers: enemy shots, bonus pickups, gates and boxes.
#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "engine/core/physics/physics.h"
#include "engine/presentation/render/ParticleSystem.h"
#include "engine/core/time.h"
#include "support/case_name.h"

namespace qel::test {
namespace {

// Checks what the player's contact handlers do with the thing touched. Most tests build a
// ContactSim, set the shared counters, pass the other entity straight to on_trigger_begin or
// on_collision_begin, and then read back the counters, sounds, effects and pending removals. The
// WalkInto tests use WalkSim to reach the same handlers through movement and physics. Health,
// ammo, mines, money and volume are static, so they outlive a Sim: a test has to set the ones it
// relies on after building its simulation, where nothing in the setup can overwrite them.
struct ContactSim {
    Sim sim{1.0f / 60.0f, false};
    explicit ContactSim(const std::string& other_name, const std::string& other_tag) {
        add_player_test_templates(sim);
        // The other entity stands at (4, 2), away from the figure at the origin, so the only
        // contact is the one a test makes by calling a handler. The 30 degree rotation gives the
        // shot tests an angle to check against.
        sim.load_json(player_scene(R"({"name": ")" + other_name + R"(", "tag": ")" + other_tag +
                                   R"(", "position": [4, 2], "rotation": 30})"));
        sim.step();
        MainMenuControllerShared::volume = 1;
    }
    Player& player() { return hero(sim); }
    Entity& other(const std::string& name) { return sim.get(name); }
    bool sparkled() { return sim.get("Hero/Sparkle").get_component<ParticleSystem>()->is_playing(); }
};

// Shared values before and after one trigger contact.
struct Gear {
    float hp = 150.0f;
    int cur_ammo = 0;
    // The cap that cur_ammo is refilled towards, and the base from which an ammo pickup's quarter
    // is worked out.
    int ammo = 100;
    bool turret = false;
    int curmine = 0;
    int money = 0;
};

// Overwrites all six shared values, so a case never depends on what an earlier test left behind.
void apply(const Gear& g) {
    Player::HP = g.hp;
    PlayerShootingShared::curAmmo = g.cur_ammo;
    PlayerShootingShared::Ammo = g.ammo;
    PlayerShootingShared::turret = g.turret;
    PlayerShootingShared::curmine = g.curmine;
    MainMenuControllerShared::MONEY = g.money;
}

struct BonusCase {
    // Becomes the test's name, which must be unique and made of letters, digits or underscores.
    // The entity name can't serve, as it holds spaces and several cases share one.
    const char* label;
    const char* name;
    Gear before;
    Gear after;
    // Whether any rule gave something. It decides both the removal and the sparkle, but not the
    // panels: TestMineFull opens its panel although nothing is taken.
    bool taken;
    // One sound for each rule that gave something, so a single contact can play several.
    int sounds;
    bool mine_panel = false;
    bool turret_panel = false;
};

// GoogleTest finds this by argument lookup and prints the label in place of the struct's raw
// bytes.
void PrintTo(const BonusCase& c, std::ostream* os) { *os << c.label; }

class BonusPickup : public ::testing::TestWithParam<BonusCase> {};

// Rules match by text within the name, so one pickup can trigger several. "Pickup TestMine" also
// contains "Mine": from 0 mines it gives 2 with two sounds, from 2 it gives 1 with one sound
// because the limit is 3. Health adds 20 up to 150. Ammo adds a quarter of the cap, with halves
// going to the even number: 30 / 4 = 7.5 gives 8, 10 / 4 = 2.5 gives 2.
TEST_P(BonusPickup, EachNameTestRunsOnItsOwn) {
    const BonusCase c = GetParam();
    ContactSim cs(c.name, "Bonus");
    apply(c.before);
    // Drops sounds recorded during the setup, so the count covers this contact alone.
    cs.sim.audio().clear();
    cs.player().on_trigger_begin(cs.other(c.name));

    EXPECT_FLOAT_EQ(Player::HP, c.after.hp);
    EXPECT_EQ(PlayerShootingShared::curAmmo, c.after.cur_ammo);
    EXPECT_EQ(PlayerShootingShared::turret, c.after.turret);
    EXPECT_EQ(PlayerShootingShared::curmine, c.after.curmine);
    EXPECT_EQ(MainMenuControllerShared::MONEY, c.after.money);
    // Removal is only pending at this point, which is why the entity can still be looked up by
    // name after it was taken.
    EXPECT_EQ(cs.other(c.name).removal_pending(), c.taken);
    EXPECT_EQ(count_sounds(cs.sim, "pickup"), c.sounds);
    for (const auto& s : cs.sim.audio().one_shots()) EXPECT_EQ(s.volume, 1.0f);
    EXPECT_EQ(cs.sparkled(), c.taken);
    // The panels start inactive and some cases leave them so; root() finds them in either state.
    EXPECT_EQ(root(cs.sim, "MinePanel").active_self(), c.mine_panel);
    EXPECT_EQ(root(cs.sim, "TurretPanel").active_self(), c.turret_panel);
    // Opening a tutorial panel stops the game clock. The scale is shared too, so it is put back to
    // 1 before the next step.
    EXPECT_EQ(time::scale(), (c.mine_panel || c.turret_panel) ? 0.0f : 1.0f);

    // A pickup that was not taken stays in the level after the frame ends.
    time::set_scale(1.0f);
    cs.sim.step();
    EXPECT_EQ(cs.sim.find(c.name) != nullptr, !c.taken);
}

// Gear{hp, cur_ammo, ammo, turret, curmine, money}
INSTANTIATE_TEST_SUITE_P(
    Rules, BonusPickup,
    ::testing::Values(
        BonusCase{"HpBelowFull", "Pickup HP", {140, 0, 100, false, 0, 0}, {150, 0, 100, false, 0, 0}, true, 1},
        BonusCase{"HpAdds20", "Pickup HP", {100, 0, 100, false, 0, 0}, {120, 0, 100, false, 0, 0}, true, 1},
        BonusCase{"HpAtFull", "Pickup HP", {150, 0, 100, false, 0, 0}, {150, 0, 100, false, 0, 0}, false, 0},
        BonusCase{"AmmoCapped", "Pickup Ammo", {150, 25, 30, false, 0, 0}, {150, 30, 30, false, 0, 0}, true, 1},
        BonusCase{"AmmoQuarter", "Pickup Ammo", {150, 10, 100, false, 0, 0}, {150, 35, 100, false, 0, 0}, true, 1},
        BonusCase{"AmmoHalfUp", "Pickup Ammo", {150, 0, 30, false, 0, 0}, {150, 8, 30, false, 0, 0}, true, 1},
        BonusCase{"AmmoHalfDown", "Pickup Ammo", {150, 0, 10, false, 0, 0}, {150, 2, 10, false, 0, 0}, true, 1},
        BonusCase{"AmmoFull", "Pickup Ammo", {150, 30, 30, false, 0, 0}, {150, 30, 30, false, 0, 0}, false, 0},
        BonusCase{"TurretNone", "Pickup Turret", {150, 0, 100, false, 0, 0}, {150, 0, 100, true, 0, 0}, true, 1},
        BonusCase{"TurretReady", "Pickup Turret", {150, 0, 100, true, 0, 0}, {150, 0, 100, true, 0, 0}, false, 0},
        BonusCase{"MineBelow", "Pickup Mine", {150, 0, 100, false, 2, 0}, {150, 0, 100, false, 3, 0}, true, 1},
        BonusCase{"MineFull", "Pickup Mine", {150, 0, 100, false, 3, 0}, {150, 0, 100, false, 3, 0}, false, 0},
        BonusCase{"Money", "Pickup Money", {150, 0, 100, false, 0, 10}, {150, 0, 100, false, 0, 15}, true, 1},
        BonusCase{"TestMineTwice", "Pickup TestMine", {150, 0, 100, false, 0, 0}, {150, 0, 100, false, 2, 0}, true,
                  2, true, false},
        BonusCase{"TestMineOneLeft", "Pickup TestMine", {150, 0, 100, false, 2, 0}, {150, 0, 100, false, 3, 0},
                  true, 1, true, false},
        BonusCase{"TestMineFull", "Pickup TestMine", {150, 0, 100, false, 3, 0}, {150, 0, 100, false, 3, 0}, false,
                  0, true, false},
        BonusCase{"TestTurretOnce", "Pickup TestTurret", {150, 0, 100, false, 0, 0}, {150, 0, 100, true, 0, 0},
                  true, 1, false, true},
        BonusCase{"TestTurretReady", "Pickup TestTurret", {150, 0, 100, true, 0, 0}, {150, 0, 100, true, 0, 0},
                  false, 0, false, true},
        BonusCase{"SeveralTexts", "HP Ammo Money", {100, 0, 100, false, 0, 0}, {120, 25, 100, false, 0, 5}, true,
                  3},
        BonusCase{"CaseSensitive", "Pickup hp ammo", {100, 0, 100, false, 0, 0}, {100, 0, 100, false, 0, 0}, false,
                  0},
        BonusCase{"CloneSuffix", "Pickup Money(Clone)", {150, 0, 100, false, 0, 0}, {150, 0, 100, false, 0, 5},
                  true, 1}),
    [](const ::testing::TestParamInfo<BonusCase>& info) { return std::string(info.param.label); });

// With the volume at 0 the sound is still issued, just at zero loudness, so counting sounds works
// whatever the setting.
TEST(BonusPickup, PlaysAtTheSoundSetting) {
    ContactSim cs("Pickup Money", "Bonus");
    MainMenuControllerShared::volume = 0;
    cs.player().on_trigger_begin(cs.other("Pickup Money"));
    ASSERT_EQ(count_sounds(cs.sim, "pickup"), 1);
    EXPECT_EQ(cs.sim.audio().one_shots().back().volume, 0.0f);
}

// At 100 health this pickup would give 20 if the name alone decided.
TEST(BonusPickup, ANameWithoutTheBonusTagIsIgnored) {
    ContactSim cs("Pickup HP", "Untagged");
    Player::HP = 100.0f;
    cs.player().on_trigger_begin(cs.other("Pickup HP"));
    EXPECT_EQ(Player::HP, 100.0f);
    EXPECT_FALSE(cs.other("Pickup HP").removal_pending());
}

struct ShotCase {
    const char* name;
    bool hurts;
};

class EnemyShot : public ::testing::TestWithParam<ShotCase> {};

// A hurting shot costs 10 health, is used up and adds a splash. The other kinds leave only the
// blood and stay in the scene.
TEST_P(EnemyShot, BleedsAlwaysAndHurtsOnlyTheFirstProjectileKind) {
    const ShotCase c = GetParam();
    ContactSim cs(c.name, "EnBul");
    Player::HP = 100.0f;
    // Starts at zero so that a handler which began a regeneration pause would show up as a changed
    // value.
    Player::delayTimer = 0.0f;
    cs.player().on_trigger_begin(cs.other(c.name));

    EXPECT_EQ(Player::HP, c.hurts ? 90.0f : 100.0f);
    EXPECT_EQ(Player::delayTimer, 0.0f) << "a projectile does not pause regeneration";
    EXPECT_EQ(cs.other(c.name).removal_pending(), c.hurts);
    EXPECT_EQ(count_spawned(cs.sim, "Test Blood"), 1);
    EXPECT_EQ(count_spawned(cs.sim, "Test Splash"), c.hurts ? 1 : 0);
    for (Entity* e : cs.sim.scene().all_entities()) {
        if (e->template_name() == "Test Blood") {
            // Blood appears where the shot is, not at the figure, and faces back along it: 30 +
            // 180 = 210 degrees.
            EXPECT_EQ(e->position(), (Vec3{4, 2, 0}));
            EXPECT_NEAR(e->rotation(), 210.0f, 1e-3f);
        }
        if (e->template_name() == "Test Splash") {
            // The shot's angle + 180, tilted by a whole number from -15 to 14.
            const float tilt = e->rotation() - 210.0f;
            // The splash's angle runs from 195 to 224, short of a full turn, so the plain
            // subtraction above needs no wrapping.
            EXPECT_GE(tilt, -15.0f);
            EXPECT_LE(tilt, 14.0f);
            EXPECT_NEAR(tilt, std::round(tilt), 1e-3f);
        }
    }
}

// These names contain spaces and brackets, which GoogleTest refuses in test names, so they pass
// through case_name first.
INSTANTIATE_TEST_SUITE_P(Names, EnemyShot,
                         ::testing::Values(ShotCase{"EnBul 1(Clone)", true}, ShotCase{"EnBul 1", true},
                                           ShotCase{"EnBul 2(Clone)", false}, ShotCase{"EnBul", false}),
                         [](const auto& info) { return case_name(info.param.name); });

TEST(GateZone, IsRemovedAtTheEndOfTheFrame) {
    ContactSim cs("Gate A", "Trigger");
    cs.player().on_trigger_begin(cs.other("Gate A"));
    EXPECT_TRUE(cs.other("Gate A").removal_pending());
    EXPECT_EQ(cs.other("Gate A").name(), "Gate A") << "still readable until the frame ends";
    cs.sim.step();
    EXPECT_EQ(cs.sim.find("Gate A"), nullptr);
}

// A box fills up completely where a pickup adds a portion: health 20 goes to 150, ammo 3 to its
// cap of 40, and a device box readies the turret and brings 1 mine to 3.
struct BoxCase {
    const char* name;
    Gear before;
    Gear after;
    int sounds;
};

class SupplyBox : public ::testing::TestWithParam<BoxCase> {};

TEST_P(SupplyBox, RefillsOnEveryNewCollisionAndStays) {
    const BoxCase c = GetParam();
    ContactSim cs(c.name, "Box");
    // The second round lowers the values again and touches the same box, which shows that it isn't
    // spent by the first.
    for (int round = 0; round < 2; ++round) {
        apply(c.before);
        cs.sim.audio().clear();
        cs.player().on_collision_begin(cs.other(c.name));
        EXPECT_EQ(Player::HP, c.after.hp);
        EXPECT_EQ(PlayerShootingShared::curAmmo, c.after.cur_ammo);
        EXPECT_EQ(PlayerShootingShared::turret, c.after.turret);
        EXPECT_EQ(PlayerShootingShared::curmine, c.after.curmine);
        EXPECT_EQ(count_sounds(cs.sim, "pickup"), c.sounds);
        // Holds for "Box Plain" as well: the effect plays on touching any box, even one that
        // refills nothing and makes no sound.
        EXPECT_TRUE(cs.sparkled());
        cs.sim.step();
        EXPECT_NE(cs.sim.find(c.name), nullptr) << "a box is never removed";
    }
}

INSTANTIATE_TEST_SUITE_P(Names, SupplyBox,
                         ::testing::Values(BoxCase{"Box HP", {20, 0, 100, false, 0, 0}, {150, 0, 100, false, 0, 0}, 1},
                                           BoxCase{"Box Ammo", {150, 3, 40, false, 0, 0}, {150, 40, 40, false, 0, 0}, 1},
                                           BoxCase{"Box Device", {150, 0, 100, false, 1, 0}, {150, 0, 100, true, 3, 0}, 1},
                                           BoxCase{"Box HP Ammo", {20, 3, 40, false, 0, 0}, {150, 40, 40, false, 0, 0}, 2},
                                           BoxCase{"Box Plain", {20, 3, 40, false, 0, 0}, {20, 3, 40, false, 0, 0}, 0}),
                         [](const auto& info) { return case_name(info.param.name); });

TEST(SupplyBox, OnlyTheBoxTagCounts) {
    ContactSim cs("Box HP", "Wall");
    Player::HP = 20.0f;
    cs.player().on_collision_begin(cs.other("Box HP"));
    EXPECT_EQ(Player::HP, 20.0f);
    EXPECT_FALSE(cs.sparkled());
}

// The pickups and boxes of the data templates, touched by really walking into them.
struct WalkSim {
    Sim sim{1.0f / 60.0f, true};
    // The handlers read the entity's name, not its template, so `name` must itself contain the
    // word for its kind, such as "HP" or "Ammo".
    WalkSim(const std::string& template_name, const std::string& name) {
        // The item lies 1.5 units to the right at the walker's own height, so holding D alone
        // leads into it.
        sim.load_json(R"({"entities": [
            {"name": "Walker", "template": "Player", "position": [0, 0]},
            {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera"}]},
            {"name": ")" + name + R"(", "template": ")" + template_name + R"(", "position": [1.5, 0]}]})");
        sim.step();
        MainMenuControllerShared::volume = 1;
    }
    // Holds D for the given frames.
    void walk_right(int frames) {
        sim.hold(Key::D);
        sim.step(frames);
        sim.release(Key::D);
    }
};

TEST(WalkInto, APickupThatIsNotNeededStaysSilently) {
    WalkSim ws("Pickup HP", "HP Pickup");
    Player::HP = Player::maxHP;
    ws.sim.audio().clear();
    ws.walk_right(90);
    // The item lies at 1.5, so a position past 2 proves that contact took place and the silence
    // isn't just a miss.
    EXPECT_GT(ws.sim.get("Walker").position().x, 2.0f) << "walked over it";
    EXPECT_NE(ws.sim.find("HP Pickup"), nullptr);
    EXPECT_EQ(count_sounds(ws.sim, "pickup"), 0);
}

TEST(WalkInto, APickupThatIsNeededIsTaken) {
    WalkSim ws("Pickup HP", "HP Pickup");
    Player::HP = 100.0f;
    Player::delayTimer = 10.0f;  // no regeneration in between
    ws.walk_right(90);
    EXPECT_EQ(ws.sim.find("HP Pickup"), nullptr);
    // Exactly one pickup's worth, 100 + 20; any regeneration during the 1.5 seconds of walking
    // would spoil the equality.
    EXPECT_EQ(Player::HP, 120.0f);
    EXPECT_EQ(count_sounds(ws.sim, "pickup"), 1);
}

TEST(WalkInto, AnAmmoBoxRefillsTwiceWhenBumpedTwice) {
    WalkSim ws("Box Ammo", "Ammo Box");
    PlayerShootingShared::Ammo = 40;
    PlayerShootingShared::curAmmo = 1;
    ws.walk_right(60);
    EXPECT_EQ(PlayerShootingShared::curAmmo, 40);
    EXPECT_LT(ws.sim.get("Walker").position().x, 1.5f) << "the box is solid";

    // Lowered while the walker is still at the box. Only a new collision refills, so it has to
    // step away to the left for 40 frames and come back.
    PlayerShootingShared::curAmmo = 2;
    ws.sim.hold(Key::A);
    ws.sim.step(40);
    ws.sim.release(Key::A);
    ws.walk_right(90);
    EXPECT_EQ(PlayerShootingShared::curAmmo, 40);
    EXPECT_NE(ws.sim.find("Ammo Box"), nullptr);
    // Sounds were not cleared between the bumps, so this is one for each.
    EXPECT_EQ(count_sounds(ws.sim, "pickup"), 2);
}

}  // namespace
}  // namespace qel::test
