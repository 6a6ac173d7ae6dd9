#pragma once
// One runtime for every input of a fuzz run: silent audio, a store in memory,
// fake ads and analytics, and a log that stays quiet (the fuzzer's own output
// is what matters).
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "support/FakeAdNetwork.h"
#include "support/RecordingAnalytics.h"
#include "engine/services/audio/AudioSource.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/runtime.h"
#include "engine/core/json_node.h"
#include "engine/core/template.h"

namespace qel::fuzz {

inline Runtime& runtime() {
    static Runtime* rt = [] {
        log::set_console_level(log::Level::Error);
        log::set_observer({});
        RuntimeOptions options;
        options.audio = std::make_unique<NullAudio>();
        options.prefs = make_memory_store();
        auto* r = new Runtime(std::move(options));
        r->set_service<ads::AdNetwork>(std::make_shared<ads::FakeAdNetwork>());
        r->set_service<analytics::Analytics>(std::make_shared<analytics::RecordingAnalytics>());
        return r;
    }();
    return *rt;
}

// JSON from fuzz input; null (discarded) when it does not parse.
inline nlohmann::json parse(const std::uint8_t* data, std::size_t size) {
    return nlohmann::json::parse(data, data + size, nullptr, false);
}

inline std::string text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace qel::fuzz
