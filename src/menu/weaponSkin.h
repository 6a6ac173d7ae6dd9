#pragma once
// In a level: shows the chosen gun's model on the player figure.
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/schema.h"

class weaponSkin : public qel::Behaviour {
public:
    qel::Ref<qel::Entity> Pistol;
    qel::Ref<qel::Entity> AK;
    qel::Ref<qel::Entity> MG;
    qel::Ref<qel::Entity> Snipe;
    qel::Ref<qel::Entity> Shotgun;
    qel::Ref<qel::Entity> Crossbow;

    void start() override;

    static void describe(qel::Schema<weaponSkin>& s);
};
