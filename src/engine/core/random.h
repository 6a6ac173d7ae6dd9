#pragma once
// Seeded random numbers, so a run replays from its inputs.
#include <cstdint>

namespace qel::random {

void seed(std::uint64_t value);
// Uniform integer in a .. b-1 (a when b <= a).
int range(int a, int b);
// Uniform float in [a, b], both ends included.
float range(float a, float b);

}  // namespace qel::random
