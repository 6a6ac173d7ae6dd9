#pragma once
// Written by the runtime's frame loop; read through engine/core/time.h.
#include "engine/internal.h"

#include <cstdint>

namespace qel::time::detail {

struct TimeState {
    float scale = 1.0f;
    float delta = 0.0f;
    float unscaled_delta = 0.0f;
    bool in_physics = false;
    double now = 0.0;
    double unscaled_now = 0.0;
    std::uint64_t frame = 0;
};

TimeState& state();

}  // namespace qel::time::detail
