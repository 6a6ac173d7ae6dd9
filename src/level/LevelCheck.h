#pragma once
// The game's rules for a level map, on top of what the map loader checks:
// a player start, and a kill quota that the level's enemies can meet.
#include <string>
#include <vector>

namespace qel {
class Runtime;
}

namespace qel::level {

// Every problem of the map file, one line each; none when it is playable.
// Objects the level leaves out are added to `warnings` when it is given.
std::vector<std::string> check_level(Runtime& runtime, const std::string& path,
                                     std::vector<std::string>* warnings = nullptr);

}  // namespace qel::level
