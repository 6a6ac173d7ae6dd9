/*
 * Turns progression statuses into text and supplies the one analytics object callers share. The
 * object lives in the Runtime as a service: a call to service() that finds none installed reads
 * the project settings, builds a JSONL sink and installs it for later calls.
 */
#include "engine/services/analytics/Analytics.h"

#include <memory>

#include "engine/services/analytics/JsonlAnalytics.h"
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/json_node.h"
#include "engine/core/paths.h"
#include "engine/core/project.h"
#include "engine/core/runtime.h"

namespace qel::analytics {

// With no default case, a compiler can warn when a new status lacks a name; Undefined and
// out-of-range values reach the final return.
const char* status_name(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start: return "start";
        case ProgressionStatus::Complete: return "complete";
        case ProgressionStatus::Fail: return "fail";
        case ProgressionStatus::Undefined: break;
    }
    return "undefined";
}

Analytics& service() {
    Runtime& rt = Runtime::get();
    if (Analytics* a = rt.service<Analytics>()) return *a;
    // settings.analytics.file: a file name inside the data directory.
    std::string file = "analytics.jsonl";
    // Settings are read only while no service is installed, so a later change doesn't move a sink
    // already in place.
    const nlohmann::json& cfg = json_of(rt.project().setting("analytics"));
    if (cfg.is_object()) {
        auto it = cfg.find("file");
        if (it != cfg.end() && it->is_string()) {
            const std::string name = it->get<std::string>();
            // Refusing separators and dot names keeps the file directly inside the data directory:
            // "run1.jsonl" is accepted, "logs/run1.jsonl" warns and keeps the default.
            if (!name.empty() && name.find_first_of("/\\") == std::string::npos && name != "." && name != "..")
                file = name;
            else
                log::warn("analytics: settings.analytics.file must be a plain file name; using analytics.jsonl");
        }
    }
    return rt.set_service<Analytics>(std::make_shared<JsonlAnalytics>(paths::data_file(file)));
}

}  // namespace qel::analytics
