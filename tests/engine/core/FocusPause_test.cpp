/*
 * Checks that losing focus pauses the game and regaining it resumes only a pause that the loss
 * itself made. The fixture loads one entity whose probe counts frame ticks and logs pause
 * callbacks in static members, then steps once before the test body runs. Tests drive focus
 * changes by hand and compare tick counts and callbacks.
 */
#include "engine/core/focus_pause.h"

#include <gtest/gtest.h>

#include "engine/core/behaviour.h"
#include "engine/core/schema.h"
#include "support/sim.h"

namespace qel {

class FocusPauseProbe : public Behaviour {
public:
    static inline int ticks = 0;
    static inline std::vector<bool> pauses;
    static void describe(Schema<FocusPauseProbe>&) {}
    void frame_tick() override { ++ticks; }
    void on_pause(bool paused) override { pauses.push_back(paused); }
};
QEL_REGISTER_TYPE(FocusPauseProbe);

namespace {

class FocusPauseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Statics outlive a test, so they are reset before the scene loads; otherwise counts would
        // carry over.
        FocusPauseProbe::ticks = 0;
        FocusPauseProbe::pauses.clear();
        sim.load_json(R"({"name": "Focus", "entities": [{"name": "P", "components": [{"type": "FocusPauseProbe"}]}]})");
        sim.step();
    }
    test::Sim sim{1.0f / 60.0f, false};
    FocusPause focus;
};

TEST_F(FocusPauseTest, LosingFocusStopsTheGameUntilItComesBack) {
    focus.focus_lost(sim.runtime());
    int before = FocusPauseProbe::ticks;
    sim.step(5);
    EXPECT_EQ(FocusPauseProbe::ticks, before);
    focus.focus_gained(sim.runtime());
    sim.step(2);
    // Exactly two more ticks: the five steps spent paused are not caught up afterwards.
    EXPECT_EQ(FocusPauseProbe::ticks, before + 2);
    EXPECT_EQ(FocusPauseProbe::pauses, (std::vector<bool>{true, false}));
}

TEST_F(FocusPauseTest, AGameThatRunsInTheBackgroundKeepsRunningWithoutFocus) {
    sim.runtime().set_run_in_background(true);
    focus.focus_lost(sim.runtime());
    EXPECT_FALSE(sim.runtime().application_paused());
    int before = FocusPauseProbe::ticks;
    sim.step(5);
    EXPECT_EQ(FocusPauseProbe::ticks, before + 5);
    focus.focus_gained(sim.runtime());
    EXPECT_FALSE(sim.runtime().application_paused());
    EXPECT_TRUE(FocusPauseProbe::pauses.empty());
}

TEST_F(FocusPauseTest, RegainingFocusLeavesAPauseItDidNotMake) {
    sim.runtime().set_application_paused(true);  // a full-screen ad
    focus.focus_lost(sim.runtime());
    focus.focus_gained(sim.runtime());
    EXPECT_TRUE(sim.runtime().application_paused());
    // A single callback: neither losing nor regaining focus may notify again while the earlier
    // pause stands.
    EXPECT_EQ(FocusPauseProbe::pauses, (std::vector<bool>{true}));
}

TEST_F(FocusPauseTest, ARepeatedFocusGainDoesNothing) {
    // No loss came before this gain, so there is no pause to undo.
    focus.focus_gained(sim.runtime());
    EXPECT_FALSE(sim.runtime().application_paused());
    EXPECT_TRUE(FocusPauseProbe::pauses.empty());
}

}  // namespace
}  // namespace qel
