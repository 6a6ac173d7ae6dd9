#pragma once
// Each frame's cost on the main thread: input, step, drawing and present, not
// the wait for the next frame. Wall clock and this thread's CPU time, so work
// the driver does on other threads shows as neither.
#include <string>
#include <vector>

namespace qel::app {

struct FrameCost {
    double wall_ms = 0.0;
    double cpu_ms = 0.0;
};

class FrameTimes {
public:
    void begin();
    void end();
    const std::vector<FrameCost>& frames() const { return frames_; }
    // One line per frame, "WALL_MS CPU_MS"; false when the file cannot be written.
    bool save(const std::string& path) const;

private:
    std::vector<FrameCost> frames_;
    double wall_start_ = 0.0;
    double cpu_start_ = 0.0;
};

}  // namespace qel::app
