/*
 * Runs the whole application through run() without a window and judges it by its exit code and the
 * files it leaves. The fixture gives each test an empty folder, and headless() builds the options
 * that the tests then extend. The codes expected here are 0 for success, 1 for a failed run, 2 for
 * a refused input script and 128 plus the signal number after a stop signal. Tests that need a
 * separate process, for a pipe or a signal, fork and call run() in the child.
 */
#include "app/App.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <csignal>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "platform/headless/OffscreenCanvas.h"

namespace qel::app {
namespace {

namespace fs = std::filesystem;

class AppRun : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folder.
        // Clearing it first matters because several tests check that a file does not exist.
        dir_ = fs::path(::testing::TempDir()) / ("qel_app_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    Options headless(const std::string& scene, int frames) {
        Options o;
        o.headless = true;
        o.scene = scene;
        o.frames = frames;
        o.data_dir = (dir_ / "data").string();
        o.window_width = 320;
        o.window_height = 180;
        return o;
    }
    std::string file(const std::string& name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

TEST_F(AppRun, AHeadlessRunWritesItsScreenshotDumpRecordingAndLog) {
    std::ofstream(file("in.txt")) << "2 tap 0.5 0.5\n5 screenshot " << file("mid.png") << "\n";
    Options o = headless("Showcase", 12);
    o.input_script = file("in.txt");
    o.screenshot = file("end.png");
    o.dump_state = file("state.json");
    o.record = file("rec.txt");
    EXPECT_EQ(run(o), 0);

    auto end = platform::read_picture(file("end.png"));
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->width, 320);
    EXPECT_EQ(end->height, 180);
    EXPECT_TRUE(fs::exists(file("mid.png")));

    std::ifstream state(file("state.json"));
    nlohmann::json doc = nlohmann::json::parse(state);
    EXPECT_TRUE(doc["shared"].contains("PlayerShooting"));
    EXPECT_EQ(doc["prefs"].size(), 13u);

    std::stringstream rec;
    rec << std::ifstream(file("rec.txt")).rdbuf();
    // The tap of frame 2 is recorded as a plain touch with an id of its own, so a replay needs no
    // notion of taps.
    EXPECT_NE(rec.str().find("2 touch 1000000000 down 0.5 0.5"), std::string::npos) << rec.str();
    // Frames count from 0, so the last of 12 is frame 11.
    EXPECT_NE(rec.str().find("11 quit"), std::string::npos);
    EXPECT_NE(rec.str().find("--scene Showcase --window 320x180 --seed 1"), std::string::npos);

    EXPECT_TRUE(fs::exists(dir_ / "data" / "qelvarin.log"));
    EXPECT_TRUE(fs::exists(dir_ / "data" / "prefs.sqlite"));
}

TEST_F(AppRun, ABadInputScriptIsRefusedBeforeTheRun) {
    // The first line is well formed and the second is not, so the script has to be checked as a
    // whole before frame 0 plays.
    std::ofstream(file("bad.txt")) << "0 key W down\n3 tap 2 0.5\n";
    Options o = headless("Showcase", 5);
    o.input_script = file("bad.txt");
    o.screenshot = file("never.png");
    EXPECT_EQ(run(o), 2);
    EXPECT_FALSE(fs::exists(file("never.png")));
}

TEST_F(AppRun, AnUnknownSceneIsAnError) {
    Options o = headless("NoSuchScene", 5);
    o.dump_state = file("state.json");
    EXPECT_EQ(run(o), 1);
    EXPECT_FALSE(fs::exists(file("state.json")));
}

TEST_F(AppRun, TheGunOptionChoosesTheGun) {
    Options o = headless("Showcase", 2);
    o.gun = 4;
    o.dump_state = file("state.json");
    ASSERT_EQ(run(o), 0);
    std::ifstream state(file("state.json"));
    nlohmann::json doc = nlohmann::json::parse(state);
    EXPECT_EQ(doc["shared"]["PlayerShooting"]["GUN"], 4);
}

// Output files that cannot be written fail the run and name the file.
TEST_F(AppRun, AnOutputThatIsNotWrittenIsAnErrorNamingTheFile) {
    struct Case {
        const char* what;
        // A pointer to member lets one loop body set a different option in each case.
        std::string Options::*field;
    };
    const Case cases[] = {{"--record", &Options::record},
                          {"--screenshot", &Options::screenshot},
                          {"--dump-state", &Options::dump_state}};
    for (const Case& c : cases) {
        // The two targets fail at different moments: /dev/full opens but refuses the data when it
        // is written, while a path in a missing folder cannot be opened at all.
        for (const std::string& target : {std::string("/dev/full"), file("no-such-folder/out")}) {
            SCOPED_TRACE(std::string(c.what) + " " + target);
            std::vector<std::string> errors;
            log::set_observer([&](log::Level level, const std::string& text) {
                if (level == log::Level::Error) errors.push_back(text);
            });
            Options o = headless("Showcase", 3);
            o.*c.field = target;
            EXPECT_EQ(run(o), 1);
            // Removed before the assertion below, which may leave the test: the observer refers to
            // the local errors vector and must not outlive it.
            log::set_observer(nullptr);
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find(target), std::string::npos) << errors[0];
        }
    }
}

// On Linux a directory can be opened for reading and fails only at the read, so a successful open
// does not prove that there is a script.
TEST_F(AppRun, ADirectoryIsNoInputScript) {
    fs::create_directories(dir_ / "folder");
    Options o = headless("Showcase", 5);
    o.input_script = file("folder");
    o.dump_state = file("state.json");
    EXPECT_EQ(run(o), 2);
    EXPECT_FALSE(fs::exists(file("state.json")));
}

// A reader of a pipe has the screenshot lines when the run is over, not only once the
// process has wound down: the child leaves by _exit, which writes no buffered output.
TEST_F(AppRun, ScreenshotLinesReachAPipeBeforeTheProcessEnds) {
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    // Empties the buffer before the fork. Otherwise the child would inherit any pending test
    // output and write it into the pipe, breaking the exact comparison at the end.
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        ::dup2(out[1], STDOUT_FILENO);
        // Buffered in full, as output into a pipe is.
        std::setvbuf(stdout, nullptr, _IOFBF, BUFSIZ);
        Options o = headless("Showcase", 2);
        o.screenshot = file("end.png");
        ::_exit(run(o));
    }
    ::close(out[1]);
    std::string got;
    char buffer[256];
    // The read returns 0 only when no write end is left open, which is why the parent closes its
    // own first. Reading before waiting also keeps a full pipe from blocking the child.
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(got, "screenshot: " + file("end.png") + "\n");
}

// A stop signal ends a long run after its frame, with everything written.
TEST_F(AppRun, StopSignalsEndTheRunCleanly) {
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        // One folder per signal: a non-empty folder is the sign that frames are running, and
        // pictures from the first round would give that sign too early in the second.
        const fs::path shots = dir_ / ("shots" + std::to_string(signal));
        // Files left from the previous signal would otherwise satisfy the checks below.
        fs::remove(file("rec.txt"));
        fs::remove(file("state.json"));
        const pid_t child = ::fork();
        if (child == 0) {
            Options o = headless("Showcase", 100'000'000);
            o.record = file("rec.txt");
            o.dump_state = file("state.json");
            // A picture every frame makes the folder fill as soon as the first frame is done.
            o.screenshot_every = 1;
            o.screenshot_dir = shots.string();
            ::_exit(run(o));
        }
        // Signalled once the run is in its frames.
        for (int i = 0; i < 6000 && !(fs::exists(shots) && !fs::is_empty(shots)); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ::kill(child, signal);
        // A run that ignores the signal is killed, so the test fails instead of hanging.
        int status = 0;
        // Up to 6000 waits of 10 ms, about a minute.
        for (int i = 0; i < 6000 && ::waitpid(child, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // If the loop has already collected the child, this call returns -1 rather than 0, so
        // nothing is killed and status keeps its value.
        if (::waitpid(child, &status, WNOHANG) == 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
        }
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
        // The shell's convention for signals: SIGTERM (15) gives 143 and SIGINT (2) gives 130.
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
        std::stringstream rec;
        rec << std::ifstream(file("rec.txt")).rdbuf();
        EXPECT_NE(rec.str().find(" quit"), std::string::npos) << rec.str();
        std::ifstream state(file("state.json"));
        // With exceptions turned off, a truncated dump parses to a discarded value, which is not
        // an object, so the check fails without throwing.
        EXPECT_TRUE(nlohmann::json::parse(state, nullptr, false).is_object());
    }
}

}  // namespace
}  // namespace qel::app
