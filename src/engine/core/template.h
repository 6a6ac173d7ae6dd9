#pragma once
// Templates: entity trees described in data/templates, cloned into a scene.
#include "engine/internal.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace qel {

class Template {
public:
    Template(std::string name, std::string file, std::shared_ptr<const nlohmann::json> definition)
        : name_(std::move(name)), file_(std::move(file)), definition_(std::move(definition)) {}
    const std::string& name() const { return name_; }
    const std::string& file() const { return file_; }
    const nlohmann::json& definition() const { return *definition_; }

private:
    std::string name_;
    std::string file_;
    std::shared_ptr<const nlohmann::json> definition_;
};

class TemplateLibrary {
public:
    // Reads every *.json file in the folder; a file holds one entity tree or
    // {"templates": [trees...]}. Throws LoadError naming file and template.
    void load_folder(const std::string& folder);
    // Adds one tree (tests, inline fixtures).
    void add(const std::string& file, const nlohmann::json& tree);
    const Template* find(const std::string& name) const;
    std::vector<std::string> names() const;

private:
    std::map<std::string, std::unique_ptr<Template>> templates_;
};

}  // namespace qel
