// GIF data through the decoder and the player: the first frame is shown,
// then frames come due at a frame time taken from the input's first byte.
#include "FuzzRuntime.h"
#include "engine/core/entity.h"
#include "engine/core/scene.h"
#include "engine/services/gif/GifPlayer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    qel::Runtime& rt = qel::fuzz::runtime();
    static const bool loaded = [&] {
        rt.load_scene_document(qel::data_node(nlohmann::json::parse(R"({"name": "FuzzGif", "entities": [
            {"name": "Shown", "components": [{"type": "RawImage"}, {"type": "GifPlayer", "loop": true}]}]})")),
                               "fuzz");
        rt.step(1.0f / 60.0f);
        return true;
    }();
    (void)loaded;
    qel::GifPlayer* player = rt.scene().find("Shown")->get_component<qel::GifPlayer>();
    const float frame_time = 0.004f + static_cast<float>(data[0]) / 255.0f * 0.1f;
    std::string why;
    if (player->play_data(qel::fuzz::text(data + 1, size - 1), true, &why))
        for (int i = 0; i < 12; ++i) rt.step(frame_time);
    player->clear_completely();
    return 0;
}
