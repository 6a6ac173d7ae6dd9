#pragma once
// Plays one sound through the entity's own audio source at start-up.
#include "engine/core/assets.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/schema.h"

namespace qel {
class AudioSource;
}

class PlaySound : public qel::Behaviour {
public:
    qel::AudioClip sound;

    void start() override;

    static void describe(qel::Schema<PlaySound>& s);

private:
    qel::Ref<qel::AudioSource> audio;
};
