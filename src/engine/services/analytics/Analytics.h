#pragma once
// The analytics service as the game sees it: initialise, and progression
// events (status, name, integer score). Fire and forget.
#include <cstdint>
#include <string>

namespace qel::analytics {

enum class ProgressionStatus { Undefined, Start, Complete, Fail };

const char* status_name(ProgressionStatus status);

class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void initialize() = 0;
    virtual void progression_event(ProgressionStatus status, const std::string& name, std::int32_t score) = 0;
};

// The installed service (a Runtime service). Without one, installs the sink
// that appends to analytics.jsonl in the data directory.
Analytics& service();

}  // namespace qel::analytics
