/*
 * Finds the interfaces with dynamic_cast, so a null component or one of another class gives null;
 * the forms without arguments begin from the shared instances.
 */
#include "state/ControllerCalls.h"

#include "state/SharedState.h"

LevelCalls* level_calls(qel::Component* controller) { return dynamic_cast<LevelCalls*>(controller); }
MenuCalls* menu_calls(qel::Component* controller) { return dynamic_cast<MenuCalls*>(controller); }

LevelCalls* level_calls() { return level_calls(GameControllerShared::instance.component()); }
MenuCalls* menu_calls() { return menu_calls(MainMenuControllerShared::instance.component()); }
