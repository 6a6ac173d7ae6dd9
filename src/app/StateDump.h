#pragma once
// A JSON picture of the game's process-wide state: every class-level shared
// value and the preference store's known keys. Two runs that did the same
// thing dump the same text.
#include <string>

namespace qel {
class PrefStore;
}

namespace qel::app {

std::string dump_state_json(const PrefStore& prefs);
// Empty on success, else why the file was not written.
std::string write_state_dump(const std::string& path, const PrefStore& prefs);

}  // namespace qel::app
