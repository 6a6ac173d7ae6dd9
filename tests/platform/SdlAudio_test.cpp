/*
 * Runs the audio backend through real SDL_mixer calls and judges it by the log lines it emits and
 * the mixer state it leaves. Each test picks an SDL driver through the environment, opens the
 * audio, plays clips and then checks the warnings collected by the shared fixture. A cast to
 * NullAudio tells the silent fallback from an opened device. The last test also writes its own
 * sound files, with chunk lengths that may be false, and plays them from disk.
 */
#include "platform/sdl_common/SdlAudio.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "support/ScopedEnv.h"

namespace qel::platform {
namespace {

using test::ScopedEnv;

class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The observer captures this fixture, so TearDown has to replace it before the fixture is
        // destroyed. It is set before the test body runs, so warnings from open() are caught too.
        log::set_observer([this](log::Level level, const std::string& text) {
            if (level == log::Level::Warn) warnings_.push_back(text);
            if (level == log::Level::Error) errors_.push_back(text);
        });
    }
    void TearDown() override { log::set_observer({}); }
    std::vector<std::string> warnings_;
    std::vector<std::string> errors_;
};

TEST_F(SdlAudioTest, WithoutASoundDeviceItFallsBackToSilenceWithOneWarning) {
    // The driver has to be set before open(). Declared first, it is also destroyed after the
    // audio.
    ScopedEnv env("SDL_AUDIODRIVER", "no-such-driver");
    auto audio = SdlAudio::open();
    ASSERT_NE(audio, nullptr);
    EXPECT_NE(dynamic_cast<NullAudio*>(audio.get()), nullptr);
    EXPECT_EQ(warnings_.size(), 1u);
    EXPECT_TRUE(errors_.empty());
    audio->play_one_shot({"click", paths::asset_path("sounds/click.wav")}, 1.0f);
    // The count is still the one from open(): playing on the silent fallback adds no warning.
    EXPECT_EQ(warnings_.size(), 1u);
}

TEST_F(SdlAudioTest, PlaysOneShotsAndMusicAndPausesOnTheDummyDevice) {
    ScopedEnv env("SDL_AUDIODRIVER", "dummy");
    auto audio = SdlAudio::open();
    ASSERT_NE(audio, nullptr);
    ASSERT_EQ(dynamic_cast<NullAudio*>(audio.get()), nullptr) << "the dummy device should open";
    AudioClip click{"click", paths::asset_path("sounds/click.wav")};
    AudioClip music{"music_loop", paths::asset_path("sounds/music_loop.wav")};
    for (int i = 0; i < 40; ++i) audio->play_one_shot(click, 0.5f);  // more than there are channels
    audio->play_music(music, 2.0f);  // volumes beyond 1 are clamped
    audio->play_music(music, 0.3f);  // the same music again keeps playing
    EXPECT_TRUE(Mix_PlayingMusic());
    // Passing -1 reads the volume without changing it. The second call's 0.3 must have taken
    // effect although the music was not restarted: 128 * 3 / 10 is 38 in whole numbers.
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME * 3 / 10);
    EXPECT_FALSE(audio->paused());
    audio->set_paused(true);
    EXPECT_TRUE(audio->paused());
    // Mix_PlayingMusic stays true while music is paused, so the pause needs its own query.
    EXPECT_TRUE(Mix_PausedMusic()) << "the music pauses with the rest";
    audio->set_paused(false);
    EXPECT_FALSE(audio->paused());
    EXPECT_FALSE(Mix_PausedMusic());
    audio->stop_music();
    EXPECT_FALSE(Mix_PlayingMusic());
    audio->play_music(music, 0.3f);  // stopped music starts again
    EXPECT_TRUE(Mix_PlayingMusic());
    // This covers the whole test: running out of channels and a volume of 2.0 must both pass
    // without a warning.
    EXPECT_TRUE(warnings_.empty());
}

TEST_F(SdlAudioTest, AMissingClipWarnsOnceNotOnEveryPlay) {
    ScopedEnv env("SDL_AUDIODRIVER", "dummy");
    auto audio = SdlAudio::open();
    ASSERT_EQ(dynamic_cast<NullAudio*>(audio.get()), nullptr);
    AudioClip missing{"gone", "/nonexistent/gone.wav"};
    audio->play_one_shot(missing, 1.0f);
    audio->play_one_shot(missing, 1.0f);
    // Asking for the same clip as music must not add a warning to the one its effect already gave.
    audio->play_music(missing, 1.0f);
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_NE(warnings_[0].find("gone.wav"), std::string::npos);
}

// A RIFF or FORM file of the given chunks, each an id and its bytes; `declared`
// overrides the length written for the chunk of that id.
std::string sound_file(const char* form, const char* kind, const std::vector<std::pair<std::string, std::string>>& chunks,
                       const std::string& overridden = "", std::uint32_t declared = 0) {
    const bool little = std::string(form) == "RIFF";
    auto u32 = [little](std::uint32_t v) {
        std::string b(4, '\0');
        // RIFF stores lengths low byte first, FORM high byte first: 400 becomes 90 01 00 00 or 00
        // 00 01 90.
        for (int i = 0; i < 4; ++i) b[little ? i : 3 - i] = static_cast<char>(v >> (8 * i));
        return b;
    };
    std::string body = kind;
    for (const auto& [id, bytes] : chunks) {
        body += id + u32(id == overridden ? declared : static_cast<std::uint32_t>(bytes.size())) + bytes;
        // Chunks start on even offsets. The pad byte is not counted in the chunk's own length, so
        // "abc" declares 3 but takes 4 bytes.
        if (bytes.size() % 2) body += '\0';
    }
    // The outer length is always the true size of the body, so an overridden chunk length is the
    // only false one in the file.
    return form + u32(static_cast<std::uint32_t>(body.size())) + body;
}

// A header that declares more than the file holds is refused before the
// mixer's loader allocates what it declares; padded odd chunks still play; a
// file too short for any format is refused without leaving it open.
TEST_F(SdlAudioTest, ClipsWhoseChunksRunPastTheFileAreRefusedByName) {
    ScopedEnv env("SDL_AUDIODRIVER", "dummy");
    auto audio = SdlAudio::open();
    ASSERT_EQ(dynamic_cast<NullAudio*>(audio.get()), nullptr);
    // 22050 Hz mono 16-bit PCM, as the game's clips are.
    const std::string fmt = std::string("\x01\x00\x01\x00\x22\x56\x00\x00\x44\xac\x00\x00\x02\x00\x10\x00", 16);
    const std::string samples(400, '\0');
    struct Case {
        const char* name;
        std::string bytes;
        const char* fault;  // null: plays
    };
    const Case cases[] = {
        {"plain.wav", sound_file("RIFF", "WAVE", {{"fmt ", fmt}, {"data", samples}}), nullptr},
        {"odd_chunk.wav", sound_file("RIFF", "WAVE", {{"fmt ", fmt}, {"LIST", "abc"}, {"data", samples}}), nullptr},
        {"data_4gb.wav", sound_file("RIFF", "WAVE", {{"fmt ", fmt}, {"data", samples}}, "data", 0xffffff56u),
         "chunk 'data' declares 4294967126 bytes, past the end of the file"},
        {"fmt_past_end.wav", sound_file("RIFF", "WAVE", {{"fmt ", fmt}, {"data", samples}}, "fmt ", 1u << 30),
         "chunk 'fmt ' declares 1073741824 bytes, past the end of the file"},
        {"sound_past_end.aiff", sound_file("FORM", "AIFF", {{"COMM", std::string(18, '\1')}, {"SSND", samples}}, "SSND",
                                           0x7fffffffu),
         "chunk 'SSND' declares 2147483647 bytes, past the end of the file"},
        {"tag_only.wav", "\xe7IFF", "cannot load sound"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one audio object and one list, so earlier warnings must go before
        // counting. Each case has its own clip name, as a repeated failing clip would not warn
        // again.
        warnings_.clear();
        const std::string path = std::string(QEL_TEST_OUTPUT_DIR) + "/" + c.name;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // it is played.
        std::ofstream(path, std::ios::binary) << c.bytes;
        audio->play_one_shot({c.name, path}, 1.0f);
        if (!c.fault) {
            // The message is evaluated only on failure, so front() is never called on an empty
            // list.
            EXPECT_TRUE(warnings_.empty()) << warnings_.front();
            continue;
        }
        ASSERT_EQ(warnings_.size(), 1u);
        EXPECT_NE(warnings_[0].find(c.name), std::string::npos) << warnings_[0];
        EXPECT_NE(warnings_[0].find(c.fault), std::string::npos) << warnings_[0];
    }
}

}  // namespace
}  // namespace qel::platform
