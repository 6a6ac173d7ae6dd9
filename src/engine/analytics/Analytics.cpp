/*
 * Names progression outcomes as text and finds the analytics service through the one Runtime that
 * Runtime::get returns.
 */
#include "engine/analytics/Analytics.h"

#include <memory>

#include "engine/analytics/JsonlAnalytics.h"
#include "engine/runtime.h"

namespace qel::analytics {

const char* status_name(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start: return "start";
        case ProgressionStatus::Complete: return "complete";
        case ProgressionStatus::Fail: return "fail";
        case ProgressionStatus::Undefined: break;
    }
    return "undefined";
}

// A service already set on the runtime wins; a JsonlAnalytics is set only when there is none.
Analytics& service() {
    Runtime& rt = Runtime::get();
    if (Analytics* a = rt.service<Analytics>()) return *a;
    return rt.set_service<Analytics>(std::make_shared<JsonlAnalytics>());
}

}  // namespace qel::analytics
