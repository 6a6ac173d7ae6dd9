#pragma once
// What the game's other classes ask of the level controller and the menu
// controller. The controllers implement these, so a caller names the call in
// code without including a controller's class.
#include "engine/core/component.h"

class LevelCalls {
public:
    virtual void Death() = 0;
    virtual void AfterContinue() = 0;
    virtual void TestMinePanelPause() = 0;
    virtual void TestTurretPanelPause() = 0;

protected:
    ~LevelCalls() = default;
};

class MenuCalls {
public:
    virtual void AddMoneyOnWatchingAds() = 0;
    virtual void Click() = 0;

protected:
    ~MenuCalls() = default;
};

// The controller a component is, or null (no component, or another class).
LevelCalls* level_calls(qel::Component* controller);
MenuCalls* menu_calls(qel::Component* controller);
// The running level's and menu's controllers, or null where there is none.
LevelCalls* level_calls();
MenuCalls* menu_calls();
