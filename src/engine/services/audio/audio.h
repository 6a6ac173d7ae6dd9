#pragma once
// Sound as the game sees it: one-shots with a volume, looping music and a
// global pause. The platform supplies the backend; without one, sound is silent.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/component.h"
#include "engine/core/schema.h"

namespace qel {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void play_one_shot(const AudioClip& clip, float volume) = 0;
    virtual void play_music(const AudioClip& clip, float volume) = 0;
    virtual void stop_music() = 0;
    virtual void set_paused(bool paused) = 0;
    virtual bool paused() const = 0;
};

// Silent backend that remembers what was asked of it (headless runs, tests).
class NullAudio : public AudioBackend {
public:
    struct Played {
        std::string clip;
        float volume;
    };
    void play_one_shot(const AudioClip& clip, float volume) override;
    void play_music(const AudioClip& clip, float volume) override;
    void stop_music() override;
    void set_paused(bool paused) override { paused_ = paused; }
    bool paused() const override { return paused_; }

    const std::vector<Played>& one_shots() const { return one_shots_; }
    const std::string& music() const { return music_; }
    void clear() { one_shots_.clear(); }

private:
    std::vector<Played> one_shots_;
    std::string music_;
    bool paused_ = false;
};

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
