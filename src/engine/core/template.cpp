/*
 * Fills a library of named entity trees from a folder of JSON files and finds them by name.
 * load_folder passes each tree to add(), which checks the name and keeps its own copy of the JSON,
 * so the parsed file can go afterwards. Entities are not built here.
 */
#include "engine/core/template.h"

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/scene_loader.h"

namespace qel {

void TemplateLibrary::load_folder(const std::string& folder) {
    namespace fs = std::filesystem;
    if (!fs::is_directory(folder)) return;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    // Directory order is unspecified; sorting makes the load order, and so the file blamed for a
    // duplicate name, the same on each run.
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        nlohmann::json doc = read_json_file(f.string());
        std::string file = "templates/" + f.filename().string();
        if (doc.is_object() && doc.contains("templates")) {
            if (!doc["templates"].is_array()) throw LoadError(file + ": key 'templates': expected an array");
            for (const auto& t : doc["templates"]) add(file, t);
        } else {
            add(file, doc);
        }
    }
}

void TemplateLibrary::add(const std::string& file, const nlohmann::json& tree) {
    if (!tree.is_object() || !tree.contains("name") || !tree["name"].is_string())
        throw LoadError(file + ": a template needs a text 'name'");
    std::string name = tree["name"].get<std::string>();
    if (templates_.count(name)) throw LoadError(file + ": template '" + name + "' is defined twice");
    // Held by pointer, so a Template from find() keeps its address as more are added.
    templates_[name] = std::make_unique<Template>(name, file, std::make_shared<nlohmann::json>(tree));
}

const Template* TemplateLibrary::find(const std::string& name) const {
    auto it = templates_.find(name);
    return it == templates_.end() ? nullptr : it->second.get();
}

std::vector<std::string> TemplateLibrary::names() const {
    std::vector<std::string> out;
    for (const auto& [name, t] : templates_) out.push_back(name);
    return out;
}

}  // namespace qel
