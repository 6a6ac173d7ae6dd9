// Sound clips: the input is a sound file played as a one-shot and as looping
// music by the mixer backend on SDL's silent audio driver.
#include <cstdlib>

#include "FuzzFiles.h"
#include "FuzzRuntime.h"
#include "engine/core/assets.h"
#include "platform/sdl_common/SdlAudio.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        qel::fuzz::runtime();
        return true;
    }();
    (void)ready;
    const qel::AudioClip clip{"fuzz", qel::fuzz::write_input("clip.wav", data, size)};
    // A fresh mixer for each input: it keeps every clip it has decoded.
    const std::unique_ptr<qel::AudioBackend> audio = qel::platform::SdlAudio::open();
    audio->play_one_shot(clip, 1.0f);
    audio->play_music(clip, 0.5f);
    audio->set_paused(true);
    audio->set_paused(false);
    audio->stop_music();
    return 0;
}
