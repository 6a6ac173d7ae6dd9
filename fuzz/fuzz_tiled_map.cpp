// Tiled maps: parsed beside the real tileset and turned into a scene document,
// or refused with a load error.
#include "FuzzRuntime.h"
#include "engine/core/paths.h"
#include "engine/core/scene_loader.h"
#include "engine/data/tiled/TiledMap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const nlohmann::json doc = qel::fuzz::parse(data, size);
    if (doc.is_discarded()) return 0;
    qel::fuzz::runtime();  // objects become entity trees of the runtime's templates
    try {
        const qel::tiled::TiledMap map =
            qel::tiled::TiledMap::parse(doc, "levels/fuzz.tmj", qel::paths::asset_path("levels"));
        map.scene_document("Fuzz");
        for (const qel::tiled::TileLayer& layer : map.tile_layers())
            for (const std::uint32_t gid : layer.cells) map.tile_rect(gid);
        for (int r = 0; r < map.height(); ++r)
            for (int c = 0; c < map.width(); ++c) map.wall(c, r);
    } catch (const qel::LoadError&) {
    }
    return 0;
}
