// Timed routines: game-time waits stand still at time scale 0; routines die with their entity.
#include <gtest/gtest.h>

#include "engine/core/behaviour.h"
#include "engine/core/schema.h"
#include "engine/core/time.h"
#include "support/sim.h"

namespace qel::test {
namespace {

class Waiter : public Behaviour {
public:
    static inline int steps = 0;
    static inline int unscaled_steps = 0;
    static void describe(Schema<Waiter>&) {}
    void start() override {
        start_routine(Count());
        start_routine(CountUnscaled());
    }
    Routine Count() {
        ++steps;  // runs at once, up to the first wait
        co_await wait_seconds(0.5f);
        ++steps;
        co_await next_frame();
        ++steps;
    }
    Routine CountUnscaled() {
        co_await wait_seconds_unscaled(0.3f);
        ++unscaled_steps;
    }
};
QEL_REGISTER_TYPE(Waiter);

TEST(Routine, GameSecondsStandStillAtTimeScaleZero) {
    Sim sim(0.1f);
    Waiter::steps = 0;
    Waiter::unscaled_steps = 0;
    sim.load_json(R"({"entities": [{"name": "W", "components": [{"type": "Waiter"}]}]})");
    sim.step();  // start: first part runs at once
    EXPECT_EQ(Waiter::steps, 1);
    time::set_scale(0.0f);
    sim.step(20);
    EXPECT_EQ(Waiter::steps, 1) << "a game-time wait must not pass at time scale 0";
    EXPECT_EQ(Waiter::unscaled_steps, 1) << "an unscaled wait passes anyway";
    time::set_scale(1.0f);
    sim.step(4);
    EXPECT_EQ(Waiter::steps, 1);
    sim.step();  // 0.5 s of game time after the wait began
    EXPECT_EQ(Waiter::steps, 2);
    sim.step();
    EXPECT_EQ(Waiter::steps, 3);
    EXPECT_EQ(sim.scene().routine_count(), 0u);
}

TEST(Routine, DiesWithItsEntityAndOnDeactivation) {
    Sim sim(0.1f);
    sim.load_json(R"({"entities": [
        {"name": "Doomed", "components": [{"type": "Waiter"}]},
        {"name": "Sleeper", "components": [{"type": "Waiter"}]}]})");
    sim.step();
    Waiter::steps = 0;
    EXPECT_EQ(sim.scene().routine_count(), 4u);  // two routines each
    destroy(sim.get("Doomed"));
    sim.get("Sleeper").set_active(false);
    sim.step(10);
    EXPECT_EQ(Waiter::steps, 0);
    EXPECT_EQ(sim.scene().routine_count(), 0u);
}

}  // namespace
}  // namespace qel::test
