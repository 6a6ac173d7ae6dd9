#pragma once
// Sound whose device opens late: a page may make its sound device only after
// the player's first tap or key (before, the browser refuses to start it and
// warns). Until then the music asked for and the pause are kept and one-shots
// dropped, as nothing could be heard; on opening the music starts as asked.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/audio_backend.h"

namespace qel {

class DeferredAudio;

// Opens every deferred sound made with it, now and later, once open() is called.
class AudioGate {
public:
    void open();
    bool is_open() const { return open_; }

private:
    friend class DeferredAudio;
    std::vector<DeferredAudio*> waiting_;
    bool open_ = false;
};

class DeferredAudio : public AudioBackend {
public:
    using Opener = std::function<std::unique_ptr<AudioBackend>()>;
    // `open` makes the real device (it may give none: then sound is silent).
    DeferredAudio(std::shared_ptr<AudioGate> gate, Opener open);
    ~DeferredAudio() override;
    DeferredAudio(const DeferredAudio&) = delete;
    DeferredAudio& operator=(const DeferredAudio&) = delete;

    bool is_open() const { return real_ != nullptr; }

    void play_one_shot(const AudioClip& clip, float volume) override;
    void play_music(const AudioClip& clip, float volume) override;
    void stop_music() override;
    void set_paused(bool paused) override;
    bool paused() const override { return paused_; }

private:
    friend class AudioGate;
    void open_now();

    std::shared_ptr<AudioGate> gate_;
    Opener open_;
    std::unique_ptr<AudioBackend> real_;
    AudioClip music_;
    float music_volume_ = 0.0f;
    bool paused_ = false;
};

}  // namespace qel
