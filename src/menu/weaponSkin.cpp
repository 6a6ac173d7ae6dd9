/*
 * Switches on the model that matches the chosen gun number when the entity starts. It hides
 * nothing, so the models are expected to be inactive in the scene.
 */
#include "menu/weaponSkin.h"

#include <string>

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "state/SharedState.h"

void weaponSkin::start() {
    const int gun = PlayerShootingShared::GUN;
    qel::log::debug(std::to_string(gun));
    const qel::Ref<qel::Entity>* model = nullptr;
    // Guns 2 and 5 share the Snipe model. The numbers follow the menu's gun order, and one outside
    // 1 to 6 shows no model.
    switch (gun) {
        case 1: model = &Pistol; break;
        case 2: model = &Snipe; break;
        case 3: model = &AK; break;
        case 4: model = &Shotgun; break;
        case 5: model = &Snipe; break;
        case 6: model = &MG; break;
        default: return;
    }
    if (qel::Entity* e = model->get())
        e->set_active(true);
    else
        qel::log::warn("weaponSkin: the model of gun " + std::to_string(gun) + " is not set");
}

void weaponSkin::describe(qel::Schema<weaponSkin>& s) {
    s.field("Pistol", &weaponSkin::Pistol)
        .field("AK", &weaponSkin::AK)
        .field("MG", &weaponSkin::MG)
        .field("Snipe", &weaponSkin::Snipe)
        .field("Shotgun", &weaponSkin::Shotgun)
        .field("Crossbow", &weaponSkin::Crossbow);
}

QEL_REGISTER_TYPE(weaponSkin);
