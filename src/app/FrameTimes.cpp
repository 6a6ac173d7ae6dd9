/*
 * Costs each frame by reading two clocks in begin() and again in end(), which stores the
 * differences in milliseconds; end() measures from the latest begin(), so the two must be called
 * in pairs.
 */
#include "app/FrameTimes.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>

namespace qel::app {
namespace {

double wall_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double thread_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

void FrameTimes::begin() {
    wall_start_ = wall_seconds();
    cpu_start_ = thread_cpu_seconds();
}

void FrameTimes::end() {
    frames_.push_back({(wall_seconds() - wall_start_) * 1000.0, (thread_cpu_seconds() - cpu_start_) * 1000.0});
}

bool FrameTimes::save(const std::string& path) const {
    // unique_ptr skips its deleter for null, so fclose is not called when the open fails.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "w"), std::fclose);
    if (!f) return false;
    for (const FrameCost& c : frames_) std::fprintf(f.get(), "%.4f %.4f\n", c.wall_ms, c.cpu_ms);
    return std::fflush(f.get()) == 0;
}

}  // namespace qel::app
