#pragma once
// A world text (on the entity or a child) that rises and fades out, then
// removes the entity: the amount of a pickup shown where it was taken.
#include "engine/core/behaviour.h"
#include "engine/core/schema.h"

class FloatingText : public qel::Behaviour {
public:
    float rise = 1.2f;      // world units per second
    float lifetime = 0.9f;  // seconds until fully transparent

    void start() override;
    void frame_tick() override;

    static void describe(qel::Schema<FloatingText>& s);

private:
    float age = 0.0f;
    float startAlpha = 1.0f;
};
