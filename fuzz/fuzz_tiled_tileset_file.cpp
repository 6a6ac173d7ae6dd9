// External tilesets: the input is a tileset file (.tsx when it opens with an
// XML element, else .tsj) that a small map names as its source, read beside
// the test maps' pictures and asked for every tile's picture.
#include <filesystem>

#include "FuzzFiles.h"
#include "FuzzRuntime.h"
#include "engine/core/scene_loader.h"
#include "engine/data/tiled/TiledMap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        qel::fuzz::runtime();
        qel::fuzz::copy_beside(std::filesystem::path(QEL_SOURCE_DATA_DIR).parent_path() / "tests/data/tiled");
        return true;
    }();
    (void)ready;
    const std::string name = qel::fuzz::looks_like_xml(data, size) ? "fuzz.tsx" : "fuzz.tsj";
    qel::fuzz::write_input(name, data, size);
    const nlohmann::json map = {
        {"orientation", "orthogonal"}, {"tilewidth", 32}, {"tileheight", 32}, {"width", 2}, {"height", 2},
        {"infinite", false}, {"tilesets", {{{"firstgid", 1}, {"source", name}}}},
        {"properties", {{{"name", "scaffold"}, {"type", "string"}, {"value", "scenes/LevelScaffold.json"}}}},
        {"layers", {{{"name", "floor"}, {"type", "tilelayer"}, {"width", 2}, {"height", 2}, {"data", {1, 2, 3, 4}}}}}};
    try {
        const qel::tiled::TiledMap m = qel::tiled::TiledMap::parse(map, "levels/fuzz.tmj", qel::fuzz::scratch().string());
        for (unsigned gid = 0; gid < 8; ++gid) {
            m.tile_texture(gid);
            m.tile_rect(gid);
            m.tile_info(gid);
        }
        m.scene_document("Fuzz");
    } catch (const qel::LoadError&) {
    }
    return 0;
}
