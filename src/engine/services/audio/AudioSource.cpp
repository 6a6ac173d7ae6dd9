/*
 * Connects an entity's sound source to the audio backend held by the Runtime. Attaching, detaching
 * and activity changes all lead to play() or stop(), and playing_ records whether this source
 * started the looping music.
 */
#include "engine/services/audio/AudioSource.h"

#include "engine/core/entity.h"
#include "engine/core/runtime.h"

namespace qel {

namespace audio {
void set_paused(bool paused) { Runtime::get().audio().set_paused(paused); }
bool paused() { return Runtime::get().audio().paused(); }
}  // namespace audio

void AudioSource::describe(Schema<AudioSource>& s) {
    s.field("clip", &AudioSource::clip)
        .field("loop", &AudioSource::loop)
        .field("play_on_start", &AudioSource::play_on_start)
        .field("volume", &AudioSource::volume)
        .op("play", &AudioSource::play);
}

void AudioSource::play_one_shot(const AudioClip& c, float vol) {
    if (c) Runtime::get().audio().play_one_shot(c, vol);
}

// Only the looping branch sets playing_, so playing() stays false for a source that has just fired
// a one-shot.
void AudioSource::play() {
    if (!clip) return;
    if (loop) {
        Runtime::get().audio().play_music(clip, volume);
        playing_ = true;
    } else {
        Runtime::get().audio().play_one_shot(clip, volume);
    }
}

// The playing_ test keeps a source that never started music from silencing another source's.
void AudioSource::stop() {
    if (playing_ && loop) Runtime::get().audio().stop_music();
    playing_ = false;
}

// A source attached to an inactive entity stays quiet here; on_active_changed starts it later.
void AudioSource::on_attach() {
    if (play_on_start && entity().active()) play();
}

void AudioSource::on_detach() { stop(); }

void AudioSource::on_active_changed(bool active) {
    if (active && play_on_start)
        play();
    else if (!active)
        stop();
}

QEL_REGISTER_TYPE(AudioSource);

}  // namespace qel
