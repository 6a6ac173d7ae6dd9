// Runs the game's rules in wasm without a window: the main menu, then the
// first level with the figure steered right for a while, from the packed data
// and with the SQLite preference store in memory's file system. Prints one
// line and exits 0 only when both scenes ran without an error in the log and
// the figure moved.
#include <cstdio>
#include <exception>
#include <string>

#include "engine/core/entity.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/services/prefs/SqlitePrefs.h"

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;
constexpr int kFrames = 300;

}  // namespace

int main(int argc, char** argv) {
    using namespace qel;
    paths::set_assets_dir(argc > 1 ? argv[1] : "/data");
    const std::string data_dir = "/tmp/qelvarin";
    if (!paths::ensure_directory(data_dir)) {
        std::fprintf(stderr, "web check: cannot create %s\n", data_dir.c_str());
        return 1;
    }
    paths::set_data_dir(data_dir);
    int errors = 0;
    log::set_observer([&errors](log::Level level, const std::string&) {
        if (level == log::Level::Error) ++errors;
    });
    try {
        RuntimeOptions options;
        options.prefs = open_sqlite_store(paths::data_file("prefs.sqlite"));
        Runtime runtime(std::move(options));
        runtime.input().set_screen_size(390, 844);

        runtime.load_scene_now("MainMenu");
        for (int i = 0; i < kFrames; ++i) runtime.step(kFrameTime);
        const std::size_t menu_entities = runtime.scene().all_entities().size();

        runtime.load_scene_now(1);
        runtime.step(kFrameTime);
        Entity* player = runtime.scene().find_with_tag("Player");
        if (!player) {
            std::fprintf(stderr, "web check: no figure in '%s'\n", runtime.scene().name().c_str());
            return 1;
        }
        const Vec3 start = player->position();
        runtime.input().set_key(Key::D, true);
        for (int i = 0; i < kFrames; ++i) runtime.step(kFrameTime);
        player = runtime.scene().find_with_tag("Player");
        const float moved = player ? player->position().x - start.x : 0.0f;
        std::printf("web check: MainMenu %zu entities after %d frames; %s figure moved %.2f to the right; %d errors\n",
                    menu_entities, kFrames, runtime.scene().name().c_str(), static_cast<double>(moved), errors);
        return errors == 0 && moved > 0.5f ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "web check: %s\n", e.what());
        return 1;
    }
}
