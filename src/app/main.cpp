// Start-up: steps the first scene headless until the platform layer lands.
#include <cstdio>
#include <exception>

#include "engine/audio.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/runtime.h"

int main() {
    try {
        qel::Runtime runtime;
        runtime.load_scene_now(0);
        for (int i = 0; i < 120; ++i) runtime.step(1.0f / 60.0f);
        std::printf("stepped 120 frames of '%s' headless\n", runtime.scene().name().c_str());
    } catch (const std::exception& e) {
        qel::log::error(e.what());
        return 1;
    }
    return 0;
}
