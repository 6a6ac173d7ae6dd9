#pragma once
// Where saves, logs and the game's own data files live.
#include <string>

namespace qel::paths {

// The writable data directory: the command-line value if given, else
// QELVARIN_DATA_DIR, else $XDG_DATA_HOME/qelvarin, else ~/.local/share/qelvarin.
std::string resolve_data_dir(const std::string& command_line_value);
// Creates the directory (and parents) if needed; returns false on failure.
bool ensure_directory(const std::string& dir);

void set_data_dir(const std::string& dir);
const std::string& data_dir();
// A file inside the data directory.
std::string data_file(const std::string& name);

// The read-only game data (scenes, templates, levels, sounds): QELVARIN_ASSETS,
// else the data/ folder of the source tree the binary was built from.
void set_assets_dir(const std::string& dir);
const std::string& assets_dir();
// What assets_dir() starts as: QELVARIN_ASSETS if set, else the source tree's data/.
std::string default_assets_dir();
std::string asset_path(const std::string& relative);

}  // namespace qel::paths
