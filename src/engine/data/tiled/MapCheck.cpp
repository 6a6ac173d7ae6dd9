/*
 * Turns a map file into a report and, when the report holds no problem, into a scene. check_map
 * reads the map through TiledMap::inspect, which writes the faults it can read past straight into
 * the report, then adds warnings, the objects kept, object faults and missing pictures. The scene
 * is built last, so the flags read and built tell how far a map came.
 */
#include "engine/data/tiled/MapCheck.h"

#include <cstdio>
#include <filesystem>

#include "engine/core/json_node.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_loader.h"
#include "engine/data/tiled/TiledMap.h"

namespace qel::tiled {

namespace {

std::string place(Vec2 p) {
    char text[64];
    // %g drops trailing zeros: 64 and 32.5 print as "(64, 32.5)".
    std::snprintf(text, sizeof text, "(%g, %g)", static_cast<double>(p.x), static_cast<double>(p.y));
    return text;
}

// The level would draw these tiles as flat colours, or a layer as nothing: a designer wants to know.
void missing_images(const TiledMap& map, const std::string& path, std::vector<std::string>& problems) {
    for (const Tileset& set : map.tilesets()) {
        auto check = [&](const std::string& image, const std::string& file) {
            // An empty path means no image was named there, as for a tileset with one picture per
            // tile, and is no fault.
            if (!file.empty() && !std::filesystem::is_regular_file(file))
                problems.push_back(path + ": tileset '" + set.name + "': image '" + image + "' is missing (looked for " +
                                   file + "); its tiles would be drawn as flat colours");
        };
        check(set.image, set.image_path);
        for (const auto& [id, tile] : set.images) check(tile.image, tile.path);
    }
    for (const MissingPicture& m : map.missing_pictures())
        problems.push_back(path + ": image layer '" + m.layer + "': image '" + m.image + "' is missing (looked for " +
                           m.path + "); the layer would draw nothing");
}

}  // namespace

MapCheck check_map(Runtime& runtime, const std::string& path) {
    MapCheck out;
    // A LoadError from any step below becomes one more problem, and what was gathered before it
    // stays in the report.
    try {
        TiledMap map = TiledMap::inspect(path, out.problems);
        out.read = true;
        out.warnings = map.object_warnings();
        for (const std::string& w : map.shape_warnings()) out.warnings.push_back(w);
        for (const MapObject& o : map.objects()) {
            // An object with a skip reason becomes no entity, so it is neither listed nor tested
            // for lying outside.
            if (!map.skip_reason(o).empty()) continue;
            out.objects.push_back({o.id, o.type, o.name, o.name.empty() ? o.type + " " + std::to_string(o.id) : o.name});
            if (!map.inside(o))
                out.problems.push_back(path + ": layer '" + o.layer + "': object " + std::to_string(o.id) +
                                       ": lies outside the map at " + place(o.editor_at) + " px; move it onto the " +
                                       std::to_string(map.width()) + " x " + std::to_string(map.height()) +
                                       " cells (" + std::to_string(map.width() * map.tile_width()) + " x " +
                                       std::to_string(map.height() * map.tile_height()) + " px)");
        }
        for (std::string& p : map.object_faults()) out.problems.push_back(std::move(p));
        missing_images(map, path, out.problems);
        if (!out.problems.empty()) return out;
        // Building can still throw; the report then has read true, built false and the error as
        // its problem.
        runtime.load_scene_document(data_node(map.scene_document(std::filesystem::path(path).stem().string())), path);
        map.place_scaffold(runtime.scene());
        map.add_shape_walls(runtime.scene());
        out.built = true;
    } catch (const LoadError& e) {
        out.problems.push_back(e.what());
    }
    return out;
}

}  // namespace qel::tiled
