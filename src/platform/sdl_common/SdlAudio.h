#pragma once
// Sound through SDL2_mixer: one-shots from a per-file cache, looping music streamed from its file,
// a global pause. Without a sound device the game stays silent (one warning).
#include <memory>
#include <string>
#include <vector>

#include "engine/services/audio/AudioSource.h"

struct Mix_Chunk;
struct _Mix_Music;
using Mix_Music = _Mix_Music;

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
    // A sound file as a one-shot, loaded once; one that does not load is warned of once.
    struct Sound {
        Mix_Chunk* chunk = nullptr;
        bool failed = false;
    };
    Sound& sound_of(const AudioClip& clip);
    Mix_Chunk* chunk(const AudioClip& clip);
    bool load_music(const AudioClip& clip);
    void free_music();

    std::vector<Sound> sounds_;  // by the clip's file id
    Mix_Music* music_ = nullptr;
    std::string music_bytes_;  // the file the music streams from
    FileId music_file_ = 0;
    bool paused_ = false;
};

}  // namespace qel::platform
