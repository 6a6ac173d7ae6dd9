/*
 * Notes each one-shot's clip name and volume, and for music just the latest clip's name.
 */
#include "engine/core/audio_backend.h"

namespace qel {

void NullAudio::play_one_shot(const AudioClip& clip, float volume) { one_shots_.push_back({clip.name, volume}); }
void NullAudio::play_music(const AudioClip& clip, float) { music_ = clip.name; }
void NullAudio::stop_music() { music_.clear(); }

}  // namespace qel
