// Templates: added and spawned into an empty scene, or refused with a load error.
#include "FuzzRuntime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const nlohmann::json tree = qel::fuzz::parse(data, size);
    if (tree.is_discarded()) return 0;
    qel::Runtime& rt = qel::fuzz::runtime();
    // The runtime outlives a single input, so each one starts from a scene with no entities. This
    // document is fixed, so it stays outside the try: a load error here would not come from the
    // input.
    rt.load_scene_document(qel::data_node(nlohmann::json{{"name", "FuzzTemplates"}, {"entities", nlohmann::json::array()}}),
                         "fuzz");
    try {
        // Local to this input, so templates do not carry over to the next; it must outlive t.
        qel::TemplateLibrary library;
        library.add("fuzz.json", tree);
        const qel::Template* t = library.find(tree["name"].get<std::string>());
        if (!t) return 0;
        qel::instantiate_template(rt.scene(), *t, nullptr);
        rt.step(1.0f / 60.0f);
    } catch (const qel::LoadError&) {
    }
    return 0;
}
