#include "engine/core/random.h"

#include <random>

namespace qel::random {
namespace {
std::mt19937_64& engine() {
    static std::mt19937_64 e{1};
    return e;
}
}  // namespace

void seed(std::uint64_t value) { engine().seed(value); }

int range(int a, int b) {
    if (b <= a) return a;
    std::uniform_int_distribution<int> d(a, b - 1);
    return d(engine());
}

float range(float a, float b) {
    if (b <= a) return a;
    // Draw on a fine integer grid so both ends can come up.
    constexpr std::uint32_t kSteps = 1u << 24;
    std::uniform_int_distribution<std::uint32_t> d(0, kSteps);
    float t = static_cast<float>(d(engine())) / static_cast<float>(kSteps);
    return a + (b - a) * t;
}

}  // namespace qel::random
