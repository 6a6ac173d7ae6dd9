/*
 * Fades the images on the entity's children after the player loses HP. Each tick compares HP with
 * the previous tick's value, restarts a countdown on a drop and turns the time left into opacity.
 */
#include "fx/DamageFlash.h"

#include <algorithm>

#include "engine/core/entity.h"
#include "engine/core/time.h"
#include "engine/services/audio/AudioSource.h"
#include "engine/presentation/ui/Image.h"
#include "state/SharedState.h"

void DamageFlash::describe(qel::Schema<DamageFlash>& s) {
    s.field("duration", &DamageFlash::duration)
        .field("weakest", &DamageFlash::weakest)
        .field("strongest", &DamageFlash::strongest)
        .field("audio", &DamageFlash::audio)
        .field("hitSound", &DamageFlash::hitSound);
}

float DamageFlash::Strength(float hp, float maxHp) const {
    const float share = maxHp > 0.0f ? std::clamp(hp / maxHp, 0.0f, 1.0f) : 0.0f;
    // With weakest 0.2 and strongest 0.8, 25 of 100 HP gives 0.2 + 0.6 * 0.75 = 0.65.
    return weakest + (strongest - weakest) * (1.0f - share);
}

void DamageFlash::start() {
    lastHP = PlayerShared::HP;
    Show(0.0f);
}

void DamageFlash::frame_tick() {
    const float hp = PlayerShared::HP;
    quiet = std::max(0.0f, quiet - qel::time::delta());
    if (hp < lastHP) {
        strength = Strength(hp, PlayerShared::maxHP);
        timer = duration;
        // Further hits within duration of the last sound restart the flash but stay silent.
        if (quiet <= 0.0f)
            if (qel::AudioSource* a = audio.get()) {
                a->play_one_shot(hitSound, static_cast<float>(MainMenuControllerShared::volume));
                quiet = duration;
            }
    }
    // Stored after healing too, so the next drop is measured from the healed level.
    lastHP = hp;
    timer = std::max(0.0f, timer - qel::time::delta());
    Show(duration > 0.0f ? strength * timer / duration : 0.0f);
}

void DamageFlash::Show(float alpha) {
    current = alpha;
    for (qel::Entity* edge : entity().children()) {
        auto* image = edge->get_component<qel::Image>();
        if (!image) continue;
        image->colour.a = alpha;
        image->set_image_enabled(alpha > 0.0f);
    }
}

QEL_REGISTER_TYPE(DamageFlash);
