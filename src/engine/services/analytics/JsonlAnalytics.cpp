#include "engine/services/analytics/JsonlAnalytics.h"

#include <chrono>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/paths.h"

namespace qel::analytics {

JsonlAnalytics::JsonlAnalytics(std::string path) : path_(std::move(path)) {}

std::string JsonlAnalytics::path() const { return path_.empty() ? paths::data_file("analytics.jsonl") : path_; }

void JsonlAnalytics::initialize() {
    if (!initialised_) log::debug("analytics: events go to " + path());
    initialised_ = true;
}

void JsonlAnalytics::progression_event(ProgressionStatus status, const std::string& name, std::int32_t score) {
    // Wall-clock time is only written out, never read back by the game.
    const auto now = std::chrono::system_clock::now();
    const double seconds = std::chrono::duration<double>(now.time_since_epoch()).count();
    nlohmann::json line = {{"time", seconds}, {"status", status_name(status)}, {"name", name}, {"score", score}};
    std::ofstream out(path(), std::ios::app);
    if (!out) {
        log::warn("analytics: cannot write " + path());
        return;
    }
    out << line.dump() << '\n';
}

}  // namespace qel::analytics
