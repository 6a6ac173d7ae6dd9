// The typewriter: per-character timing, the pause before the character after
// a comma or a full stop, the typing sound, and restarts by ChangeText.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/schema.h"
#include "engine/presentation/ui/Text.h"
#include "fx/UITextTypeWriter.h"
#include "state/SharedState.h"
#include "support/sim.h"

namespace qel::test {
namespace {

// 1/64 s: 0.125 s is 8 frames and 0.5 s is 32, exactly.
constexpr float kFrame = 1.0f / 64.0f;

// The extra text is pasted straight after the last field of the typewriter, so it must begin with
// a comma, as in `, "playOnAwake": false`. Nothing is escaped: a quote in the initial text would
// break the JSON.
std::string scene_with(const std::string& initial, const std::string& extra) {
    return R"({"entities": [{"name": "Story", "components": [
        {"type": "AudioSource"},
        {"type": "Text", "text": ")" +
           initial + R"("},
        {"type": "UITextTypeWriter", "AS": "Story", "typeSOund": "typing")" +
           extra + "}]}]}";
}

// The text's content after each frame, frame 0 being the state right after loading.
std::vector<std::string> record(Sim& sim, Text& text, int frames) {
    // The state before the first step is stored too, so the result has frames + 1 entries and an
    // index is the frame number.
    std::vector<std::string> seen{text.text};
    for (int i = 0; i < frames; ++i) {
        sim.step();
        seen.push_back(text.text);
    }
    return seen;
}

// First frame at which the content equals `what`, or -1.
int first_frame(const std::vector<std::string>& seen, const std::string& what) {
    // The text keeps its content until the next character, so the first match is the frame in
    // which the last character of `what` arrived.
    for (std::size_t i = 0; i < seen.size(); ++i)
        if (seen[i] == what) return static_cast<int>(i);
    return -1;
}

TEST(UITextTypeWriter, LetterCommaLetterWaitsTheExtraPauseBeforeTheSecondLetter) {
    Sim sim(kFrame);
    MainMenuControllerShared::volume = 1;
    sim.load_json(scene_with("a,b", ""));
    Text& text = *sim.get("Story").get_component<Text>();
    const std::vector<std::string> seen = record(sim, text, 70);
    // a at once; 0.125 s; the comma; 0.125 s + 0.5 s; b; 0.125 s; done.
    EXPECT_EQ(first_frame(seen, "a"), 0);
    EXPECT_EQ(first_frame(seen, "a,"), 8);
    // The comma comes at frame 8. The normal delay adds 8 frames and the pause 32, so b arrives at
    // 8 + 8 + 32 = 48.
    EXPECT_EQ(first_frame(seen, "a,b"), 48);
    ASSERT_EQ(sim.audio().one_shots().size(), 3u) << "one typing sound per character";
    EXPECT_EQ(sim.audio().one_shots()[0].clip, "typing");
    EXPECT_FLOAT_EQ(sim.audio().one_shots()[0].volume, 1.0f);
}

TEST(UITextTypeWriter, RoutineEndsTheNormalDelayAfterTheLastCharacter) {
    Sim sim(kFrame);
    sim.load_json(scene_with("a,b", ""));
    // b comes at frame 48; the wait after it is the normal 0.125 s, not the pause.
    sim.step(55);
    // The end is due at 48 + 8 = 56, so the routine still runs after 55 steps and is gone one step
    // later.
    EXPECT_EQ(sim.scene().routine_count(), 1u);
    sim.step(1);
    EXPECT_EQ(sim.scene().routine_count(), 0u);
}

TEST(UITextTypeWriter, ClosingFullStopTakesNoExtraPause) {
    Sim sim(kFrame);
    sim.load_json(scene_with("ab.", R"(, "delayToStart": 0.25)"));
    Text& text = *sim.get("Story").get_component<Text>();
    EXPECT_EQ(text.text, "") << "emptied on creation, typing waits for the start delay";
    // Sixty frames tell the two outcomes apart: with the normal delay the routine ends at 32 + 8 =
    // 40, with the extra pause it would last until 72.
    const std::vector<std::string> seen = record(sim, text, 60);
    EXPECT_EQ(first_frame(seen, "a"), 16);
    EXPECT_EQ(first_frame(seen, "ab"), 24);
    EXPECT_EQ(first_frame(seen, "ab."), 32);
    // Ends 0.125 s after the full stop.
    EXPECT_EQ(sim.scene().routine_count(), 0u);
}

TEST(UITextTypeWriter, SoundSettingZeroTypesSilently) {
    Sim sim(kFrame);
    MainMenuControllerShared::volume = 0;
    sim.load_json(scene_with("hi", ""));
    sim.step(20);
    // Volume 0 does not skip the sounds: each character still issues one, at volume 0.
    ASSERT_EQ(sim.audio().one_shots().size(), 2u);
    EXPECT_FLOAT_EQ(sim.audio().one_shots()[1].volume, 0.0f);
}

TEST(UITextTypeWriter, WithoutPlayOnAwakeTheTextKeepsItsContentUntilChangeText) {
    Sim sim(kFrame);
    sim.load_json(scene_with("Press play", R"(, "playOnAwake": false)"));
    Text& text = *sim.get("Story").get_component<Text>();
    sim.step(100);
    EXPECT_EQ(text.text, "Press play");
    EXPECT_TRUE(sim.audio().one_shots().empty());
    auto* tw = sim.get("Story").get_component<UITextTypeWriter>();
    // The call by name goes through the registered operation. Its first letter appears without a
    // step, so this form adds no start delay.
    ASSERT_TRUE(call_op(*tw, "ChangeText", 0, "Go"));
    EXPECT_EQ(text.text, "G") << "the bound form types at once";
    sim.step(8);
    EXPECT_EQ(text.text, "Go");
}

TEST(UITextTypeWriter, ChangeTextWhileTypingStartsOverFromAnEmptyField) {
    Sim sim(kFrame);
    sim.load_json(scene_with("abcdefgh", ""));
    Text& text = *sim.get("Story").get_component<Text>();
    auto* tw = sim.get("Story").get_component<UITextTypeWriter>();
    // Letters arrive at frames 0, 8 and 16, and the fourth is due at 24, so frame 20 lies in the
    // middle of typing.
    sim.step(20);
    EXPECT_EQ(text.text, "abc");
    tw->ChangeText("xy", 0.125f);
    EXPECT_EQ(text.text, "");
    EXPECT_EQ(tw->current_story(), "xy");
    // The old text would have been complete at frame 56. Recording 100 frames gives a routine that
    // was not stopped the time to betray itself.
    const std::vector<std::string> seen = record(sim, text, 100);
    EXPECT_EQ(first_frame(seen, "x"), 8);
    EXPECT_EQ(first_frame(seen, "xy"), 16);
    EXPECT_EQ(seen.back(), "xy") << "nothing of the old text is typed afterwards";
    EXPECT_EQ(sim.scene().routine_count(), 0u);
}

TEST(UITextTypeWriter, TwoCallsDuringTheStartDelayTypeOnlyTheLastText) {
    Sim sim(kFrame);
    sim.load_json(scene_with("", R"(, "playOnAwake": false)"));
    Text& text = *sim.get("Story").get_component<Text>();
    auto* tw = sim.get("Story").get_component<UITextTypeWriter>();
    // This call would start typing at frame 32, which is 28 frames after the second call. The
    // second call must cancel it and count its own 0.5 s from the beginning.
    tw->ChangeText("one", 0.5f);
    sim.step(4);
    tw->ChangeText("two", 0.5f);
    const std::vector<std::string> seen = record(sim, text, 100);
    EXPECT_EQ(seen.back(), "two");
    EXPECT_EQ(first_frame(seen, "t"), 32);
    // Three sounds are exactly those of the last text; a letter typed from the first one would add
    // to them.
    EXPECT_EQ(sim.audio().one_shots().size(), 3u);
}

TEST(UITextTypeWriter, PauseOwedByThePreviousTextsFullStopDelaysTheNextTextsFirstLetter) {
    Sim sim(kFrame);
    sim.load_json(scene_with("ok.", ""));
    Text& text = *sim.get("Story").get_component<Text>();
    auto* tw = sim.get("Story").get_component<UITextTypeWriter>();
    // The full stop comes at frame 16 and the routine ends at 24, so nothing is running when the
    // next text is set.
    sim.step(30);
    ASSERT_EQ(text.text, "ok.");
    // No start delay is passed, so the 32 frames before the first letter are the owed pause alone.
    // That debt outlives the routine and is not cleared by ChangeText.
    tw->ChangeText("no");
    const std::vector<std::string> seen = record(sim, text, 50);
    // The routine waits the 0.5 s owed to the full stop before the first letter.
    EXPECT_EQ(seen[0], "");
    EXPECT_EQ(first_frame(seen, "n"), 32);
    EXPECT_EQ(first_frame(seen, "no"), 40);
}

TEST(UITextTypeWriter, AccentedLettersAppearWhole) {
    Sim sim(kFrame);
    // In UTF-8 each accented letter takes two bytes. Typing byte by byte would show half a letter
    // for a while and play five sounds instead of three.
    sim.load_json(scene_with("\u00e9t\u00e9", ""));
    Text& text = *sim.get("Story").get_component<Text>();
    const std::vector<std::string> seen = record(sim, text, 30);
    EXPECT_EQ(seen[0], "\u00e9");
    EXPECT_EQ(first_frame(seen, "\u00e9t"), 8);
    EXPECT_EQ(first_frame(seen, "\u00e9t\u00e9"), 16);
    EXPECT_EQ(sim.audio().one_shots().size(), 3u);
}

}  // namespace
}  // namespace qel::test
