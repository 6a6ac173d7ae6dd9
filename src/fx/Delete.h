#pragma once
// Removes its entity a number of seconds after start-up.
#include "engine/core/behaviour.h"
#include "engine/core/schema.h"

class Delete : public qel::Behaviour {
public:
    float timer = 0.0f;  // 0 keeps the entity

    void start() override;

    static void describe(qel::Schema<Delete>& s);
};
