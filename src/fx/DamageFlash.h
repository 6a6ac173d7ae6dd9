#pragma once
// A red flash at the screen's edges whenever the player's health drops; the
// lower the health left, the stronger the flash. The edges are the Image
// children of this entity; they are hidden between flashes. Each hit is also
// heard, at most once per flash's length, so a foe in contact that bites
// every step does not drone.
#include "engine/core/assets.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/schema.h"

namespace qel {
class AudioSource;
}

class DamageFlash : public qel::Behaviour {
public:
    float duration = 0.35f;  // seconds from full strength to nothing
    float weakest = 0.3f;    // opacity of a flash at full health
    float strongest = 0.85f; // opacity of a flash at no health
    qel::Ref<qel::AudioSource> audio;  // plays hitSound; may be unset
    qel::AudioClip hitSound;

    void start() override;
    void frame_tick() override;

    // Opacity at which a hit that leaves `hp` of `maxHp` starts its flash.
    float Strength(float hp, float maxHp) const;
    // The opacity the edges show now.
    float opacity() const { return current; }

    static void describe(qel::Schema<DamageFlash>& s);

private:
    void Show(float alpha);

    float lastHP = 0.0f;
    float strength = 0.0f;
    float timer = 0.0f;
    float current = 0.0f;
    float quiet = 0.0f;  // seconds until a hit is heard again
};
