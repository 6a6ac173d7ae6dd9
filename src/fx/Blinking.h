#pragma once
// Toggles an entity on and off at a fixed interval.
#include "engine/core/behaviour.h"
#include "engine/core/entity.h"
#include "engine/core/ref.h"
#include "engine/core/schema.h"

class Blinking : public qel::Behaviour {
public:
    qel::Ref<qel::Entity> go;
    float time = 0.0f;

    void frame_tick() override;

    static void describe(qel::Schema<Blinking>& s);

private:
    float timer = 0.0f;
    bool warned_ = false;
};
