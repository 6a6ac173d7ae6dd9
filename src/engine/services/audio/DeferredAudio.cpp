/*
 * Stands in for a sound device until its gate opens, then creates the device and forwards calls to
 * it. Instances made before that wait in the gate's list; those made afterwards, or without a
 * gate, open in their constructor.
 */
#include "engine/services/audio/DeferredAudio.h"

#include <algorithm>
#include <utility>

namespace qel {

void AudioGate::open() {
    if (open_) return;
    // Set before any opener runs, so a DeferredAudio made by one opens at once instead of joining
    // a list already taken.
    open_ = true;
    const std::vector<DeferredAudio*> waiting = std::move(waiting_);
    waiting_.clear();
    for (DeferredAudio* audio : waiting) audio->open_now();
}

DeferredAudio::DeferredAudio(std::shared_ptr<AudioGate> gate, Opener open)
    : gate_(std::move(gate)), open_(std::move(open)) {
    if (!gate_ || gate_->is_open())
        open_now();
    else
        gate_->waiting_.push_back(this);
}

// The gate holds plain pointers, so a waiting instance must take itself off the list before it
// goes.
DeferredAudio::~DeferredAudio() {
    if (!gate_) return;
    auto& waiting = gate_->waiting_;
    waiting.erase(std::remove(waiting.begin(), waiting.end(), this), waiting.end());
}

void DeferredAudio::open_now() {
    if (real_) return;
    if (open_) real_ = open_();
    // Dropping the opener releases whatever it captured; it is needed only once.
    open_ = nullptr;
    if (!real_) real_ = std::make_unique<NullAudio>();
    real_->set_paused(paused_);
    if (music_) real_->play_music(music_, music_volume_);
}

void DeferredAudio::play_one_shot(const AudioClip& clip, float volume) {
    if (real_) real_->play_one_shot(clip, volume);
}

void DeferredAudio::play_music(const AudioClip& clip, float volume) {
    music_ = clip;
    music_volume_ = volume;
    if (real_) real_->play_music(clip, volume);
}

void DeferredAudio::stop_music() {
    music_ = AudioClip{};
    if (real_) real_->stop_music();
}

void DeferredAudio::set_paused(bool paused) {
    paused_ = paused;
    if (real_) real_->set_paused(paused);
}

}  // namespace qel
