// Object templates: the input is a template file (.tx when it opens with an
// XML element, else .tj) that objects of a small map name, one of them with
// properties of its own over the template's; the map becomes a scene document
// and its objects are checked, or it is refused with a load error.
#include "FuzzFiles.h"
#include "FuzzRuntime.h"
#include "engine/core/scene_loader.h"
#include "engine/data/tiled/TiledMap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qel::fuzz::runtime();  // objects become entity trees of the runtime's templates
    const std::string name = qel::fuzz::looks_like_xml(data, size) ? "fuzz.tx" : "fuzz.tj";
    qel::fuzz::write_input(name, data, size);
    const nlohmann::json objects = {
        {{"id", 1}, {"template", name}, {"x", 16}, {"y", 16}},
        {{"id", 2}, {"name", "Own"}, {"template", name}, {"x", 48}, {"y", 16}, {"rotation", 90},
         {"properties", {{{"name", "Kills"}, {"type", "int"}, {"value", 2}}}}}};
    const nlohmann::json map = {
        {"orientation", "orthogonal"}, {"tilewidth", 32}, {"tileheight", 32}, {"width", 2}, {"height", 2},
        {"infinite", false}, {"tilesets", nlohmann::json::array()},
        {"properties", {{{"name", "scaffold"}, {"type", "string"}, {"value", "scenes/LevelScaffold.json"}}}},
        {"layers", {{{"name", "objects"}, {"type", "objectgroup"}, {"objects", objects}}}}};
    try {
        const qel::tiled::TiledMap m = qel::tiled::TiledMap::parse(map, "levels/fuzz.tmj", qel::fuzz::scratch().string());
        m.object_faults();
        m.scene_document("Fuzz");
    } catch (const qel::LoadError&) {
    }
    return 0;
}
