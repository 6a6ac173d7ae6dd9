#include "engine/data/tiled/MapCheck.h"

#include <cstdio>
#include <filesystem>

#include "engine/core/runtime.h"
#include "engine/data/json_node.h"
#include "engine/data/scene_loader.h"
#include "engine/data/tiled/TiledMap.h"

namespace qel::tiled {

namespace {

std::string place(Vec2 p) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.2f, %.2f)", static_cast<double>(p.x), static_cast<double>(p.y));
    return text;
}

}  // namespace

MapCheck check_map(Runtime& runtime, const std::string& path) {
    MapCheck out;
    try {
        TiledMap map = TiledMap::inspect(path, out.problems);
        out.read = true;
        out.warnings = map.object_warnings();
        for (const MapObject& o : map.objects()) {
            if (!map.skip_reason(o).empty()) continue;
            out.objects.push_back({o.id, o.type, o.name, o.name.empty() ? o.type + " " + std::to_string(o.id) : o.name});
            if (!map.inside(o))
                out.problems.push_back(path + ": layer '" + o.layer + "': object " + std::to_string(o.id) +
                                       ": lies outside the map at " + place(o.position) + ", the map is " +
                                       std::to_string(map.width()) + " x " + std::to_string(map.height()));
        }
        for (std::string& p : map.object_faults()) out.problems.push_back(std::move(p));
        if (!out.problems.empty()) return out;
        runtime.load_scene_document(data_node(map.scene_document(std::filesystem::path(path).stem().string())), path);
        map.place_scaffold(runtime.scene());
        out.built = true;
    } catch (const LoadError& e) {
        out.problems.push_back(e.what());
    }
    return out;
}

}  // namespace qel::tiled
