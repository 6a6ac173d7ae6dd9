#include "platform/sdl_common/SdlAudio.h"

#include <gtest/gtest.h>

#include <cstdlib>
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
    ScopedEnv env("SDL_AUDIODRIVER", "no-such-driver");
    auto audio = SdlAudio::open();
    ASSERT_NE(audio, nullptr);
    EXPECT_NE(dynamic_cast<NullAudio*>(audio.get()), nullptr);
    EXPECT_EQ(warnings_.size(), 1u);
    EXPECT_TRUE(errors_.empty());
    audio->play_one_shot({"click", paths::asset_path("sounds/click.wav")}, 1.0f);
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
    EXPECT_FALSE(audio->paused());
    audio->set_paused(true);
    EXPECT_TRUE(audio->paused());
    audio->set_paused(false);
    EXPECT_FALSE(audio->paused());
    audio->stop_music();
    EXPECT_TRUE(warnings_.empty());
}

TEST_F(SdlAudioTest, AMissingClipWarnsOnceNotOnEveryPlay) {
    ScopedEnv env("SDL_AUDIODRIVER", "dummy");
    auto audio = SdlAudio::open();
    ASSERT_EQ(dynamic_cast<NullAudio*>(audio.get()), nullptr);
    AudioClip missing{"gone", "/nonexistent/gone.wav"};
    audio->play_one_shot(missing, 1.0f);
    audio->play_one_shot(missing, 1.0f);
    audio->play_music(missing, 1.0f);
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_NE(warnings_[0].find("gone.wav"), std::string::npos);
}

}  // namespace
}  // namespace qel::platform
