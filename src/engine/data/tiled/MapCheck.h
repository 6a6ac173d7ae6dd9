#pragma once
// Reads a level map without running it and lists every fault found, not only
// the first: a broken file, objects of no type or of an unknown template,
// properties no component has, repeated names, references to no object,
// objects outside the map. Objects of no template's class are left out with a
// warning each. A map free of them is built into the runtime's
// scene (no start-up runs) for checks of the game's own rules.
#include <string>
#include <vector>

namespace qel {

class Runtime;

namespace tiled {

struct CheckedObject {
    int id = 0;
    std::string type;
    std::string name;    // as in the map, may be empty
    std::string entity;  // the name of the entity it becomes
};

struct MapCheck {
    std::vector<std::string> problems;  // "file: where: what"
    std::vector<std::string> warnings;  // objects left out, a scale over a drawn size, collision shapes that make no
                                        // wall; as problems are written
    std::vector<CheckedObject> objects;
    bool read = false;   // the file could be read: its objects are listed
    bool built = false;  // the scene stands in the runtime
};

MapCheck check_map(Runtime& runtime, const std::string& path);

}  // namespace tiled
}  // namespace qel
