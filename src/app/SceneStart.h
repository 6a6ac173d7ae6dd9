#pragma once
// The first scene of a run: the one asked for (a build index or a name), else
// build index 0, else a fallback scene while the build list's first is missing.
// A scene asked for starts from the saved money and levels, as after the menu.
#include <string>

namespace qel {
class Runtime;
}

namespace qel::app {

// False when no scene could be shown (the reason is in the log).
bool load_first_scene(Runtime& runtime, const std::string& requested);

}  // namespace qel::app
