#pragma once
// Where sound goes: the platform supplies a backend; the runtime holds one and
// falls back to a silent one.
#include <string>
#include <vector>

#include "engine/core/assets.h"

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

}  // namespace qel
