/*
 * Counts initialisations and appends progression events in the order they arrive, so a test can
 * read them back or ask how often a name occurred.
 */
#pragma once
// Analytics for tests: keeps every event in memory.
#include <vector>

#include "engine/services/analytics/Analytics.h"

namespace qel::analytics {

struct RecordedEvent {
    ProgressionStatus status;
    std::string name;
    std::int32_t score;
};

class RecordingAnalytics : public Analytics {
public:
    int initialisations = 0;
    std::vector<RecordedEvent> events;

    void initialize() override { ++initialisations; }
    void progression_event(ProgressionStatus status, const std::string& name, std::int32_t score) override {
        events.push_back({status, name, score});
    }
    // Matches the name alone: two events for one level count as 2, whatever their status.
    int count(const std::string& name) const {
        int n = 0;
        for (const auto& e : events) n += e.name == name ? 1 : 0;
        return n;
    }
};

}  // namespace qel::analytics
