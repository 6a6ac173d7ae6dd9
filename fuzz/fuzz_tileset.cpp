// Tilesets: the input is a tileset written inline into a small map of the
// real format, parsed and asked for every tile's picture.
#include "FuzzRuntime.h"
#include "engine/core/paths.h"
#include "engine/core/scene_loader.h"
#include "engine/data/tiled/TiledMap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nlohmann::json tileset = qel::fuzz::parse(data, size);
    if (!tileset.is_object()) return 0;
    tileset["firstgid"] = 1;
    tileset.erase("source");
    const nlohmann::json map = {{"orientation", "orthogonal"}, {"tilewidth", 32}, {"tileheight", 32},
                                {"width", 2},                  {"height", 2},     {"infinite", false},
                                {"tilesets", {tileset}},
                                {"layers", {{{"name", "floor"}, {"type", "tilelayer"}, {"data", {1, 2, 3, 4}}}}}};
    qel::fuzz::runtime();  // objects become entity trees of the runtime's templates
    try {
        const qel::tiled::TiledMap m = qel::tiled::TiledMap::parse(map, "levels/fuzz.tmj", qel::paths::asset_path("levels"));
        for (unsigned gid = 0; gid < 8; ++gid) {
            m.tile_texture(gid);
            m.tile_rect(gid);
        }
        m.scene_document("Fuzz");
    } catch (const qel::LoadError&) {
    }
    return 0;
}
