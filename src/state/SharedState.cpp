#include "state/SharedState.h"

#include "engine/core/shared_reset.h"

void reset_shared_state() {
    PlayerShared::instance = {};
    PlayerShared::Player_Pos = {0.0f, 0.0f};
    PlayerShared::go = false;
    PlayerShared::Move_Angle = 0.0f;
    PlayerShared::speed = 3.5f;
    PlayerShared::maxHP = 150.0f;
    PlayerShared::delay = 1.0f;
    PlayerShared::HP = 0.0f;
    PlayerShared::delayTimer = 0.0f;

    PlayerShootingShared::instance = {};
    PlayerShootingShared::GUN = 1;
    PlayerShootingShared::KD = 0.0f;
    PlayerShootingShared::Magazine = 0;
    PlayerShootingShared::Ammo = 0;
    PlayerShootingShared::Reload = 0.0f;
    PlayerShootingShared::weight = 0.0f;
    PlayerShootingShared::repulsion = 0.0f;
    PlayerShootingShared::curKD = 0.0f;
    PlayerShootingShared::curMagazine = 0;
    PlayerShootingShared::curAmmo = 0;
    PlayerShootingShared::curReload = 0.0f;
    PlayerShootingShared::turret = true;
    PlayerShootingShared::mines = 3;
    PlayerShootingShared::curmine = 0;

    PlayerAIMShared::HasTarget = false;

    MainMenuControllerShared::instance = {};
    MainMenuControllerShared::MONEY = 0;
    MainMenuControllerShared::LEVELS = 0;
    MainMenuControllerShared::joystickSize = 0.5f;
    MainMenuControllerShared::volume = 0;
    MainMenuControllerShared::Level = 1;

    MainMenuShared::MONEY = 0;
    MainMenuShared::LEVELS = 0;
    MainMenuShared::joystickSize = 0.0f;
    MainMenuShared::volume = 0.0f;
    MainMenuShared::Level = 1;

    FinishShared::instance = {};
    FinishShared::currentKills = 0;
    GameControllerShared::instance = {};
    UIShared::instance = {};
    MainMenuAnimShared::instance = {};
    WeaponPriceShared::instance = {};
    WeaponPriceShared::Money = 0;
    CrossAdPromotionShared::instance = {};
    AdsManagerShared::instance = {};
    GameCameraShared::main = {};
    GameCameraShared::onScreenResize = {[] {}};
}

namespace {
[[maybe_unused]] const bool registered = [] {
    qel::shared_state::add_reset(reset_shared_state);
    return true;
}();
}  // namespace
