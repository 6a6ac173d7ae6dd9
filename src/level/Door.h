#pragma once
// Swaps the locked look for the unlocked one once its gate is gone; a door
// that stood gated plays its opening sound once as it opens.
#include "engine/core/assets.h"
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
    qel::AudioClip openSound;  // through the door's own sound source; may be unset

    void frame_tick() override;

    static void describe(qel::Schema<Door>& s);

private:
    bool gated = false;  // the gate was seen standing
};
