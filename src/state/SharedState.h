#pragma once
// Process-wide values that the game's classes share. They survive scene loads.
// Each class inherits its block, so `Player::HP` and `MainMenuController::MONEY`
// read as the class's own; code that must not include a class reads the block.
#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"

class Player;
class PlayerShooting;
class MainMenuController;
class Finish;
class GameController;
class UI;
class MainMenuAnim;
class WeaponPrice;
class CrossAdPromotion;
class AdsManager;
class GameCamera;

struct PlayerShared {
    static inline qel::Ref<Player> instance;
    static inline qel::Vec2 Player_Pos{0.0f, 0.0f};
    static inline bool go = false;
    static inline float Move_Angle = 0.0f;
    static inline float speed = 3.5f;
    static inline float maxHP = 150.0f;
    static inline float delay = 1.0f;
    static inline float HP = 0.0f;
    static inline float delayTimer = 0.0f;
};

struct PlayerShootingShared {
    static inline qel::Ref<PlayerShooting> instance;
    static inline int GUN = 1;
    static inline float KD = 0.0f;
    static inline int Magazine = 0;
    static inline int Ammo = 0;
    static inline float Reload = 0.0f;
    static inline float weight = 0.0f;
    static inline float repulsion = 0.0f;
    static inline float curKD = 0.0f;
    static inline int curMagazine = 0;
    static inline int curAmmo = 0;
    static inline float curReload = 0.0f;
    static inline bool turret = true;
    static inline int mines = 3;
    static inline int curmine = 0;
};

struct PlayerAIMShared {
    static inline bool HasTarget = false;
};

struct MainMenuControllerShared {
    static inline qel::Ref<MainMenuController> instance;
    static inline int MONEY = 0;
    static inline int LEVELS = 0;
    static inline float joystickSize = 0.5f;
    static inline int volume = 0;
    static inline int Level = 1;
};

// The legacy immediate-mode menu keeps its own set.
struct MainMenuShared {
    static inline int MONEY = 0;
    static inline int LEVELS = 0;
    static inline float joystickSize = 0.0f;
    static inline float volume = 0.0f;
    static inline int Level = 1;
};

struct FinishShared {
    static inline qel::Ref<Finish> instance;
    static inline int currentKills = 0;
};

struct GameControllerShared {
    static inline qel::Ref<GameController> instance;
};
struct UIShared {
    static inline qel::Ref<UI> instance;
};
struct MainMenuAnimShared {
    static inline qel::Ref<MainMenuAnim> instance;
};
struct WeaponPriceShared {
    static inline qel::Ref<WeaponPrice> instance;
    static inline int Money = 0;
};
struct CrossAdPromotionShared {
    static inline qel::Ref<CrossAdPromotion> instance;
};
struct AdsManagerShared {
    static inline qel::Ref<AdsManager> instance;
};
struct GameCameraShared {
    static inline qel::Ref<GameCamera> main;
    // The list starts with one callback that does nothing.
    static inline std::vector<std::function<void()>> onScreenResize{[] {}};
};

// Restores every value above to its initial value (a fresh process).
void reset_shared_state();
