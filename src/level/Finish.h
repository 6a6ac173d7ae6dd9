#pragma once
// The finish zone: with enough kills the player's entry saves the money,
// unlocks the next level and hands over to the level controller.
#include "engine/core/behaviour.h"
#include "engine/core/schema.h"
#include "state/SharedState.h"

namespace qel {
class Entity;
}

class Finish : public qel::Behaviour, public FinishShared {
public:
    int Kills = 0;

    void start() override;
    void on_trigger_begin(qel::Entity& other) override;

    static void describe(qel::Schema<Finish>& s);
};
