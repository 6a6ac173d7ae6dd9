#pragma once
// Sound as the game sees it: one-shots with a volume, looping music and a
// global pause. The platform supplies the backend; without one, sound is silent.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/audio_backend.h"
#include "engine/core/component.h"
#include "engine/core/schema.h"

namespace qel {

namespace audio {
void set_paused(bool paused);
bool paused();
}  // namespace audio

// A sound source on an entity. With `loop` set it is the scene's music: it
// plays while its entity is active and stops when the entity is deactivated.
class AudioSource : public Component {
public:
    AudioClip clip;
    bool loop = false;
    bool play_on_start = false;
    float volume = 1.0f;

    void play_one_shot(const AudioClip& clip, float volume);
    void play();
    void stop();
    bool playing() const { return playing_; }

    void on_attach() override;
    void on_detach() override;
    void on_active_changed(bool active) override;

    static void describe(Schema<AudioSource>& s);

private:
    bool playing_ = false;
};

}  // namespace qel
