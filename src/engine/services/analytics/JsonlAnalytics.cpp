/*
 * Turns each progression event into a JSON object and appends it to the file, opening and closing
 * the file per event. Failures never reach the caller; the first is logged and later ones are
 * dropped.
 */
#include "engine/services/analytics/JsonlAnalytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include <nlohmann/json.hpp>

#include "engine/core/file_write.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"

namespace qel::analytics {

JsonlAnalytics::JsonlAnalytics(std::string path) : path_(std::move(path)) {}

std::string JsonlAnalytics::path() const { return path_.empty() ? paths::data_file("analytics.jsonl") : path_; }

void JsonlAnalytics::initialize() {
    if (!initialised_) log::debug("analytics: events go to " + path());
    // Only keeps the log line from repeating; events are written without it too.
    initialised_ = true;
}

void JsonlAnalytics::progression_event(ProgressionStatus status, const std::string& name, std::int32_t score) {
    // Wall-clock time is only written out, never read back by the game.
    const auto now = std::chrono::system_clock::now();
    const double seconds = std::chrono::duration<double>(now.time_since_epoch()).count();
    nlohmann::json line = {{"time", seconds}, {"status", status_name(status)}, {"name", name}, {"score", score}};
    const std::string file = path();
    std::string problem;
    // O_APPEND places each write at the current end of the file, and O_CREAT makes the file on
    // first use.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        problem = std::strerror(errno);
    } else {
        problem = files::append_line(fd, line.dump());
        // A close error is kept only if the append succeeded, so the earlier cause is the one
        // reported.
        if (::close(fd) != 0 && problem.empty()) problem = std::strerror(errno);
    }
    if (problem.empty() || write_failed_) return;
    write_failed_ = true;
    log::warn("analytics: cannot write " + file + ": " + problem + "; further failures go unreported");
}

}  // namespace qel::analytics
