#pragma once
// Where the loader is while it reads one setting: used to resolve references
// and to name the file, entity path and key in errors.
#include "engine/internal.h"

#include <string>

namespace qel {

class Entity;
class Scene;

struct LoadContext {
    Scene* scene = nullptr;
    std::string file;
    Entity* base = nullptr;  // template root: paths are relative to it; null in a scene
    std::string entity_path;
    std::string key;
};

}  // namespace qel
