#pragma once
// Swaps the locked look for the unlocked one once its gate is gone.
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/schema.h"

namespace qel {
class Entity;
}

class Door : public qel::Behaviour {
public:
    qel::Ref<qel::Entity> trigger;
    qel::Ref<qel::Entity> locked;
    qel::Ref<qel::Entity> unlocked;

    void frame_tick() override;

    static void describe(qel::Schema<Door>& s);
};
