// A real level played from a recording twice in one process: the state dumps
// and every screenshot are the same bytes.
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "engine/core/shared_reset.h"
#include "support/TempDir.h"

namespace qel::app {
namespace {

namespace fs = std::filesystem;

class Determinism : public ::testing::Test {
protected:

    // One run of the level into its own folder, as a fresh process with a fresh preference store.
    fs::path play(const std::string& name) {
        shared_state::reset_all();
        const fs::path out = dir_ / name;
        fs::create_directories(out / "frames");
        Options o;
        o.headless = true;
        o.scene = "Level3";
        o.data_dir = (out / "data").string();
        o.window_width = 320;
        o.window_height = 180;
        o.seed = 1;
        o.dt = 1.0f / 60.0f;
        o.input_script = std::string(QEL_TEST_DATA_DIR) + "/level3_fight.rec";
        o.dump_state = (out / "state.json").string();
        o.screenshot = (out / "last.png").string();
        o.screenshot_every = 50;
        o.screenshot_dir = (out / "frames").string();
        EXPECT_EQ(run(o), 0);
        return out;
    }
    const test::TempDir temp_;
    const fs::path dir_ = temp_.path();
};

TEST_F(Determinism, TwoRunsOfALevelGiveTheSameDumpAndScreenshots) {
    const fs::path a = play("a");
    const fs::path b = play("b");

    const std::string dump = test::read_bytes(a / "state.json");
    ASSERT_FALSE(dump.empty());
    EXPECT_EQ(dump, test::read_bytes(b / "state.json"));

    // The recording really fought (a kill, its reward, shots fired), so equal dumps mean something.
    const nlohmann::json shared = nlohmann::json::parse(dump)["shared"];
    EXPECT_GE(shared["Finish"]["currentKills"].get<int>(), 1);
    EXPECT_GT(shared["MainMenuController"]["MONEY"].get<int>(), 0);
    EXPECT_LT(shared["PlayerShooting"]["curAmmo"].get<int>(), 100);

    int frames = 0;
    for (const auto& f : fs::directory_iterator(a / "frames")) {
        ++frames;
        EXPECT_EQ(test::read_bytes(f.path()), test::read_bytes(b / "frames" / f.path().filename())) << f.path().filename();
    }
    EXPECT_EQ(frames, 20);
    EXPECT_EQ(test::read_bytes(a / "last.png"), test::read_bytes(b / "last.png"));
    EXPECT_NE(test::read_bytes(a / "frames" / "frame_000049.png"), test::read_bytes(a / "last.png")) << "the picture changes in play";
}

}  // namespace
}  // namespace qel::app
