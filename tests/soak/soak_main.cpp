// A bounded soak: random valid input over every scene of the project, visited
// in turn, each visit a fresh runtime with its own frame time and screen shape.
// Built with the sanitizers, any report of theirs ends the run with a failure;
// the soak itself fails on an error line in the log or, in a build without the
// address sanitizer, on resident memory growing between the end of the warm-up
// (one visit to every scene) and the end. Under that sanitizer resident memory
// is shown but not judged: its own bookkeeping grows with every allocation.
//
//   SOAK_FRAMES         frames in all, warm-up included (default 60000)
//   SOAK_RSS_GROWTH_MB  allowed growth of resident memory (default 32)
//   SOAK_SEED           seed of the random input (default 1)
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "support/sim.h"

namespace qel::test {
namespace {

constexpr int kFramesPerVisit = 500;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kJudgeMemory = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kJudgeMemory = false;
#else
constexpr bool kJudgeMemory = true;
#endif
#else
constexpr bool kJudgeMemory = true;
#endif

long env_number(const char* name, long fallback) {
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    char* end = nullptr;
    const long n = std::strtol(v, &end, 10);
    if (*end != '\0' || n <= 0) {
        std::cerr << "soak: " << name << " wants a whole number from 1 up, not '" << v << "'\n";
        std::exit(2);
    }
    return n;
}

long resident_kb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

std::vector<std::string> every_scene() {
    Sim probe(1.0f / 60.0f, false);
    std::vector<std::string> names;
    for (const auto& e : probe.runtime().project().build_list()) names.push_back(e.name);
    for (const auto& e : probe.runtime().project().extra_scenes()) names.push_back(e.name);
    return names;
}

struct Shape {
    int width, height;
};

class Soak {
public:
    explicit Soak(unsigned seed) : rng_(seed) {}

    // One visit: false when the log shows an error.
    bool visit(const std::string& scene, int frames) {
        const float frame_times[] = {1.0f / 240.0f, 1.0f / 120.0f, 1.0f / 60.0f, 1.0f / 30.0f, 0.1f};
        const Shape shapes[] = {{1920, 1080}, {1080, 1920}, {1024, 768}, {768, 1024}, {2560, 1080}, {1080, 2560}};
        Sim sim(frame_times[rng_() % std::size(frame_times)]);
        const Shape shape = shapes[rng_() % std::size(shapes)];
        sim.set_screen(shape.width, shape.height);
        try {
            sim.load_scene(scene);
        } catch (const std::exception& e) {
            std::cerr << "soak: " << scene << " did not load: " << e.what() << "\n";
            return false;
        }
        for (int frame = 0; frame < frames; ++frame) {
            play(sim, frame);
            sim.step();
            ++frames_run_;
            sim.clear_log();
            if (!sim.errors().empty()) {
                std::cerr << "soak: error in " << scene << " (now " << sim.scene().name() << ") at frame " << frame
                          << " of the visit, frame time " << sim.frame_time() << ", screen " << shape.width << "x"
                          << shape.height << ":\n  " << sim.errors().front() << "\n";
                return false;
            }
        }
        time::set_scale(1.0f);
        return true;
    }

    long frames_run() const { return frames_run_; }

private:
    float frac() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng_); }

    // What a player can do: keys, taps anywhere (buttons by chance), steering in the touch zone.
    void play(Sim& sim, int frame) {
        if (rng_() % 3 == 0) {
            const Key k = static_cast<Key>(rng_() % static_cast<unsigned>(Key::Count));
            if (rng_() % 2) sim.hold(k); else sim.release(k);
        }
        if (rng_() % 7 == 0) sim.tap(frac(), frac());
        if (frame % 60 == 0) {
            steering_ = !steering_;
            if (steering_) sim.touch_down(1, frac() * 0.3f, frac() * 0.3f); else sim.touch_up(1);
        } else if (steering_) {
            sim.touch_move(1, frac() * 0.3f, frac() * 0.3f);
        }
    }

    std::mt19937 rng_;
    bool steering_ = false;
    long frames_run_ = 0;
};

int run() {
    const long total = env_number("SOAK_FRAMES", 60000);
    const long growth_bound_kb = env_number("SOAK_RSS_GROWTH_MB", 32) * 1024;
    Soak soak(static_cast<unsigned>(env_number("SOAK_SEED", 1)));
    const std::vector<std::string> scenes = every_scene();
    // Warm-up: caches, pools and the first load of every asset settle here.
    for (const std::string& s : scenes)
        if (!soak.visit(s, kFramesPerVisit)) return 1;
    const long warm_kb = resident_kb();
    const long warm_frames = soak.frames_run();
    for (std::size_t i = 0; soak.frames_run() < total; ++i) {
        const int frames = static_cast<int>(std::min<long>(kFramesPerVisit, total - soak.frames_run()));
        if (!soak.visit(scenes[i % scenes.size()], frames)) return 1;
    }
    const long end_kb = resident_kb();
    std::printf("soak: %ld frames over %zu scenes (%ld in the warm-up), no error\n", soak.frames_run(), scenes.size(),
                warm_frames);
    if (!kJudgeMemory) {
        std::printf("soak: resident memory %ld KB after the warm-up, %ld KB at the end (not judged under the address "
                    "sanitizer)\n",
                    warm_kb, end_kb);
        return 0;
    }
    std::printf("soak: resident memory %ld KB after the warm-up, %ld KB at the end (bound +%ld KB)\n", warm_kb, end_kb,
                growth_bound_kb);
    if (end_kb - warm_kb > growth_bound_kb) {
        std::fprintf(stderr, "soak: resident memory grew by %ld KB\n", end_kb - warm_kb);
        return 1;
    }
    return 0;
}

}  // namespace
}  // namespace qel::test

int main() { return qel::test::run(); }
