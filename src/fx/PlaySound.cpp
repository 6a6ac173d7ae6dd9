/*
 * Looks up the audio source on its own entity at start and plays the clip through it once, at the
 * shared volume setting; without a source it logs a warning and stays silent.
 */
#include "fx/PlaySound.h"

#include "engine/services/audio/AudioSource.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "state/SharedState.h"

void PlaySound::describe(qel::Schema<PlaySound>& s) { s.field("sound", &PlaySound::sound); }

void PlaySound::start() {
    audio = qel::Ref<qel::AudioSource>(entity().get_component<qel::AudioSource>());
    qel::AudioSource* source = audio.get();
    if (!source) {
        qel::log::warn("PlaySound on '" + entity().path() + "' has no audio source");
        return;
    }
    // A sound setting of 0 plays it silently.
    source->play_one_shot(sound, static_cast<float>(MainMenuControllerShared::volume));
}

QEL_REGISTER_TYPE(PlaySound);
