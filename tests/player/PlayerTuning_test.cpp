// The player template's body settings against the steering forces: keys and
// touch should both move the figure at roughly 3 to 4 units per second.
#include <gtest/gtest.h>

#include "engine/core/physics/physics.h"
#include "player/Player.h"
#include "support/case_name.h"
#include "support/sim.h"

namespace qel::test {
namespace {

struct TunedSim {
    Sim sim{1.0f / 60.0f, true};
    explicit TunedSim(int gun) {
        PlayerShootingShared::GUN = gun;
        sim.set_screen(1000, 1000);
        sim.load_json(R"({"entities": [{"name": "Walker", "template": "Player", "position": [0, 0]},
                                        {"name": "Cam", "tag": "MainCamera"}]})");
        sim.step();
    }
    float speed() { return sim.get("Walker").get_component<Body>()->velocity().length(); }
};

struct TuneCase {
    int gun;
    bool touch;
    float low, high;
};

class TopSpeed : public ::testing::TestWithParam<TuneCase> {};

TEST_P(TopSpeed, StaysInTheIntendedBand) {
    const TuneCase c = GetParam();
    TunedSim ts(c.gun);
    if (c.touch) {
        ts.sim.touch_down(1, 0.45f, 0.375f);  // far right in the zone
    } else {
        ts.sim.hold(Key::D);
    }
    ts.sim.step(300);  // five seconds: long past the speed-up
    const float v = ts.speed();
    RecordProperty("top_speed_x1000", static_cast<int>(v * 1000.0f));
    EXPECT_GE(v, c.low);
    EXPECT_LE(v, c.high);
}

// Pistol (weight 1): keys about 4.0, touch about 2.9. The machine gun (weight 5) is slower.
INSTANTIATE_TEST_SUITE_P(Guns, TopSpeed,
                         ::testing::Values(TuneCase{1, false, 3.8f, 4.3f}, TuneCase{1, true, 2.7f, 3.1f},
                                           TuneCase{6, false, 2.8f, 3.2f}, TuneCase{6, true, 2.0f, 2.3f}),
                         [](const auto& info) {
                             return case_name("Gun", info.param.gun, info.param.touch ? "ByTouch" : "ByKeys");
                         });

}  // namespace
}  // namespace qel::test
