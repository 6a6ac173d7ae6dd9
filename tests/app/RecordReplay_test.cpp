/*
 * Checks that a recorded run, played back, ends in the same state, and that the state dump has the
 * expected layout. A probe behaviour turns keys, touches and random draws into shared values and a
 * preference. run_and_dump plays a script through the real loop on a fresh Sim and returns the
 * dump as text, so two runs can be compared as strings.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/App.h"
#include "app/StateDump.h"
#include "engine/NullPlatform.h"
#include "engine/core/behaviour.h"
#include "engine/core/random.h"
#include "engine/core/schema.h"
#include "state/PrefKeys.h"
#include "state/SharedState.h"
#include "support/TempDir.h"
#include "support/sim.h"

namespace qel::app {

// Turns input into shared state, with a random draw so the seed matters too.
class AppReplayProbe : public Behaviour {
public:
    static void describe(Schema<AppReplayProbe>&) {}
    void frame_tick() override {
        const Input& in = input();
        // Adds at least 1 for each frame with W held, so the total depends on both the number of
        // frames and the random sequence.
        if (in.key_held(Key::W)) MainMenuControllerShared::MONEY += 1 + random::range(0, 3);
        if (in.key_pressed(Key::Space)) PlayerShootingShared::curAmmo += 1;
        for (const Touch& t : in.touches()) {
            if (t.phase == TouchPhase::Began) FinishShared::currentKills += 1;
            PlayerShared::Player_Pos = t.position;
        }
        // Copies the total into the preferences, so that part of the dump depends on the input as
        // well.
        prefs().set_int(PrefKeys::money, MainMenuControllerShared::MONEY);
    }
};
// Registered under the type name that the fixture's JSON uses to create the component.
QEL_REGISTER_TYPE(AppReplayProbe);

namespace {

namespace fs = std::filesystem;

constexpr const char* kFixture = R"({"name": "ReplayFixture",
  "entities": [{"name": "Probe", "components": [{"type": "AppReplayProbe"}]}]})";

std::string run_and_dump(const std::vector<ScriptEvent>& script, const std::string& record, int frames) {
    test::Sim sim(1.0f / 60.0f, false);
    sim.load_json(kFixture);
    LoopConfig config;
    config.frames = frames;
    // The same step as the Sim above.
    config.dt = 1.0f / 60.0f;
    config.script = script;
    config.record = record;
    NullPlatform none;
    LoopResult r = run_loop(sim.runtime(), config, none);
    EXPECT_TRUE(r.ok);
    return dump_state_json(sim.prefs());
}

TEST(RecordReplay, ARecordedRunReplaysToTheSameState) {
    const test::TempDir temp;
    const std::string rec = temp.file("run.rec");
    auto script = parse_input_script(
        "1 key W down\n"
        "3 tap 0.5 0.5\n"
        "4 key Space down\n"
        "6 key Space up\n"
        "7 touch 2 down 0.1 0.2\n"
        "9 touch 2 move 0.3 0.7\n"
        "12 key W up\n"
        "13 touch 2 up 0.3 0.7\n");
    std::string original = run_and_dump(script, rec, 20);
    // The run really changed things, so equal dumps mean something.
    EXPECT_NE(original, run_and_dump({}, "", 20));
    // Two touches begin, the tap and touch 2, which gives 2 kills. Space goes down once, at frame
    // 4, and staying down through frame 5 does not count again, which gives 1 ammo.
    EXPECT_NE(original.find("\"currentKills\": 2"), std::string::npos) << original;
    EXPECT_NE(original.find("\"curAmmo\": 1"), std::string::npos);

    auto recorded = load_input_script(rec);
    ASSERT_FALSE(recorded.empty());
    EXPECT_EQ(recorded.back().action, ScriptAction::Quit);
    // Twenty frames counted from 0 end with frame 19.
    EXPECT_EQ(recorded.back().frame, 19);
    // Replayed with more frames allowed: the recorded quit ends it on the same frame.
    EXPECT_EQ(run_and_dump(recorded, "", 50), original);
}

TEST(StateDump, ListsSharedValuesAndEveryKnownPrefKey) {
    test::Sim sim(1.0f / 60.0f, false);
    sim.prefs().set_string("4", "true");
    sim.prefs().set_int(PrefKeys::levels, 3);
    PlayerShootingShared::GUN = 5;
    std::string dump = dump_state_json(sim.prefs());
    // A plain text search, so the checks below also fix the dump's line breaks and indentation.
    auto doc_has = [&](const std::string& s) { return dump.find(s) != std::string::npos; };
    EXPECT_TRUE(doc_has("\"GUN\": 5"));
    EXPECT_TRUE(doc_has("\"instance\": false"));
    for (const char* key : {"money", "levels", "sound", "joystick", "MainMenuController", "FirstTime",
                            "NoThanksCount", "1", "2", "3", "4", "5", "6"})
        EXPECT_TRUE(doc_has(std::string("\"") + key + "\": {")) << key;
    EXPECT_TRUE(doc_has("\"4\": {\n      \"has_key\": true,\n      \"value\": \"true\""));
    EXPECT_TRUE(doc_has("\"levels\": {\n      \"has_key\": true,\n      \"value\": 3"));
    // A key that was never set is still listed, marked as absent and with the value 0.
    EXPECT_TRUE(doc_has("\"money\": {\n      \"has_key\": false,\n      \"value\": 0"));
}

}  // namespace
}  // namespace qel::app
