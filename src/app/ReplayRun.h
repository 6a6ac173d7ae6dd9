#pragma once
// A recording replayed without a screen, frame by frame as the desktop's
// headless loop plays it (--headless --input): the scene, screen size, seed
// and fixed frame time of the recording's header line, then the state dump.
// The page replays this way, so its dump can be compared with the desktop's.
#include <string>

namespace qel::app {

// Replays `recording` (a script's text with its "# --scene ..." header line)
// from a fresh preference store kept at `prefs_file` and returns the state
// dump; throws std::runtime_error when the recording cannot be replayed.
std::string replayed_state(const std::string& recording, const std::string& prefs_file);

}  // namespace qel::app
