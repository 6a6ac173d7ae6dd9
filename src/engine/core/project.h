#pragma once
// data/project.json: the build list, the layers and which layers touch, settings.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/data_node.h"

namespace qel {

struct SceneEntry {
    std::string name;
    std::string file;  // relative to the assets folder
};

class Project {
public:
    Project();
    ~Project();
    static Project load(const std::string& path);
    static Project from_json(const DataNode& doc, const std::string& file);

    const std::vector<SceneEntry>& build_list() const { return build_list_; }
    // Extra scenes loadable by name but not part of the build list.
    const std::vector<SceneEntry>& extra_scenes() const { return extra_; }
    std::optional<int> index_of(const std::string& scene_name) const;
    const SceneEntry* find_scene(const std::string& name) const;

    std::uint32_t collision_mask(int layer) const { return masks_[static_cast<std::size_t>(layer & 31)]; }
    bool layers_touch(int a, int b) const;
    const std::string& layer_name(int layer) const { return layer_names_[static_cast<std::size_t>(layer & 31)]; }
    std::optional<int> layer_index(const std::string& name) const;

    // Free-form settings ("ads", "analytics", ...); null when absent.
    const DataNode& setting(const std::string& key) const;
    // One text entry of a settings object ("ads" / "app_key"); empty when the
    // section, the entry or its text is missing.
    std::string setting_text(const std::string& section, const std::string& key) const;

private:
    std::vector<SceneEntry> build_list_;
    std::vector<SceneEntry> extra_;
    std::array<std::uint32_t, 32> masks_{};
    std::array<std::string, 32> layer_names_{};
    struct Settings;
    std::shared_ptr<Settings> settings_;
};

}  // namespace qel
