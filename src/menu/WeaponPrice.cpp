/*
 * Ties one gun's number and price to its shop button and passes a press on to the menu controller,
 * which decides whether to equip, offer or refuse the gun.
 */
#include "menu/WeaponPrice.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/runtime.h"
#include "menu/MainMenuController.h"
#include "state/PrefKeys.h"

void WeaponPrice::start() { instance = qel::Ref<WeaponPrice>(this); }

// Copies the stored amount, not the controller's MONEY; WeaponSelected does not use this copy.
void WeaponPrice::frame_tick() { Money = qel::prefs().get_int(PrefKeys::money); }

void WeaponPrice::WeaponSelected() {
    MainMenuController* controller = MainMenuControllerShared::instance.get();
    if (!controller) {
        qel::log::warn("WeaponPrice: MainMenuController.instance is not set");
        return;
    }
    controller->Click();
    controller->WeaponSelection(GunNum, GunPrice);
    // Logged after the selection, yet a purchase still waiting for confirmation does not show
    // here.
    qel::log::debug(qel::prefs().get_string(std::to_string(GunNum)));
}

void WeaponPrice::describe(qel::Schema<WeaponPrice>& s) {
    s.field("GunNum", &WeaponPrice::GunNum)
        .field("GunPrice", &WeaponPrice::GunPrice)
        .op("WeaponSelected", &WeaponPrice::WeaponSelected);
}

QEL_REGISTER_TYPE(WeaponPrice);
