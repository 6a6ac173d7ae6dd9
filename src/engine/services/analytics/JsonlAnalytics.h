#pragma once
// Default analytics sink: one JSON line per event, {"time", "status", "name",
// "score"}, appended to a file (analytics.jsonl in the data directory). A line
// lands whole or not at all.
#include <string>

#include "engine/services/analytics/Analytics.h"

namespace qel::analytics {

class JsonlAnalytics : public Analytics {
public:
    // Empty path: analytics.jsonl in the data directory, resolved at each event.
    explicit JsonlAnalytics(std::string path = {});

    void initialize() override;
    void progression_event(ProgressionStatus status, const std::string& name, std::int32_t score) override;

    std::string path() const;

private:
    std::string path_;
    bool initialised_ = false;
    bool write_failed_ = false;  // reported once, not at every event
};

}  // namespace qel::analytics
