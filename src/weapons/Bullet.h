#pragma once
// Every projectile: flies straight along its facing, expires after its
// lifetime and removes itself on touching a wall or the player figure. What it
// does to a receiver is decided by the receiver from its tag and name.
#include "engine/core/assets.h"
#include "engine/core/behaviour.h"
#include "engine/core/schema.h"

class Bullet : public qel::Behaviour {
public:
    float lifetime = 1.0f;
    float speed = 10.0f;
    qel::TemplateRef DestroyParticle;

    void start() override;
    void frame_tick() override;
    void on_trigger_begin(qel::Entity& other) override;

    static void describe(qel::Schema<Bullet>& s);
};
