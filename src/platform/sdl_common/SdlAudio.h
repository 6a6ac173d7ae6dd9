#pragma once
// Sound through SDL2_mixer: one-shots from a per-file cache, looping music,
// a global pause. Without a sound device the game stays silent (one warning).
#include <memory>
#include <string>
#include <vector>

#include "engine/services/audio/AudioSource.h"

struct Mix_Chunk;

namespace qel::platform {

class SdlAudio : public AudioBackend {
public:
    // The mixer backend, or NullAudio with one warning when no device opens.
    static std::unique_ptr<AudioBackend> open();
    ~SdlAudio() override;

    void play_one_shot(const AudioClip& clip, float volume) override;
    void play_music(const AudioClip& clip, float volume) override;
    void stop_music() override;
    void set_paused(bool paused) override;
    bool paused() const override { return paused_; }

private:
    SdlAudio() = default;
    // A sound file loaded once; one that does not load is warned of once.
    struct Sound {
        Mix_Chunk* chunk = nullptr;
        bool failed = false;
    };
    Mix_Chunk* chunk(const AudioClip& clip);

    std::vector<Sound> sounds_;  // by the clip's file id
    // Music loops on a reserved channel, so every clip format that plays as a one-shot loops too.
    FileId music_ = 0;
    bool paused_ = false;
};

}  // namespace qel::platform
