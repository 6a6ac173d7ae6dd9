/*
 * Picks the picture that an animated tile shows at a given clock time.
 */
#include "engine/presentation/render/TileGrid.h"

#include <cmath>

namespace qel {

const TileFrame* TileLook::frame_at(float clock) const {
    if (frames.empty() || !(cycle_seconds > 0.0f)) return nullptr;
    float into = std::fmod(clock, cycle_seconds);
    if (into < 0.0f) into += cycle_seconds;
    for (const TileFrame& f : frames) {
        // With frames of 0.2 and 0.3 seconds, 0.25 passes the first and lands 0.05 into the
        // second.
        if (into < f.seconds) return &f;
        into -= f.seconds;
    }
    return &frames.back();
}

}  // namespace qel
