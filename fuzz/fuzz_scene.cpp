// Scene documents: built and run for two frames, or refused with a load error.
#include "FuzzRuntime.h"
#include "engine/core/scene_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const nlohmann::json doc = qel::fuzz::parse(data, size);
    if (doc.is_discarded()) return 0;
    qel::Runtime& rt = qel::fuzz::runtime();
    try {
        rt.load_scene_document(qel::data_node(doc), "fuzz.json");
        rt.step(1.0f / 60.0f);
        rt.step(0.1f);
    } catch (const qel::LoadError&) {
    }
    return 0;
}
