/*
 * Turns the project's JSON into scene lists, layer names, collision masks and settings, and
 * answers lookups on them. Failed checks throw a LoadError that starts with the file name, so a
 * caller never receives a half-read project. Bit b of masks_[a] says whether layers a and b touch.
 * Each section is optional, and an absent one keeps the constructor's defaults.
 */
#include "engine/core/project.h"

#include <nlohmann/json.hpp>

#include "engine/core/json_node.h"
#include "engine/core/scene_loader.h"

namespace qel {

// Held through a shared_ptr, so copies of a Project share one settings value.
struct Project::Settings {
    nlohmann::json value = nlohmann::json::object();
};

Project::Project() : settings_(std::make_shared<Settings>()) {
    // All 32 layers touch each other at first; loading only clears bits.
    masks_.fill(0xFFFFFFFFu);
    layer_names_[0] = "Default";
}

Project::~Project() = default;

Project Project::load(const std::string& path) { return from_json(data_node(read_json_file(path)), path); }

Project Project::from_json(const DataNode& node, const std::string& file) {
    const nlohmann::json& doc = json_of(node);
    Project p;
    // Always throws, so the code after a failed check never runs.
    auto fail = [&](const std::string& what) { throw LoadError(file + ": " + what); };
    if (!doc.is_object()) fail("the project file must hold a JSON object");
    auto read_scenes = [&](const char* key, std::vector<SceneEntry>& out) {
        if (!doc.contains(key)) return;
        if (!doc[key].is_array()) fail(std::string("key '") + key + "': expected an array");
        for (const auto& e : doc[key]) {
            if (!e.is_object() || !e.contains("name") || !e.contains("file") || !e["name"].is_string() ||
                !e["file"].is_string())
                fail(std::string("key '") + key + "': each scene needs a text 'name' and 'file'");
            out.push_back({e["name"].get<std::string>(), e["file"].get<std::string>()});
        }
    };
    read_scenes("build", p.build_list_);
    read_scenes("scenes", p.extra_);
    // Names must be in place before ignore_collisions is read, since its pairs may refer to layers
    // by name.
    if (doc.contains("layers")) {
        if (!doc["layers"].is_object()) fail("key 'layers': expected an object of index to name");
        for (auto& [k, v] : doc["layers"].items()) {
            int idx = -1;
            try {
                idx = std::stoi(k);
            } catch (const std::exception&) {
                fail("key 'layers': '" + k + "' is not a layer number");
            }
            if (idx < 0 || idx > 31 || !v.is_string()) fail("key 'layers': layer " + k + " must be 0..31 with a name");
            p.layer_names_[static_cast<std::size_t>(idx)] = v.get<std::string>();
        }
    }
    if (doc.contains("ignore_collisions")) {
        const auto& pairs = doc["ignore_collisions"];
        if (!pairs.is_array()) fail("key 'ignore_collisions': expected an array of layer pairs");
        auto layer_of = [&](const nlohmann::json& v) {
            if (v.is_number_integer() && v.get<int>() >= 0 && v.get<int>() <= 31) return v.get<int>();
            if (v.is_string())
                if (auto i = p.layer_index(v.get<std::string>())) return *i;
            fail("key 'ignore_collisions': unknown layer " + v.dump());
            // Not reached, because fail throws; it only gives the lambda a value on this path.
            return 0;
        };
        for (const auto& pair : pairs) {
            if (!pair.is_array() || pair.size() != 2) fail("key 'ignore_collisions': each entry is a pair");
            int a = layer_of(pair[0]);
            int b = layer_of(pair[1]);
            // Both directions are cleared to keep the masks symmetric: the pair [3, 5] clears bit
            // 5 of mask 3 and bit 3 of mask 5. A pair such as [4, 4] stops a layer from touching
            // itself.
            p.masks_[static_cast<std::size_t>(a)] &= ~(1u << b);
            p.masks_[static_cast<std::size_t>(b)] &= ~(1u << a);
        }
    }
    if (doc.contains("settings")) p.settings_->value = doc["settings"];
    return p;
}

std::optional<int> Project::index_of(const std::string& scene_name) const {
    for (std::size_t i = 0; i < build_list_.size(); ++i)
        if (build_list_[i].name == scene_name) return static_cast<int>(i);
    return std::nullopt;
}

// The build list is searched first, so it wins when both lists hold the name. The pointer leads
// into this project's own list and must not outlive it.
const SceneEntry* Project::find_scene(const std::string& name) const {
    for (const auto& e : build_list_)
        if (e.name == name) return &e;
    for (const auto& e : extra_)
        if (e.name == name) return &e;
    return nullptr;
}

// Wrapping b as collision_mask wraps a keeps the shift below 32: layer 33 reads as layer 1.
bool Project::layers_touch(int a, int b) const { return (collision_mask(a) & (1u << (b & 31))) != 0; }

std::optional<int> Project::layer_index(const std::string& name) const {
    for (std::size_t i = 0; i < layer_names_.size(); ++i)
        if (layer_names_[i] == name) return static_cast<int>(i);
    return std::nullopt;
}

const DataNode& Project::setting(const std::string& key) const {
    // Static, because a reference to it leaves the function.
    static const nlohmann::json null_value;
    auto it = settings_->value.find(key);
    return data_node(it == settings_->value.end() ? null_value : *it);
}

std::string Project::setting_text(const std::string& section, const std::string& key) const {
    const nlohmann::json& s = json_of(setting(section));
    // An absent section arrives here as null and fails this test too.
    if (!s.is_object()) return {};
    auto it = s.find(key);
    return it != s.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace qel
