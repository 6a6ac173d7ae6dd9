// Tiled's XML files: the input read as a map (.tmx) beside the test maps'
// tilesets, templates and pictures, then turned into a scene document; and
// read as a tileset (.tsx) and an object template (.tx). Each is read or
// refused with a load error.
#include <filesystem>
#include <vector>

#include "FuzzFiles.h"
#include "FuzzRuntime.h"
#include "engine/core/scene_loader.h"
#include "engine/data/tiled/TiledMap.h"
#include "engine/data/tiled/TiledXml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        qel::fuzz::runtime();  // objects become entity trees of the runtime's templates
        qel::fuzz::copy_beside(std::filesystem::path(QEL_SOURCE_DATA_DIR).parent_path() / "tests/data/tiled");
        return true;
    }();
    (void)ready;
    const std::string path = qel::fuzz::write_input("fuzz.tmx", data, size);
    try {
        std::vector<std::string> faults;
        const qel::tiled::TiledMap map = qel::tiled::TiledMap::inspect(path, faults);
        map.scene_document("Fuzz");
        map.object_faults();
    } catch (const qel::LoadError&) {
    }
    try {
        qel::tiled::read_xml_tileset(path, "fuzz.tsx");
    } catch (const qel::LoadError&) {
    }
    try {
        qel::tiled::read_xml_template(path, "fuzz.tx");
    } catch (const qel::LoadError&) {
    }
    return 0;
}
