// Every scene of the project loads and survives a few hundred frames of random
// input without an error in the log.
#include <random>

#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "support/sim.h"

namespace qel::test {
namespace {

std::vector<std::string> every_scene() {
    Sim probe(1.0f / 60.0f, false);
    std::vector<std::string> names;
    for (const auto& e : probe.runtime().project().build_list()) names.push_back(e.name);
    for (const auto& e : probe.runtime().project().extra_scenes()) names.push_back(e.name);
    return names;
}

class EveryScene : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryScene, LoadsAndRunsRandomInputWithoutErrors) {
    Sim sim;
    ASSERT_NO_THROW(sim.load_scene(GetParam()));
    ASSERT_TRUE(sim.runtime().has_scene());
    EXPECT_EQ(sim.scene().name(), GetParam());
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> frac(0.0f, 1.0f);
    const Key keys[] = {Key::W, Key::A, Key::S, Key::D, Key::Space, Key::R, Key::E, Key::Q};
    for (int frame = 0; frame < 400; ++frame) {
        Key k = keys[rng() % std::size(keys)];
        if (rng() % 2) sim.hold(k); else sim.release(k);
        if (frame % 7 == 0) sim.tap(frac(rng), frac(rng));
        if (frame % 50 == 0) sim.touch_down(1, frac(rng) * 0.3f, frac(rng) * 0.3f);
        if (frame % 50 == 25) sim.touch_up(1);
        sim.step();
        // A scene change (a button pressed by chance) is fine; it must load cleanly too.
    }
    time::set_scale(1.0f);
    EXPECT_TRUE(sim.errors().empty()) << "first error: " << (sim.errors().empty() ? "" : sim.errors().front());
}

INSTANTIATE_TEST_SUITE_P(Project, EveryScene, ::testing::ValuesIn(every_scene()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace qel::test
