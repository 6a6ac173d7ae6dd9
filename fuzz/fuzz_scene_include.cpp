// Scene includes: the input is a scene file that a small scene includes,
// built and run for two frames, or refused with a load error.
#include <filesystem>

#include "FuzzFiles.h"
#include "FuzzRuntime.h"
#include "engine/core/paths.h"
#include "engine/core/scene_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qel::Runtime& rt = qel::fuzz::runtime();
    static const std::string included =
        std::filesystem::relative(qel::fuzz::scratch() / "included.json", qel::paths::assets_dir()).string();
    qel::fuzz::write_input("included.json", data, size);
    const nlohmann::json doc = {{"name", "FuzzInclude"},
                                {"include", {included}},
                                {"entities", {{{"name", "Own"}, {"components", nlohmann::json::array()}}}}};
    try {
        rt.load_scene_document(qel::data_node(doc), "fuzz.json");
        rt.step(1.0f / 60.0f);
        rt.step(0.1f);
    } catch (const qel::LoadError&) {
    }
    return 0;
}
