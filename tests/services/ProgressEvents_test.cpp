/*
 * Checks that button presses become progression events, and that the file-based analytics sink
 * writes such events correctly. The first two tests read events back from the recording service
 * that the Sim registers, once by calling the senders directly and once through the controllers
 * whose buttons trigger them. The last one needs no Sim: it points the process-wide data directory
 * at a temporary folder and parses the lines written there.
 */
#include "services/ProgressEvents.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/FakeAdNetwork.h"
#include "engine/services/analytics/JsonlAnalytics.h"
#include "support/RecordingAnalytics.h"
#include "engine/core/paths.h"
#include "level/GameController.h"
#include "menu/MainMenuController.h"
#include "support/sim.h"

namespace {

using qel::analytics::ProgressionStatus;
using qel::analytics::RecordingAnalytics;

// The cast gives null both when no analytics service is registered and when it is of another type,
// so either case throws here instead of failing later on a null pointer.
RecordingAnalytics& recorder(qel::test::Sim& sim) {
    auto* r = dynamic_cast<RecordingAnalytics*>(sim.runtime().service<qel::analytics::Analytics>());
    if (!r) throw std::runtime_error("the Sim has no recording analytics");
    return *r;
}

const char* kScene = R"({
  "name": "AnalyticsFixture",
  "entities": [
    {"name": "Ads", "components": [{"type": "AdsManager"}]},
    {"name": "GC", "components": [{"type": "GameController"}]},
    {"name": "Menu", "components": [{"type": "MainMenuController"}]}
  ]
})";

}  // namespace

TEST(ProgressEvents, EachEventIsCompleteWithScoreOne) {
    struct Case {
        void (*send)();
        const char* name;
    };
    const Case cases[] = {
        {&ProgressEvents::SendLevel10ButtonPress, "Level 10 Button Press"},
        {&ProgressEvents::SendPressMoneyButton, "Press Money Button"},
        {&ProgressEvents::SendPressContinueButton, "Press Continue Button"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The senders take no argument and reach the service of the current Sim, so one must exist
        // before the call. A fresh Sim per case also keeps the expected event count at one.
        qel::test::Sim sim;
        c.send();
        const auto& events = recorder(sim).events;
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].status, ProgressionStatus::Complete);
        EXPECT_EQ(events[0].name, c.name);
        EXPECT_EQ(events[0].score, 1);
    }
}

TEST(ProgressEvents, SentWhereTheButtonsArePressed) {
    qel::test::Sim sim;
    sim.load_json(kScene);
    sim.step();
    RecordingAnalytics& rec = recorder(sim);
    EXPECT_EQ(rec.initialisations, 1) << "the menu's start-up initialises the service";

    // No video available: the presses still count.
    GameControllerShared::instance.get()->ContinueBtn();
    GameControllerShared::instance.get()->ContinueBtn();
    EXPECT_EQ(rec.count("Press Continue Button"), 2);
    MainMenuControllerShared::instance.get()->WatchAdToGetMoney();
    EXPECT_EQ(rec.count("Press Money Button"), 1);

    // The event depends on the level count: 9 sends nothing, while 10 sends one event per press,
    // three in all. LEVELS is static, so it is set explicitly before each batch.
    MainMenuControllerShared::LEVELS = 9;
    MainMenuControllerShared::instance.get()->LevelSelection();
    EXPECT_EQ(rec.count("Level 10 Button Press"), 0);
    MainMenuControllerShared::LEVELS = 10;
    for (int i = 0; i < 3; ++i) MainMenuControllerShared::instance.get()->LevelSelection();
    EXPECT_EQ(rec.count("Level 10 Button Press"), 3);
    for (const auto& e : rec.events) {
        EXPECT_EQ(e.status, ProgressionStatus::Complete);
        EXPECT_EQ(e.score, 1);
    }
}

TEST(JsonlAnalytics, AppendsOneJsonLinePerEventInTheDataDirectory) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folders. Any
    // leftover folder is removed first, because the sink appends and old lines would spoil the
    // count.
    const fs::path dir = fs::temp_directory_path() / ("qel_analytics_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string saved = qel::paths::data_dir();
    qel::paths::set_data_dir(dir.string());

    qel::analytics::JsonlAnalytics sink;
    EXPECT_EQ(sink.path(), (dir / "analytics.jsonl").string());
    sink.initialize();
    sink.progression_event(ProgressionStatus::Complete, "Press Money Button", 1);
    // Quotes in the name and a negative score check that the text is escaped and the sign
    // survives.
    sink.progression_event(ProgressionStatus::Fail, "Other \"quoted\"", -7);
    // The directory is restored before the first ASSERT, which returns from the test on failure
    // and would otherwise leave later tests writing to the temporary folder.
    qel::paths::set_data_dir(saved);

    std::ifstream in(dir / "analytics.jsonl");
    std::vector<nlohmann::json> lines;
    // parse() throws on incomplete JSON, so every line has to be a whole document by itself.
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["status"], "complete");
    EXPECT_EQ(lines[0]["name"], "Press Money Button");
    EXPECT_EQ(lines[0]["score"], 1);
    EXPECT_TRUE(lines[0]["time"].is_number());
    EXPECT_EQ(lines[1]["status"], "fail");
    EXPECT_EQ(lines[1]["name"], "Other \"quoted\"");
    EXPECT_EQ(lines[1]["score"], -7);
    fs::remove_all(dir);
}
