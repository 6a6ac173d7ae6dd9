// One measurement per run, printed as one number (ms per frame, the median
// of the measured frames); tools/bench.py runs these side by side.
//   qel_bench sim N             the chase at N enemies doing the reference programs' work, simulation alone
//   qel_bench simgame N         the same with the game's own rays (the aim culled to the nearest in sight)
//   qel_bench simdraw N W H     the same plus the draw list rasterised at W x H
//   qel_bench draw SCENE W H    a scene of the build drawn at W x H
//   qel_bench scene N           prints the chase at N enemies as a scene document
//   qel_bench writemap N DIR    writes a generated N x N two-layer map into DIR, prints its path
//   qel_bench loadmap FILE      loads a map file as a level: ms, peak memory in MB, then the walls' colliders
//   qel_bench drawmap FILE W H  that level drawn at W x H
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <SDL_pixels.h>
#include <sys/resource.h>

#include "big_map.h"
#include "chase_drive.h"
#include "chase_scene.h"
#include "enemies/Enemy.h"
#include "engine/core/entity.h"
#include "engine/core/input.h"
#include "engine/core/json_node.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/shared_reset.h"
#include "engine/data/tiled/TiledMap.h"
#include "engine/presentation/DrawListBuilder.h"
#include "engine/services/audio/AudioSource.h"
#include "platform/headless/OffscreenCanvas.h"
#include "platform/sdl_common/Raster.h"
#include "state/SharedState.h"
#include "support/FakeAdNetwork.h"
#include "support/RecordingAnalytics.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;

std::unique_ptr<qel::Runtime> make_runtime(int w, int h) {
    qel::shared_state::reset_all();
    qel::RuntimeOptions options;
    options.audio = std::make_unique<qel::NullAudio>();
    options.prefs = qel::make_memory_store();
    auto runtime = std::make_unique<qel::Runtime>(std::move(options));
    runtime->set_service<qel::ads::AdNetwork>(std::make_shared<qel::ads::FakeAdNetwork>());
    runtime->set_service<qel::analytics::Analytics>(std::make_shared<qel::analytics::RecordingAnalytics>());
    runtime->input().set_screen_size(w, h);
    return runtime;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

double peak_mb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// As the game builds a level from a map, for a map file anywhere; the walls' colliders.
std::size_t load_map(qel::Runtime& runtime, const std::string& path) {
    std::vector<std::string> faults;
    const qel::tiled::TiledMap map = qel::tiled::TiledMap::inspect(path, faults);
    runtime.load_scene_document(qel::data_node(map.scene_document("Big Map")), path);
    map.place_scaffold(runtime.scene());
    map.add_shape_walls(runtime.scene());
    map.add_tile_grids(runtime.scene());
    return map.wall_colliders();
}

// A map file by its full path, not a scene of the build.
bool is_map(const std::string& subject) {
    return !subject.empty() && subject.front() == '/' && subject.size() > 4 && subject.substr(subject.size() - 4) == ".tmj";
}

// The player neither dies nor steers: it rides its circle, so every run does the same work.
void ride(qel::Runtime& runtime, int frame) {
    PlayerShared::HP = PlayerShared::maxHP;
    qel::Entity* player = runtime.scene().find_with_tag("Player");
    if (!player) return;
    const qel::bench::CirclePath p = qel::bench::player_path(static_cast<double>(frame) * kFrame);
    player->set_position({p.x, p.y, player->position().z});
}

// The player is driven by velocity along its circle and keeps its health, so it may die as in play.
// With the full work it also aims at every enemy, as the reference programs do. True once done.
bool drive(qel::Runtime& runtime, bool full_work) {
    qel::Entity* player = runtime.scene().find_with_tag("Player");
    if (!player) return false;
    player->add_component<qel::bench::PathRider>();
    if (full_work) player->add_component<qel::bench::EveryAim>();
    return true;
}

int run(const std::string& what, const std::string& subject, int w, int h) {
    const bool chase = what != "draw";
    const bool drawn = what != "sim" && what != "simgame";
    // The drawn chase keeps its player on the circle by placement and alive.
    const bool driven = chase && !drawn;
    bool driving = false;
    auto runtime = make_runtime(w, h);
    std::unique_ptr<qel::platform::OffscreenCanvas> canvas;
    if (drawn) {
        // In a window's format, as a desktop window draws.
        canvas = std::make_unique<qel::platform::OffscreenCanvas>(w, h, SDL_PIXELFORMAT_XRGB8888);
        if (!canvas->valid()) return 1;
    }
    if (chase) {
        runtime->load_scene_document(qel::data_node(qel::bench::chase_document(std::atoi(subject.c_str()))), "chase");
        if (qel::Entity* gc = runtime->scene().find("GameController")) gc->set_position({8.0f, 0.0f, 0.0f});
    } else if (is_map(subject)) {
        load_map(*runtime, subject);
    } else {
        runtime->load_scene_now(subject);
    }
    const int warmup = drawn ? 60 : 120;
    const int measured = drawn ? 120 : 600;
    std::vector<double> times;
    qel::DrawList frame;  // kept across frames, as the game's loop keeps it
    for (int f = 0; f < warmup + measured; ++f) {
        if (driven && !driving) driving = drive(*runtime, what == "sim");
        if (chase && !driven) ride(*runtime, f);
        if (!chase) PlayerShared::HP = PlayerShared::maxHP;
        // A scene's drawing is timed alone; the chase is timed with its step.
        if (!chase) runtime->step(kFrame);
        const auto t0 = Clock::now();
        if (chase) runtime->step(kFrame);
        if (drawn) {
            qel::build_draw_list(*runtime, *canvas->raster(), w, h, frame);
            canvas->raster()->draw(frame);
        }
        const double ms = ms_since(t0);
        if (f >= warmup) times.push_back(ms);
    }
    if (driven) {
        // What the run did, to set beside the reference programs' own counts.
        int enemies = 0, following = 0;
        for (const Enemy* e : runtime->scene().find_components<Enemy>()) {
            ++enemies;
            following += e->follow;
        }
        std::fprintf(stderr, "enemies %d, following %d, player %s\n", enemies, following,
                     PlayerShared::HP > 0.0f ? "alive" : "dead");
    }
    std::printf("%.4f\n", median(times));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    qel::log::set_observer([](qel::log::Level, const std::string&) {});
    if (args.size() == 2 && args[0] == "scene") {
        std::printf("%s\n", qel::bench::chase_document(std::atoi(args[1].c_str())).dump(1).c_str());
        return 0;
    }
    if (args.size() == 3 && args[0] == "writemap") {
        std::printf("%s\n", qel::bench::write_big_map(std::atoi(args[1].c_str()), args[2]).c_str());
        return 0;
    }
    if (args.size() == 2 && args[0] == "loadmap") {
        auto runtime = make_runtime(1280, 720);
        const auto t0 = Clock::now();
        const std::size_t colliders = load_map(*runtime, args[1]);
        std::printf("%.1f %.1f %zu\n", ms_since(t0), peak_mb(), colliders);
        return 0;
    }
    if (args.size() == 4 && args[0] == "drawmap")
        return run("draw", args[1], std::atoi(args[2].c_str()), std::atoi(args[3].c_str()));
    if (args.size() == 2 && (args[0] == "sim" || args[0] == "simgame")) return run(args[0], args[1], 1280, 720);
    if (args.size() == 4 && (args[0] == "simdraw" || args[0] == "draw"))
        return run(args[0], args[1], std::atoi(args[2].c_str()), std::atoi(args[3].c_str()));
    std::fprintf(stderr,
                 "usage: qel_bench sim N | simgame N | simdraw N W H | draw SCENE W H | scene N | writemap N DIR | "
                 "loadmap FILE | drawmap FILE W H\n");
    return 2;
}
