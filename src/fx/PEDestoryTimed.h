#pragma once
// Kept so that scene data naming it still loads; it does nothing.
#include "engine/core/behaviour.h"
#include "engine/core/schema.h"

class PEDestoryTimed : public qel::Behaviour {
public:
    void start() override {}
    void frame_tick() override {}

    static void describe(qel::Schema<PEDestoryTimed>& s);
};
