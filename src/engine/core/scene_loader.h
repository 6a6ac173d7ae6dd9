#pragma once
// Builds scenes and template clones from JSON entity trees.
#include "engine/internal.h"

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/math.h"

namespace qel {

class Entity;
class Scene;
class Template;

// A data error: the message names the file, the entity path and the key.
class LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Fills an empty scene from a scene document:
// {"name": ..., "include": ["scenes/x.json"], "entities": [trees...]}
void build_scene(Scene& scene, const nlohmann::json& document, const std::string& file);
// Reads a scene document from a file under the assets folder and builds it.
void build_scene_file(Scene& scene, const std::string& relative_path);
// Clones a template; the hooks of the clone have not run yet.
Entity& instantiate_template(Scene& scene, const Template& source, Entity* parent);

// Scene files of other formats (the level maps) plug in by file extension.
using SceneFormat = std::function<void(Scene&, const std::string& relative_path)>;
void register_scene_format(const std::string& extension, SceneFormat builder);

// Used by other formats: builds entity trees into the scene with the same rules,
// then runs the hooks of every new root.
struct EntityBatchItem {
    std::string file;
    const nlohmann::json* tree;
};
using EntityBatch = std::vector<EntityBatchItem>;
void build_entities(Scene& scene, const EntityBatch& batch);

// Caps on what a data file (scene, template, project, map, tileset) may hold,
// far beyond the game's own: its biggest file is about 160 KB, its deepest
// JSON 14 levels and its deepest entity tree 5.
inline constexpr std::size_t kMaxDataFileBytes = std::size_t{8} << 20;
inline constexpr int kMaxDataNesting = 256;  // arrays and objects within each other
inline constexpr int kMaxEntityDepth = 64;    // children within children, templates' included
inline constexpr std::size_t kMaxEntitiesPerLoad = 16384;

// A data file's bytes, at most kMaxDataFileBytes; errors name `shown`.
std::string read_data_file(const std::string& path, const std::string& shown);
// A JSON data file, refused when it nests deeper than kMaxDataNesting.
nlohmann::json read_json_file(const std::string& absolute_path);

}  // namespace qel
