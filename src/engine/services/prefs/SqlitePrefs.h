#pragma once
// The preference store that lasts between runs.
#include <memory>
#include <string>

#include "engine/core/prefs.h"

namespace qel {

// SQLite file at path (created if missing). A file that is not a valid store is
// moved aside with a warning and a fresh store is started in its place. A store
// that cannot be written (read-only, full disk, held by another process) is
// never written: the run plays on what it holds, keeping changes in memory.
std::unique_ptr<PrefStore> open_sqlite_store(const std::string& path);
// The store of one run of the game: open_sqlite_store with a lock on
// "<path>.lock" held while it lives, so that one run at a time owns the saves.
// A run that finds the lock taken plays on the saved values in memory, with
// the reason that the game is already open.
std::unique_ptr<PrefStore> open_run_store(const std::string& path);
// Every value of the SQLite store at path, read without writing to it; none
// when it cannot be read.
PrefBatch read_sqlite_values(const std::string& path);

}  // namespace qel
