// The game binary as a shell runs it: a stop signal still writes the run's
// files, and output that cannot be written is an error, not a silent success.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Where the child's standard output goes: a file that takes it, a device that refuses each write
// as a full disk would, or a pipe whose read end is closed.
enum class Output { File, DevFull, ClosedPipe };

struct Outcome {
    // The raw value from waitpid; decode it with WIFEXITED before asking for an exit code.
    int status = 0;
    std::string error_text;
};

// Runs the game with stdout on the given target; with a signal, sends it once
// `ready` exists. A run that does not end is killed, so the test fails instead of hanging.
Outcome run_game(const std::vector<std::string>& args, Output output, const fs::path& dir, int signal = 0,
                 const fs::path& ready = {}) {
    int pipe_ends[2] = {-1, -1};
    // The empty Outcome decodes as exit code 0, and the closed-pipe case expects 1, so a failed
    // pipe() still shows up as a test failure.
    if (output == Output::ClosedPipe && ::pipe(pipe_ends) != 0) return {};
    const fs::path errors = dir / "stderr.txt";
    const pid_t child = ::fork();
    if (child == 0) {
        int out = -1;
        if (output == Output::DevFull) out = ::open("/dev/full", O_WRONLY);
        if (output == Output::File) out = ::open((dir / "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (output == Output::ClosedPipe) {
            ::close(pipe_ends[0]);  // no reader: a write breaks the pipe
            out = pipe_ends[1];
        }
        const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        // execv wants a null-terminated array of mutable char pointers. They point into args,
        // which stays alive until the exec replaces the process. Code 127 below means that the
        // exec itself failed.
        std::vector<char*> argv{const_cast<char*>(QEL_GAME_BINARY)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(QEL_GAME_BINARY, argv.data());
        ::_exit(127);
    }
    // The parent must drop both ends. If it kept the read end, the child's writes would land in
    // the pipe's buffer and succeed instead of failing.
    if (output == Output::ClosedPipe) {
        ::close(pipe_ends[0]);
        ::close(pipe_ends[1]);
    }
    int status = 0;
    // True just once, on the call that collects the child. Later calls get -1 from waitpid, so
    // done has to remember the result and guard each further call.
    auto finished = [&] { return ::waitpid(child, &status, WNOHANG) == child; };
    bool done = false;
    if (signal) {
        // Waits up to about a minute for the first picture, and stops early if the child ends by
        // itself. In that case no signal is sent, since its process id may already belong to
        // another process.
        for (int i = 0; i < 6000 && !(fs::exists(ready) && !fs::is_empty(ready)) && !(done = finished()); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!done) ::kill(child, signal);
    }
    for (int i = 0; i < 6000 && !done && !(done = finished()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!done) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    // Read after the child has been collected, so the error text is complete.
    return {status, qel::test::read_bytes(errors)};
}

class GameProcess : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) / ("qel_process_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string file(const std::string& name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

TEST_F(GameProcess, SignalsAndLostOutputEndTheRunWithItsFilesWrittenAndTheFailureReported) {
    struct Case {
        const char* what;
        Output output;
        int signal;         // sent once the run is in its frames
        bool long_run;      // runs until signalled
        bool help;          // only prints the usage
        int exit_code;      // the process exits with this code, never killed by a signal
        const char* error;  // on its standard error
    };
    const Case cases[] = {
        {"SIGHUP stops like SIGTERM", Output::File, SIGHUP, true, false, 128 + SIGHUP, ""},
        {"SIGTERM", Output::File, SIGTERM, true, false, 128 + SIGTERM, ""},
        {"stdout into a pipe nobody reads", Output::ClosedPipe, 0, false, false, 1, "cannot write the standard output"},
        {"stdout on a full disk", Output::DevFull, 0, false, false, 1, "cannot write the standard output"},
        {"usage on a full disk", Output::DevFull, 0, false, true, 1, "cannot write the standard output"},
        {"stdout written", Output::File, 0, false, false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one folder, so leftovers must go: an old picture in shots would send the
        // signal before the new run reaches its frames, and old files would pass the checks.
        for (const char* name : {"rec.txt", "state.json", "end.png"}) fs::remove(file(name));
        const fs::path shots = dir_ / "shots";
        fs::remove_all(shots);
        std::vector<std::string> args{"--headless",   "--scene",     "Showcase",        "--window",
                                      "320x180",      "--data-dir",  file("data"),      "--record",
                                      file("rec.txt"), "--dump-state", file("state.json")};
        if (c.long_run) {
            // The largest frame count the options accept, so the run cannot finish before the
            // signal arrives.
            for (const std::string& a : {std::string("--frames"), std::string("100000000"), std::string("--screenshot-every"),
                                         std::string("1"), shots.string()})
                args.push_back(a);
        } else {
            for (const std::string& a : {std::string("--frames"), std::string("3"), std::string("--screenshot"), file("end.png")})
                args.push_back(a);
        }
        // Replaces the whole list, so this run gets no output paths and the file checks below are
        // skipped for it.
        if (c.help) args = {"--help"};
        const Outcome got = run_game(args, c.output, dir_, c.signal, shots);
        EXPECT_TRUE(WIFEXITED(got.status)) << "ended by signal " << WTERMSIG(got.status) << "\n" << got.error_text;
        // WEXITSTATUS has a meaning only after a normal exit, so the remaining checks are left out
        // and the next case still runs.
        if (!WIFEXITED(got.status)) continue;
        EXPECT_EQ(WEXITSTATUS(got.status), c.exit_code) << got.error_text;
        // An empty expected text demands more than no match: the output must then contain no
        // "[error]" line at all.
        if (*c.error) {
            EXPECT_NE(got.error_text.find(c.error), std::string::npos) << got.error_text;
        } else {
            EXPECT_EQ(got.error_text.find("[error]"), std::string::npos) << got.error_text;
        }
        if (c.help) continue;
        EXPECT_NE(qel::test::read_bytes(file("rec.txt")).find(" quit"), std::string::npos);
        std::ifstream state(file("state.json"));
        EXPECT_TRUE(nlohmann::json::parse(state, nullptr, false).is_object());
        // Only the short runs asked for a final picture.
        if (!c.long_run) {
            EXPECT_TRUE(fs::exists(file("end.png")));
        }
    }
}

}  // namespace
