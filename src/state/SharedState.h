#pragma once
// Process-wide values that the game's classes share. They survive scene loads.
// Each class inherits its block, so `Player::HP` and `MainMenuController::MONEY`
// read as the class's own; code that must not include a class reads the block.
//
// Each value is one line of its class's list: X(type, name, initial value).
// The declarations, reset_shared_state() and the state dump are all made from
// these lists, so a new shared value is one new line here.
#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"

using ResizeCallbacks = std::vector<std::function<void()>>;

#define QEL_SHARED_Player(X)                          \
    X(qel::Ref<Player>, instance, {})                 \
    X(qel::Vec2, Player_Pos, (qel::Vec2{0.0f, 0.0f})) \
    X(bool, go, false)                                \
    X(float, Move_Angle, 0.0f)                        \
    X(float, speed, 3.5f)                             \
    X(float, maxHP, 150.0f)                           \
    X(float, delay, 1.0f)                             \
    X(float, HP, 0.0f)                                \
    X(float, delayTimer, 0.0f)

#define QEL_SHARED_PlayerShooting(X)          \
    X(qel::Ref<PlayerShooting>, instance, {}) \
    X(int, GUN, 1)                            \
    X(float, KD, 0.0f)                        \
    X(int, Magazine, 0)                       \
    X(int, Ammo, 0)                           \
    X(float, Reload, 0.0f)                    \
    X(float, weight, 0.0f)                    \
    X(float, repulsion, 0.0f)                 \
    X(float, curKD, 0.0f)                     \
    X(int, curMagazine, 0)                    \
    X(int, curAmmo, 0)                        \
    X(float, curReload, 0.0f)                 \
    X(bool, turret, true)                     \
    X(int, mines, 3)                          \
    X(int, curmine, 0)

#define QEL_SHARED_PlayerAIM(X) X(bool, HasTarget, false)

// joystickRestored: the stored touch-zone size is read once per launch, so a
// reset keeps the size in memory until the next launch.
#define QEL_SHARED_MainMenuController(X)          \
    X(qel::Ref<MainMenuController>, instance, {}) \
    X(int, MONEY, 0)                              \
    X(int, LEVELS, 0)                             \
    X(float, joystickSize, 0.5f)                  \
    X(int, volume, 0)                             \
    X(int, Level, 1)                              \
    X(bool, joystickRestored, false)

// The legacy immediate-mode menu keeps its own set.
#define QEL_SHARED_MainMenu(X)   \
    X(int, MONEY, 0)             \
    X(int, LEVELS, 0)            \
    X(float, joystickSize, 0.0f) \
    X(float, volume, 0.0f)       \
    X(int, Level, 1)

#define QEL_SHARED_Finish(X)          \
    X(qel::Ref<Finish>, instance, {}) \
    X(int, currentKills, 0)

#define QEL_SHARED_GameController(X) X(qel::Ref<GameController>, instance, {})
#define QEL_SHARED_UI(X) X(qel::Ref<UI>, instance, {})
#define QEL_SHARED_MainMenuAnim(X) X(qel::Ref<MainMenuAnim>, instance, {})

#define QEL_SHARED_WeaponPrice(X)          \
    X(qel::Ref<WeaponPrice>, instance, {}) \
    X(int, Money, 0)

#define QEL_SHARED_CrossAdPromotion(X) X(qel::Ref<CrossAdPromotion>, instance, {})
#define QEL_SHARED_AdsManager(X) X(qel::Ref<AdsManager>, instance, {})

// The resize list starts with one callback that does nothing.
#define QEL_SHARED_GameCamera(X)      \
    X(qel::Ref<GameCamera>, main, {}) \
    X(ResizeCallbacks, onScreenResize, (ResizeCallbacks{[] {}}))

// Every class with shared values, in the order the state dump lists them.
#define QEL_SHARED_CLASSES(C) \
    C(Player)                 \
    C(PlayerShooting)         \
    C(PlayerAIM)              \
    C(MainMenuController)     \
    C(MainMenu)               \
    C(Finish)                 \
    C(GameController)         \
    C(UI)                     \
    C(MainMenuAnim)           \
    C(WeaponPrice)            \
    C(CrossAdPromotion)       \
    C(AdsManager)             \
    C(GameCamera)

#define QEL_SHARED_FORWARD(Class) class Class;
QEL_SHARED_CLASSES(QEL_SHARED_FORWARD)
#undef QEL_SHARED_FORWARD

#define QEL_SHARED_DECLARE(type, name, initial) static inline type name = initial;
#define QEL_SHARED_BLOCK(Class)                \
    struct Class##Shared {                     \
        QEL_SHARED_##Class(QEL_SHARED_DECLARE) \
    };
QEL_SHARED_CLASSES(QEL_SHARED_BLOCK)
#undef QEL_SHARED_BLOCK
#undef QEL_SHARED_DECLARE

// Restores every value above to its initial value (a fresh process).
void reset_shared_state();
