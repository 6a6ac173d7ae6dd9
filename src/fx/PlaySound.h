#pragma once
// Plays one sound through the entity's own audio source at start-up.
#include "engine/assets.h"
#include "engine/behaviour.h"
#include "engine/ref.h"
#include "engine/schema.h"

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
