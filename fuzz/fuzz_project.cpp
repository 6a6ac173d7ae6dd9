// The project file: read into the build list and layer matrix, or refused with a load error.
#include "FuzzRuntime.h"
#include "engine/core/project.h"
#include "engine/core/scene_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const nlohmann::json doc = qel::fuzz::parse(data, size);
    if (doc.is_discarded()) return 0;
    try {
        const qel::Project p = qel::Project::from_json(qel::data_node(doc), "project.json");
        for (int a = 0; a < 32; ++a) p.layers_touch(a, 31 - a);
        p.index_of("MainMenu");
    } catch (const qel::LoadError&) {
    }
    return 0;
}
