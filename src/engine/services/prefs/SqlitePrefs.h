#pragma once
// The preference store that lasts between runs.
#include <memory>
#include <string>

#include "engine/core/prefs.h"

namespace qel {

// SQLite file at path (created if missing). A file that is not a valid store is
// moved aside with a warning and a fresh store is started in its place. A store
// that cannot be used is never touched again: the run keeps its values in memory.
std::unique_ptr<PrefStore> open_sqlite_store(const std::string& path);

}  // namespace qel
