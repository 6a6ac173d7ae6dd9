// Appended lines (the analytics sink, the log file) land whole or not at all,
// and a failing file is reported once.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/services/analytics/JsonlAnalytics.h"
#include "support/TempDir.h"

namespace qel {
namespace {

namespace fs = std::filesystem;

// Reads through istreambuf_iterator, which skips no whitespace, so the newlines that the tests
// count survive. A file that can't be opened reads as an empty string.
std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs append in a child whose files may grow only a few bytes past their
// present size, so the write comes up short.
void append_with_little_room(const std::string& path, const std::function<void()>& append) {
    // A file size limit holds for a whole process, so it is set in a child; the parent stays free
    // to write to the same file afterwards.
    const pid_t child = ::fork();
    if (child == 0) {
        // Going past the limit raises SIGXFSZ, which ends the process by default. With the signal
        // ignored, the write takes what fits and a further one fails with an error the sink can
        // handle.
        std::signal(SIGXFSZ, SIG_IGN);
        // With "first line\n" in the file, 11 bytes, the limit is 19: eight bytes of the new line
        // fit and the rest do not.
        const rlimit room{static_cast<rlim_t>(fs::file_size(path) + 8), RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &room);
        // The child leaves through _exit, so it runs no exit handlers and does not flush buffers
        // copied from the parent.
        append();
        ::_exit(0);
    }
    // Stays 0 only if nothing is reported; waitpid fills it with how the child ended.
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

// Each append opens its sink, writes and closes it again, so the same function can run in the
// child and then once more in the parent.
struct Sink {
    const char* name;
    std::function<void(const std::string& path)> append;  // one line
};

const Sink kSinks[] = {
    {"analytics", [](const std::string& path) {
         // The sink is a temporary, destroyed at the end of this statement.
         analytics::JsonlAnalytics(path).progression_event(analytics::ProgressionStatus::Complete, "Press Money Button", 1);
     }},
    {"log file", [](const std::string& path) {
         log::open_file(path);
         log::info("a line far longer than the room that is left in the file");
         log::close_file();
     }},
};

TEST(AppendedLines, AShortWriteLeavesNoPartLine) {
    const test::TempDir temp;
    const std::string path = temp.file("appended");
    for (const Sink& sink : kSinks) {
        SCOPED_TRACE(sink.name);
        // This stream is a temporary too, so the file is closed before its size is taken.
        // Truncating gives the second sink a fresh start, as both use one path.
        std::ofstream(path, std::ios::trunc) << "first line\n";
        append_with_little_room(path, [&] { sink.append(path); });
        EXPECT_EQ(read_bytes(path), "first line\n");
        sink.append(path);  // with room again, the next line lands whole
        const std::string after = read_bytes(path);
        // rfind from position 0 can match only at the start, which makes it a prefix test.
        EXPECT_EQ(after.rfind("first line\n", 0), 0u);
        EXPECT_EQ(after.back(), '\n');
        // One newline from the first line and one from the line appended with room; a leftover
        // part of the failed line would break the check above it.
        EXPECT_EQ(std::count(after.begin(), after.end(), '\n'), 2);
    }
}

// /dev/full opens like a normal file but fails each write for lack of space, so three lines per
// sink give three failures and must give one report.
TEST(AppendedLines, AFullDiskIsReportedOnce) {
    std::vector<std::string> warnings;
    // The observer holds a reference to the local vector, so it has to be taken off before the
    // test returns.
    log::set_observer([&](log::Level level, const std::string& text) {
        if (level >= log::Level::Warn) warnings.push_back(text);
    });
    analytics::JsonlAnalytics sink("/dev/full");
    for (int i = 0; i < 3; ++i) sink.progression_event(analytics::ProgressionStatus::Complete, "Press Money Button", i);
    log::set_observer(nullptr);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("/dev/full"), std::string::npos) << warnings[0];

    ::testing::internal::CaptureStderr();
    log::open_file("/dev/full");
    for (int i = 0; i < 3; ++i) log::info("line " + std::to_string(i));
    log::close_file();
    const std::string err = ::testing::internal::GetCapturedStderr();
    std::size_t reports = 0;
    // Searching again from one past the last hit counts every occurrence, so a second report could
    // not hide behind the first.
    for (std::size_t at = err.find("cannot write log file /dev/full"); at != std::string::npos;
         at = err.find("cannot write log file /dev/full", at + 1))
        ++reports;
    EXPECT_EQ(reports, 1u) << err;
}

}  // namespace
}  // namespace qel
