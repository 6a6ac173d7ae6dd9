/*
 * Tests the text form of scripted input from parsing to replay. A script becomes a list of events
 * in frame order, which a player hands out frame by frame or which is applied directly to an input
 * state. A recorder writes events back as script text, and parsing that text must yield equal
 * events. Malformed or oversized scripts must raise an error that carries the line number and a
 * short reason.
 */
#include "engine/core/input_script.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <sstream>

#include "support/case_name.h"

namespace qel {
namespace {

TEST(InputScript, ParsesEveryEventKindWithCommentsAndBlankLines) {
    auto events = parse_input_script(
        "# a comment line\n"
        "\n"
        "0 key W down   # trailing comment\n"
        "2 touch 3 down 0.25 0.5\n"
        "3 touch 3 move 0.3 0.6\n"
        "4 touch 3 up 1 0\n"
        "5 tap 0.9 0.1\n"
        "5 key KeypadEnter up\n"
        "6 screenshot shots/a.png\n"
        "8 quit\n");
    // Eight event lines give nine events, because the tap expands into a touch down and a touch
    // up.
    ASSERT_EQ(events.size(), 9u);
    EXPECT_EQ(events[0].action, ScriptAction::KeyDown);
    EXPECT_EQ(events[0].key, Key::W);
    EXPECT_EQ(events[1].action, ScriptAction::TouchDown);
    EXPECT_EQ(events[1].touch_id, 3);
    EXPECT_DOUBLE_EQ(events[1].u, 0.25);
    EXPECT_DOUBLE_EQ(events[1].v, 0.5);
    EXPECT_EQ(events[3].action, ScriptAction::TouchUp);
    // The tap: down at its frame, up one frame later, after the other lines of its frame.
    EXPECT_EQ(events[4].action, ScriptAction::TouchDown);
    EXPECT_EQ(events[4].frame, 5);
    EXPECT_GE(events[4].touch_id, kTapTouchIdBase);
    EXPECT_EQ(events[5].action, ScriptAction::KeyUp);
    EXPECT_EQ(events[5].key, Key::KeypadEnter);
    // The tap's release falls on frame 6 and comes before the screenshot scripted for that same
    // frame.
    EXPECT_EQ(events[6].action, ScriptAction::TouchUp);
    EXPECT_EQ(events[6].frame, 6);
    // The release must carry the id of its own press, or the touch would stay held.
    EXPECT_EQ(events[6].touch_id, events[4].touch_id);
    EXPECT_EQ(events[7].action, ScriptAction::Screenshot);
    EXPECT_EQ(events[7].file, "shots/a.png");
    EXPECT_EQ(events[8].action, ScriptAction::Quit);
    EXPECT_EQ(events[8].frame, 8);
}

struct BadScript {
    const char* text;
    int line;
    // A fragment searched for within the reason, so the rest of the wording may change without
    // breaking the row.
    const char* reason;
};

class InputScriptRefuses : public ::testing::TestWithParam<BadScript> {};

TEST_P(InputScriptRefuses, NamesTheLineAndTheReason) {
    const BadScript& c = GetParam();
    try {
        parse_input_script(c.text);
        FAIL() << "accepted: " << c.text;
    } catch (const ScriptError& e) {
        EXPECT_EQ(e.line(), c.line) << c.text;
        EXPECT_NE(e.reason().find(c.reason), std::string::npos) << e.reason();
        EXPECT_NE(std::string(e.what()).find("line " + std::to_string(c.line)), std::string::npos);
    }
}

// Each row breaks one rule. Test names are built from the script text, and GoogleTest needs names
// unique within a suite, so a new row needs a text that yields a new name.
INSTANTIATE_TEST_SUITE_P(
    Table, InputScriptRefuses,
    ::testing::Values(
        BadScript{"0 key W down\n5 key W up\n4 key A down\n", 3, "comes before frame 5"},
        BadScript{"0 key Shift down\n", 1, "unknown key name 'Shift'"},
        BadScript{"0 key w down\n", 1, "unknown key name 'w'"},
        BadScript{"0 key W pressed\n", 1, "not down or up"},
        BadScript{"# c\n1 tap 1.5 0.5\n", 2, "outside [0, 1]"},
        BadScript{"1 tap 0.5 -0.1\n", 1, "outside [0, 1]"},
        BadScript{"1 tap 0.5 nan\n", 1, "not a number"},
        BadScript{"1 tap 0.5 0.5x\n", 1, "not a number"},
        BadScript{"1 touch 2 move 0.5 0.5\n", 1, "not down"},
        BadScript{"1 touch 2 down 0.5 0.5\n2 touch 2 down 0.5 0.5\n", 2, "already down"},
        BadScript{"1 touch -1 down 0.5 0.5\n", 1, "touch id"},
        BadScript{"1 touch 2 hover 0.5 0.5\n", 1, "not down, move or up"},
        BadScript{"1 touch 2 down 0.5\n", 1, "expected '<frame> touch"},
        BadScript{"-1 quit\n", 1, "whole number from 0 up"},
        BadScript{"x quit\n", 1, "whole number from 0 up"},
        BadScript{"3\n", 1, "expected '<frame> <event>"},
        BadScript{"3 jump\n", 1, "unknown event 'jump'"},
        BadScript{"3 quit now\n", 1, "expected '<frame> quit'"},
        BadScript{"3 screenshot\n", 1, "expected '<frame> screenshot <file>'"}),
    [](const auto& info) { return test::case_name(info.param.text); });

TEST(InputScript, PlayerHandsOutEachFramesEventsOnce) {
    ScriptPlayer player(parse_input_script("0 key W down\n0 key A down\n2 key W up\n"));
    EXPECT_EQ(player.events_for(0).size(), 2u);
    // A frame with no events gives an empty result and does not use up the events of frame 2.
    EXPECT_TRUE(player.events_for(1).empty());
    EXPECT_EQ(player.events_for(2).size(), 1u);
    EXPECT_TRUE(player.finished());
    // The script has no quit line, so the player reports no quit frame rather than the last frame.
    EXPECT_FALSE(player.quit_frame().has_value());
}

// Script positions are fractions of the screen: 0.25 of width 200 is 50, and 0.75 of height 100 is
// 75. The vertical axis is not flipped. The screen size must be set before the events are applied.
TEST(InputScript, AppliedEventsReachTheInputInPixelsFromTheLowerLeft) {
    Input input;
    input.set_screen_size(200, 100);
    for (const ScriptEvent& e : parse_input_script("0 key Space down\n0 touch 7 down 0.25 0.75\n"))
        apply_event(e, input);
    EXPECT_TRUE(input.key_held(Key::Space));
    const Touch* t = input.find_touch(7);
    ASSERT_NE(t, nullptr);
    EXPECT_FLOAT_EQ(t->position.x, 50.0f);
    EXPECT_FLOAT_EQ(t->position.y, 75.0f);
}

TEST(InputScript, FormattedEventsParseBackToTheSameEvents) {
    ScriptRecorder rec;
    ScriptEvent e;
    e.frame = 4;
    e.action = ScriptAction::TouchMove;
    e.touch_id = 100;
    // One third has no finite decimal form, so the writer must print enough digits for the parser
    // to recover the identical double.
    e.u = 1.0 / 3.0;
    e.v = 0.123456789012345678;
    // The press is recorded a frame earlier with the same id, because the parser refuses a move
    // for a touch that is not down.
    ScriptEvent down = e;
    down.frame = 3;
    down.action = ScriptAction::TouchDown;
    ScriptEvent key;
    key.frame = 4;
    key.action = ScriptAction::KeyDown;
    key.key = Key::Escape;
    rec.record(down);
    rec.record(e);
    rec.record(key);
    std::ostringstream out;
    rec.write(out);
    auto back = parse_input_script(out.str());
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[1].frame, 4);
    EXPECT_EQ(back[1].touch_id, 100);
    EXPECT_EQ(back[1].u, e.u);  // exact: replays must land on the same pixels
    EXPECT_EQ(back[1].v, e.v);
    EXPECT_EQ(back[2].key, Key::Escape);
}

// Limits that keep a run bounded, and refusals that stay one short line
// whatever the script holds.
TEST(InputScript, RefusesWhatWouldNotRunOrWouldRunForever) {
    std::string crowded;
    // The loop bound is inclusive, giving one tap beyond the limit: 1001 lines, with the last
    // refused. Taps on one frame must not count towards the limit of 64 held touches, or the
    // refusal would come much sooner with a different reason.
    for (int i = 0; i <= kMaxEventsPerFrame; ++i) crowded += "7 tap 0.5 0.5\n";
    std::string held;
    // Ids differ on each line, since repeating one would be refused as already down before the
    // limit of 64 is reached. The 65th line is the one refused.
    for (std::size_t i = 0; i <= kMaxTouchesHeld; ++i) held += "0 touch " + std::to_string(i) + " down 0.5 0.5\n";
    struct Case {
        const char* what;
        std::string text;
        int line;
        const char* reason;
    };
    // The first row is one past the largest frame allowed. The second also exceeds a 32-bit int,
    // so it must be refused by range and not wrap to a valid frame.
    const Case cases[] = {
        {"a frame no run reaches", "100000000 quit\n", 1, "from 0 up to 99999999"},
        {"twelve digits", "999999999999 quit\n", 1, "from 0 up to 99999999"},
        {"too many events in a frame", crowded, kMaxEventsPerFrame + 1, "frame 7 has more than 1000 events"},
        {"too many touches held", held, static_cast<int>(kMaxTouchesHeld) + 1, "more than 64 touches held at once"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            parse_input_script(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const ScriptError& e) {
            EXPECT_EQ(e.line(), c.line);
            EXPECT_NE(e.reason().find(c.reason), std::string::npos) << e.reason();
        }
    }
}

TEST(InputScript, RefusalsQuoteAShortEscapedPrefix) {
    // The explicit length of 2 keeps the leading zero byte, which would otherwise end the literal
    // at once. Five million letters follow, so a message quoting the whole word would be huge.
    const std::string bad = std::string("\0\x1b", 2) + std::string(5'000'000, 'z');
    // The bad word takes each field's place in turn: frame, event, key name, key state, touch id,
    // touch action and coordinate.
    const std::string lines[] = {
        bad + " quit\n",
        "1 " + bad + "\n",
        "1 key " + bad + " down\n",
        "1 key W " + bad + "\n",
        "1 touch " + bad + " down 0.5 0.5\n",
        "1 touch 3 " + bad + " 0.5 0.5\n",
        "1 tap " + bad + " 0.5\n",
    };
    for (const std::string& line : lines) {
        // Only a prefix is traced, so a failure does not print five million characters.
        SCOPED_TRACE(line.substr(0, 12));
        try {
            parse_input_script(line);
            ADD_FAILURE() << "accepted";
        } catch (const ScriptError& e) {
            const std::string message = e.what();
            EXPECT_LT(message.size(), 200u);
            EXPECT_EQ(message.find('\0'), std::string::npos);
            // The zero and escape bytes must appear as visible hex text, followed by the start of
            // the word and an ellipsis marking the cut.
            EXPECT_NE(message.find("\\x00\\x1bzzz"), std::string::npos) << message;
            EXPECT_NE(message.find("..."), std::string::npos) << message;
        }
    }
}

// What a recording holds reads back as the very same events.
TEST(InputScript, EveryRecordedEventReplaysAsItself) {
    // The explicit ids are large, to check that ids given to taps avoid those the script uses
    // itself. The tiny coordinates are subnormal doubles, which some library conversions report as
    // range errors although they are valid values between 0 and 1.
    const std::string script =
        "0 touch 1000000000 down 0.5 0.5\n"
        "0 tap 0.25 0.25\n"
        "1 touch 1000000001 down 4.9406564584124654e-324 2.2250738585072009e-308\n"
        "1 tap 0.75 1e-310\n"
        "2 touch 1000000000 up 0.5 0.5\n"
        "3 touch 1000000001 up 0 0\n";
    const std::vector<ScriptEvent> run = parse_input_script(script);
    // Six lines with two taps among them: 4 + 2 * 2 = 8 events.
    ASSERT_EQ(run.size(), 8u);
    std::set<int> ids;
    for (const ScriptEvent& e : run) ids.insert(e.touch_id);
    EXPECT_EQ(ids.size(), 4u);  // each tap has an id of its own
    // Index 3 follows the first touch, the first tap's press, and that tap's release, which opens
    // frame 1.
    EXPECT_EQ(run[3].touch_id, 1000000001);
    EXPECT_EQ(run[3].u, std::numeric_limits<double>::denorm_min());

    ScriptRecorder rec;
    for (const ScriptEvent& e : run) rec.record(e);
    std::ostringstream out;
    rec.write(out);
    std::vector<ScriptEvent> replay;
    // Tap halves are recorded as separate touch events, so the parser must also accept the ids it
    // assigned to them.
    ASSERT_NO_THROW(replay = parse_input_script(out.str())) << out.str();
    ASSERT_EQ(replay.size(), run.size());
    for (std::size_t i = 0; i < run.size(); ++i) {
        SCOPED_TRACE(format_event(run[i]));
        EXPECT_EQ(replay[i].frame, run[i].frame);
        EXPECT_EQ(replay[i].action, run[i].action);
        EXPECT_EQ(replay[i].touch_id, run[i].touch_id);
        EXPECT_EQ(replay[i].u, run[i].u);
        EXPECT_EQ(replay[i].v, run[i].v);
    }
}

}  // namespace
}  // namespace qel
