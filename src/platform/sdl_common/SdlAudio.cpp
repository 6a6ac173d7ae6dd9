#include "platform/sdl_common/SdlAudio.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/core/file_read.h"
#include "engine/core/log.h"
#include "engine/services/audio/ClipHeader.h"

namespace qel::platform {
namespace {

constexpr int kChannels = 32;
// The longest clip, the music loop, is about 560 KB.
constexpr std::size_t kMaxSoundFileBytes = std::size_t{32} << 20;
constexpr int kShotGroup = 1;
// The rate every clip is made at, so a clip loads without a rate conversion (the
// 13 s music loop took tens of milliseconds to resample at start-up). A device
// that will not run at it gives its own rate, and clips convert at load as before.
constexpr int kMixRate = 22050;

int mix_volume(float v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

std::unique_ptr<AudioBackend> SdlAudio::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::warn(std::string("no sound device, playing silently: ") + SDL_GetError());
        return std::make_unique<NullAudio>();
    }
    // The silent device's thread sleeps one buffer at a time and is joined at
    // close: a short buffer lets a headless run end at once. Otherwise about 23 ms.
    const char* driver = SDL_GetCurrentAudioDriver();
    const int chunk = driver && std::string(driver) == "dummy" ? 32 : 512;
    if (Mix_OpenAudio(kMixRate, MIX_DEFAULT_FORMAT, 2, chunk) != 0) {
        log::warn(std::string("no sound device, playing silently: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return std::make_unique<NullAudio>();
    }
    Mix_AllocateChannels(kChannels);
    Mix_GroupChannels(0, kChannels - 1, kShotGroup);
    return std::unique_ptr<AudioBackend>(new SdlAudio());
}

SdlAudio::~SdlAudio() {
    Mix_HaltChannel(-1);
    free_music();
    for (Sound& s : sounds_)
        if (s.chunk) Mix_FreeChunk(s.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SdlAudio::Sound& SdlAudio::sound_of(const AudioClip& clip) {
    if (clip.id >= sounds_.size()) sounds_.resize(clip.id + 1);
    return sounds_[clip.id];
}

Mix_Chunk* SdlAudio::chunk(const AudioClip& clip) {
    Sound& sound = sound_of(clip);
    if (sound.chunk || sound.failed) return sound.chunk;
    const std::string& path = clip.path;
    if (const std::string fault = audio::clip_chunk_fault(path); !fault.empty()) {
        log::warn("cannot load sound " + path + ": " + fault);
        sound.failed = true;
        return nullptr;
    }
    std::string error;
    const std::optional<std::string> bytes = files::read_whole(path, kMaxSoundFileBytes, &error);
    // Closed here on every path: the mixer leaves its source open when it is too short for a format's tag.
    SDL_RWops* source = bytes ? SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())) : nullptr;
    Mix_Chunk* c = source ? Mix_LoadWAV_RW(source, 0) : nullptr;
    if (source) SDL_RWclose(source);
    if (!c) {
        log::warn("cannot load sound " + path + ": " + (bytes ? std::string(Mix_GetError()) : error));
        sound.failed = true;
        return nullptr;
    }
    sound.chunk = c;
    return c;
}

void SdlAudio::play_one_shot(const AudioClip& clip, float volume) {
    // A paused mixer stays silent, as a paused listener would.
    if (paused_ || !clip) return;
    Mix_Chunk* c = chunk(clip);
    if (!c) return;
    // The volume is set before the channel starts, so no buffer plays at the old one.
    int channel = Mix_GroupAvailable(kShotGroup);
    if (channel < 0) channel = Mix_GroupOldest(kShotGroup);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    Mix_Volume(channel, mix_volume(volume));
    Mix_PlayChannel(channel, c, 0);
}

// Music streams from its file's bytes as it plays: decoding the whole loop up
// front held the first frame back by milliseconds and its samples in memory.
bool SdlAudio::load_music(const AudioClip& clip) {
    if (music_ && music_file_ == clip.id) return true;
    free_music();
    Sound& sound = sound_of(clip);
    if (sound.failed) return false;
    const std::string& path = clip.path;
    std::string error;
    std::optional<std::string> bytes;
    if (const std::string fault = audio::clip_chunk_fault(path); !fault.empty())
        error = fault;
    else
        bytes = files::read_whole(path, kMaxSoundFileBytes, &error);
    if (bytes) {
        music_bytes_ = std::move(*bytes);
        // The mixer reads these bytes while the music plays; it closes the source when the music is freed.
        SDL_RWops* source = SDL_RWFromConstMem(music_bytes_.data(), static_cast<int>(music_bytes_.size()));
        music_ = source ? Mix_LoadMUS_RW(source, 1) : nullptr;
        if (!music_) error = Mix_GetError();
    }
    if (!music_) {
        log::warn("cannot load sound " + path + ": " + error);
        sound.failed = true;
        music_bytes_.clear();
        return false;
    }
    music_file_ = clip.id;
    return true;
}

void SdlAudio::free_music() {
    if (!music_) return;
    Mix_HaltMusic();
    Mix_FreeMusic(music_);
    music_ = nullptr;
    music_bytes_.clear();
    music_file_ = 0;
}

void SdlAudio::play_music(const AudioClip& clip, float volume) {
    if (!clip) return;
    const bool same = music_ && music_file_ == clip.id;
    if (!load_music(clip)) return;
    Mix_VolumeMusic(mix_volume(volume));
    if (same && Mix_PlayingMusic()) return;
    if (Mix_PlayMusic(music_, -1) < 0) {
        log::warn(std::string("cannot play music: ") + Mix_GetError());
        return;
    }
    if (paused_) Mix_PauseMusic();
}

void SdlAudio::stop_music() { Mix_HaltMusic(); }

void SdlAudio::set_paused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (paused) {
        Mix_Pause(-1);
        Mix_PauseMusic();
    } else {
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }
}

}  // namespace qel::platform
