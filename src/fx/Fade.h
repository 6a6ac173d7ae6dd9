#pragma once
// Fades a sprite out after a wait, optionally removing the entity once it is
// fully transparent. Starts over each time the entity is enabled.
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/schema.h"

namespace qel {
class Sprite;
}

class Fade : public qel::Behaviour {
public:
    qel::Ref<qel::Sprite> sprite;
    float speed = 1.0f;
    float wait = 0.0f;
    bool destroy = true;

    void on_enable() override;
    void frame_tick() override;

    static void describe(qel::Schema<Fade>& s);

private:
    float waittimer = 0.0f;
    bool warned_ = false;
};
