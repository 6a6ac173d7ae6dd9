#pragma once
// One gun button of the shop: its gun number and price, handed to the menu
// controller when pressed.
#include "engine/core/behaviour.h"
#include "engine/core/schema.h"
#include "state/SharedState.h"

class WeaponPrice : public qel::Behaviour, public WeaponPriceShared {
public:
    int GunNum = 0;
    int GunPrice = 0;

    void start() override;
    void frame_tick() override;
    void WeaponSelected();

    static void describe(qel::Schema<WeaponPrice>& s);
};
