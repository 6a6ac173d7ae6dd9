#pragma once
// The page's preference store: the SQLite store in the saves folder, which
// the page's start-up script (page_start.js) mounted on the browser's
// database and filled from it before the game started. After every commit
// that landed the folder is written back to the database, so a tab closed
// right after a level keeps what the level saved. Where the browser keeps
// nothing for the page, the values last for this visit only, with the reason
// the on-screen notice shows.
#include <memory>
#include <string>

#include "engine/core/prefs.h"

namespace qel::platform {

std::unique_ptr<PrefStore> open_page_store(const std::string& saves_folder);

}  // namespace qel::platform
