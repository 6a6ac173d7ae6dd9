#pragma once
// Game time (scaled by the time scale, clamped) and unscaled time.
#include <cstdint>

namespace qel::time {

inline constexpr float kFixedStep = 0.02f;
inline constexpr float kMaxFrameDelta = 0.1f;

// Scaled frame time; inside a physics tick it is the fixed step.
float delta();
float unscaled_delta();
float fixed_delta();
float scale();
void set_scale(float scale);
// Seconds of game time and of real time since the runtime started.
double now();
double unscaled_now();
std::uint64_t frame_count();

}  // namespace qel::time
