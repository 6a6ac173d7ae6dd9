/*
 * Compares the "shared" part of the state dump, as text, with a literal of the initial values:
 * after a reset, after each value list of the shared state has been run through a change, and
 * after a second reset. The block macros turn those lists into calls of the change overload for
 * each value's type, so a value of a new type needs an overload here before this builds.
 */
#include "app/StateDump.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/prefs.h"
#include "state/SharedState.h"

namespace qel::app {
namespace {

// The initial values of every shared value, written out from the game's
// tables rather than from the code's list, in the dump's order and types.
const char* kFreshProcess =
    R"({"Player":{"instance":false,"Player_Pos":[0.0,0.0],"go":false,"Move_Angle":0.0,"speed":3.5,)"
    R"("maxHP":150.0,"delay":1.0,"HP":0.0,"delayTimer":0.0},)"
    R"("PlayerShooting":{"instance":false,"GUN":1,"KD":0.0,"Magazine":0,"Ammo":0,"Reload":0.0,"weight":0.0,)"
    R"("repulsion":0.0,"curKD":0.0,"curMagazine":0,"curAmmo":0,"curReload":0.0,"turret":true,"mines":3,)"
    R"("curmine":0},)"
    R"("PlayerAIM":{"HasTarget":false},)"
    R"("MainMenuController":{"instance":false,"MONEY":0,"LEVELS":0,"joystickSize":0.5,"volume":0,"Level":1,)"
    R"("joystickRestored":false},)"
    R"("MainMenu":{"MONEY":0,"LEVELS":0,"joystickSize":0.0,"volume":0.0,"Level":1},)"
    R"("Finish":{"instance":false,"currentKills":0},"GameController":{"instance":false},"UI":{"instance":false},)"
    R"("MainMenuAnim":{"instance":false},"WeaponPrice":{"instance":false,"Money":0},)"
    R"("CrossAdPromotion":{"instance":false},"AdsManager":{"instance":false},)"
    R"("GameCamera":{"main":false,"onScreenResize":1}})";

// Parsed as ordered_json because plain json sorts its keys, and the comparison would then no
// longer notice a block or value out of order.
std::string shared_dump(const PrefStore& prefs) {
    return nlohmann::ordered_json::parse(dump_state_json(prefs))["shared"].dump();
}

void change(int& v) { v += 7; }
void change(float& v) { v += 0.25f; }
void change(bool& v) { v = !v; }
void change(Vec2& v) { v = {v.x + 1.0f, v.y - 2.0f}; }
void change(ResizeCallbacks& v) { v.push_back([] {}); }
template <class T>
void change(Ref<T>&) {}  // empty in a process without scenes either way

// The type and initial arguments go unused: overload resolution picks the change, and Block names
// the class whose value it is.
#define QEL_CHANGE_VALUE(type, name, initial) change(Block::name);
#define QEL_CHANGE_BLOCK(Class)              \
    {                                        \
        using Block = Class##Shared;         \
        QEL_SHARED_##Class(QEL_CHANGE_VALUE) \
    }

TEST(StateDump, AFreshProcessHoldsTheInitialValuesAndAResetRestoresEveryOne) {
    auto prefs = make_memory_store();
    reset_shared_state();
    EXPECT_EQ(shared_dump(*prefs), kFreshProcess);

    QEL_SHARED_CLASSES(QEL_CHANGE_BLOCK)
    EXPECT_NE(shared_dump(*prefs), kFreshProcess);
    // Two samples prove the macros reached the real variables: 3 mines plus 7 make 10, and the
    // turret flag flips from true.
    EXPECT_EQ(PlayerShootingShared::mines, 10);
    EXPECT_FALSE(PlayerShootingShared::turret);

    reset_shared_state();
    EXPECT_EQ(shared_dump(*prefs), kFreshProcess);
}

}  // namespace
}  // namespace qel::app
