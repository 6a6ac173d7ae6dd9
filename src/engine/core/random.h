#pragma once
// Seeded random numbers, so a run replays from its inputs. The generator's
// output is fixed by the language standard and the mapping to ranges is our
// own, so every build and standard library draws the same numbers.
#include <cstdint>
#include <random>

namespace qel::random {

class Stream {
public:
    explicit Stream(std::uint64_t seed = 1) : engine_(seed) {}
    void seed(std::uint64_t value) { engine_.seed(value); }
    // Uniform integer in a .. b-1 (a when b <= a).
    int range(int a, int b);
    // Uniform float in [a, b], both ends included.
    float range(float a, float b);

private:
    // Uniform in 0 .. span-1, without modulo bias.
    std::uint64_t below(std::uint64_t span);
    std::mt19937_64 engine_;
};

// Seeds the game stream and the effects stream.
void seed(std::uint64_t value);
// The stream the game rules draw from.
Stream& game();
// Looks only (particles, decals, tilts): drawing here never changes the game's next number.
Stream& effects();

inline int range(int a, int b) { return game().range(a, b); }
inline float range(float a, float b) { return game().range(a, b); }

}  // namespace qel::random
