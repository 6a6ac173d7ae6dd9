/*
 * Exercises a sound backend that can be used before its device exists. Calls made early are kept
 * as state, and opening a shared gate builds the device through a factory and passes that state
 * on. The tests supply the factory as a lambda; where it returns a NullAudio, what reached the
 * device can be read back from it. After the opening, calls go straight through.
 */
#include "engine/services/audio/DeferredAudio.h"

#include <gtest/gtest.h>

#include <memory>

namespace qel {
namespace {

// The device opens late; what was asked before then reaches it as one state.
TEST(DeferredAudio, KeepsMusicAndPauseUntilItOpensAndDropsOneShots) {
    NullAudio* device = nullptr;
    int opened = 0;
    auto gate = std::make_shared<AudioGate>();
    DeferredAudio audio(gate, [&]() {
        ++opened;
        auto d = std::make_unique<NullAudio>();
        // Taken before ownership leaves with the return value, so the pointer is usable only while
        // audio holds the device.
        device = d.get();
        return d;
    });
    const AudioClip menu{"music_loop", "sounds/music_loop.wav"};
    const AudioClip level{"level_loop", "sounds/level_loop.wav"};
    audio.play_one_shot({"click", "sounds/click.wav"}, 1.0f);
    audio.play_music(menu, 0.5f);
    audio.play_music(level, 0.4f);
    audio.set_paused(true);
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(audio.paused());

    // The second opening must not build a second device, hence the count of exactly 1.
    gate->open();
    gate->open();
    ASSERT_EQ(opened, 1);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->music(), "level_loop") << "the last music asked for plays";
    EXPECT_TRUE(device->paused());
    EXPECT_TRUE(device->one_shots().empty()) << "a click nobody could hear is not played late";

    audio.set_paused(false);
    audio.play_one_shot({"click", "sounds/click.wav"}, 1.0f);
    EXPECT_FALSE(device->paused());
    EXPECT_EQ(device->one_shots().size(), 1u);
    audio.stop_music();
    EXPECT_TRUE(device->music().empty());
}

TEST(DeferredAudio, StoppedMusicDoesNotStartWhenTheDeviceOpens) {
    NullAudio* device = nullptr;
    auto gate = std::make_shared<AudioGate>();
    DeferredAudio audio(gate, [&]() {
        auto d = std::make_unique<NullAudio>();
        device = d.get();
        return d;
    });
    audio.play_music({"music_loop", "sounds/music_loop.wav"}, 1.0f);
    audio.stop_music();
    gate->open();
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->music().empty());
}

// A sound made after the gate opened opens at once; one gone before the gate
// opens is not called; a device that will not open leaves silence.
TEST(DeferredAudio, OpensLateOrAtOnceAndOutlivesNothing) {
    auto gate = std::make_shared<AudioGate>();
    int opened = 0;
    auto counting = [&]() {
        ++opened;
        return std::make_unique<NullAudio>();
    };
    { DeferredAudio gone(gate, counting); }
    // A factory that returns null is a device that will not open; is_open() still turns true,
    // because the silent fallback takes its place.
    DeferredAudio refused(gate, []() { return std::unique_ptr<AudioBackend>(); });
    gate->open();
    EXPECT_EQ(opened, 0) << "a sound destroyed before the gate opened is not opened";
    EXPECT_TRUE(refused.is_open());
    refused.play_music({"music_loop", "sounds/music_loop.wav"}, 1.0f);  // reaches the silent fallback
    // With the gate already open, the constructor itself runs the factory and the count goes from
    // 0 to 1.
    DeferredAudio late(gate, counting);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(late.is_open());
}

}  // namespace
}  // namespace qel
