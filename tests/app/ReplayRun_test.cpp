// The page's replay of a recording ends in the same state dump as the
// desktop's headless run of it, and a recording it cannot replay is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "app/ReplayRun.h"
#include "engine/core/shared_reset.h"
#include "support/TempDir.h"

namespace qel::app {
namespace {

namespace fs = std::filesystem;

const std::string kRecording = std::string(QEL_TEST_DATA_DIR) + "/level3_fight.rec";

TEST(ReplayRun, EndsInTheDumpOfTheHeadlessGame) {
    const test::TempDir temp;
    shared_state::reset_all();
    Options o;
    o.headless = true;
    o.scene = "Level3";
    o.data_dir = (temp.path() / "data").string();
    o.window_width = 640;
    o.window_height = 360;
    o.seed = 1;
    o.dt = 0.0166666675f;
    o.input_script = kRecording;
    o.dump_state = (temp.path() / "state.json").string();
    ASSERT_EQ(run(o), 0);
    const std::string desktop = test::read_bytes(o.dump_state);

    shared_state::reset_all();
    const std::string replayed = replayed_state(test::read_bytes(kRecording), (temp.path() / "replay.sqlite").string());
    EXPECT_EQ(replayed, desktop);
    // The recording fought, so equal dumps mean something.
    EXPECT_GE(nlohmann::json::parse(replayed)["shared"]["Finish"]["currentKills"].get<int>(), 1);
}

TEST(ReplayRun, RefusesARecordingItCannotReplayAlike) {
    const test::TempDir temp;
    const std::string prefs = (temp.path() / "prefs.sqlite").string();
    for (const char* recording : {"0 key W down\n9 quit\n",                                   // no header line
                                  "# --scene Level3 --window 640x360 --seed 1\n9 quit\n",    // real-time frames
                                  "# --scene Level3 --window 640x360 --dt 0.1\n1 key Nope down\n"}) {
        shared_state::reset_all();
        EXPECT_THROW(replayed_state(recording, prefs), std::runtime_error) << recording;
    }
}

}  // namespace
}  // namespace qel::app
