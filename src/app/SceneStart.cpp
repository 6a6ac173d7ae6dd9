#include "app/SceneStart.h"

#include <exception>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "state/SavedProgress.h"

namespace qel::app {
namespace {

constexpr const char* kFallbackScene = "Showcase";

// Loads by name or build index; a scene whose data fails is not shown.
bool try_load(Runtime& runtime, const std::string& which) {
    bool by_index = !which.empty() && which.size() < 6 && which.find_first_not_of("0123456789") == std::string::npos;
    try {
        if (by_index)
            runtime.load_scene_now(std::stoi(which));
        else
            runtime.load_scene_now(which);
    } catch (const std::exception& e) {
        log::error(std::string("scene load failed: ") + e.what());
        return false;
    }
    return runtime.has_scene();
}

}  // namespace

bool load_first_scene(Runtime& runtime, const std::string& requested) {
    if (!requested.empty()) {
        // Only the menu loads the saved balance; a level started without it
        // would save its own earnings over the player's.
        SavedProgress::load_money_and_levels(runtime.prefs());
        return try_load(runtime, requested);
    }
    if (try_load(runtime, "0")) return true;
    // Until the menu exists the first build-list scene may be missing.
    log::error(std::string("the first scene of the build list did not load; showing '") + kFallbackScene + "'");
    return try_load(runtime, kFallbackScene);
}

}  // namespace qel::app
