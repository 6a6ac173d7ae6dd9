#include "engine/core/random.h"

#include "engine/core/runtime.h"

namespace qel::random {

std::uint64_t Stream::below(std::uint64_t span) {
    // Reject the top partial block of the 64-bit output so every value is equally likely.
    const std::uint64_t limit = (std::uint64_t{0} - span) % span;
    std::uint64_t x = engine_();
    while (x < limit) x = engine_();
    return x % span;
}

int Stream::range(int a, int b) {
    if (b <= a) return a;
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - static_cast<std::int64_t>(a));
    return static_cast<int>(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(below(span)));
}

float Stream::range(float a, float b) {
    if (b <= a) return a;
    // Draw on a fine integer grid so both ends can come up.
    constexpr std::uint64_t kSteps = std::uint64_t{1} << 24;
    const float t = static_cast<float>(below(kSteps + 1)) / static_cast<float>(kSteps);
    return a + (b - a) * t;
}

Stream& game() { return Runtime::get().game_random(); }

Stream& effects() { return Runtime::get().effects_random(); }

void seed(std::uint64_t value) {
    game().seed(value);
    effects().seed(~value);
}

}  // namespace qel::random
