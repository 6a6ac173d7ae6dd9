// Tweens move local x or y on game time and call back exactly once.
#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/presentation/Tween.h"
#include "support/sim.h"

namespace qel::test {
namespace {

// Moves a child panel with tweens and checks where it stands and how often the callbacks run after
// a given number of 0.1 s frames. A tween is started on the entity, advanced by sim.step() and,
// once its duration has passed, sets the target and calls back. There is one tween per axis, so a
// new one replaces only the tween on its own axis. The panel sits under a parent at x = 5, which
// tells local from world positions.
struct TweenFixture {
    Sim sim{0.1f, false};  // 0.1 s frames: durations land on frame ends
    Entity* panel = nullptr;
    TweenFixture() {
        sim.load_json(R"({"name": "T", "entities": [{"name": "Root", "position": [5, 0],
            "children": [{"name": "Panel", "position": [0, -900, 2]}]}]})");
        panel = &sim.get("Root/Panel");
    }
};

TEST(Tween, ReachesTargetExactlyAtItsDurationAndCallsBackOnce) {
    TweenFixture f;
    int calls = 0;
    tween::move_y(*f.panel, 0.0f, 0.5f, [&] { ++calls; });
    f.sim.step(2);
    // Two frames are 0.4 of the duration, where the curve gives 1 - 0.6 * 0.6 = 0.64. That puts y
    // near -324, against -540 for a linear move.
    float y = f.panel->local_position().y;
    EXPECT_GT(y, -900.0f);
    EXPECT_LT(y, 0.0f);
    // Ease-out-quad: more than the linear share covered by 40% of the time.
    EXPECT_GT(y, -900.0f * 0.6f);
    EXPECT_EQ(calls, 0);
    f.sim.step(3);
    // The comparison is exact, so the last frame must land on the target itself and not on a
    // rounded blend near it.
    EXPECT_EQ(f.panel->local_position().y, 0.0f);
    EXPECT_EQ(f.panel->local_position().x, 0.0f) << "the other axis is untouched";
    EXPECT_EQ(f.panel->local_position().z, 2.0f);
    EXPECT_EQ(calls, 1);
    f.sim.step(10);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(tween::is_tweening(*f.panel));
    EXPECT_FLOAT_EQ(f.panel->position().x, 5.0f) << "local, under the parent";
}

TEST(Tween, StandsStillAtTimeScaleZero) {
    TweenFixture f;
    int calls = 0;
    tween::move_x(*f.panel, -414.0f, 0.5f, [&] { ++calls; });
    f.sim.step();
    float x = f.panel->local_position().x;
    time::set_scale(0.0f);
    // Twenty frames are 2 s of real time, four times the duration, so a tween running on real time
    // would have ended.
    f.sim.step(20);
    EXPECT_EQ(f.panel->local_position().x, x);
    EXPECT_EQ(calls, 0);
    time::set_scale(1.0f);
    // One frame passed before the stop, so four more complete the 0.5 s.
    f.sim.step(4);
    EXPECT_EQ(f.panel->local_position().x, -414.0f);
    EXPECT_EQ(calls, 1);
}

TEST(Tween, NewTweenOnTheSameAxisReplacesTheOld) {
    TweenFixture f;
    int first = 0, second = 0, other_axis = 0;
    tween::move_y(*f.panel, 0.0f, 1.0f, [&] { ++first; });
    tween::move_x(*f.panel, 50.0f, 0.3f, [&] { ++other_axis; });
    f.sim.step(2);
    // The old y tween is at 0.2 of its 1 s here. The x tween has 0.1 s left and must not be
    // disturbed.
    tween::move_y(*f.panel, -100.0f, 0.3f, [&] { ++second; });
    f.sim.step(20);
    EXPECT_EQ(f.panel->local_position().y, -100.0f);
    EXPECT_EQ(f.panel->local_position().x, 50.0f);
    EXPECT_EQ(first, 0) << "a replaced tween never calls back";
    EXPECT_EQ(second, 1);
    EXPECT_EQ(other_axis, 1) << "a tween on the other axis keeps running";
}

TEST(Tween, ZeroDurationSnapsAndCallsBackAtOnce) {
    TweenFixture f;
    int calls = 0;
    tween::move_x(*f.panel, 7.0f, 0.0f, [&] { ++calls; });
    // No step has run yet: with a duration of zero, both the move and the callback happen inside
    // the call.
    EXPECT_EQ(f.panel->local_position().x, 7.0f);
    EXPECT_EQ(calls, 1);
    f.sim.step(3);
    EXPECT_EQ(calls, 1);
}

TEST(Tween, RemovedEntityIsDroppedWithoutCallback) {
    TweenFixture f;
    int calls = 0;
    tween::move_local(*f.panel, {3.0f, 4.0f}, 0.5f, [&] { ++calls; });
    f.sim.step();
    // The tween still has 0.4 s to run when its entity goes. It must be dropped, as there is
    // nothing left to move.
    destroy(*f.panel);
    f.sim.step(10);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(tween::active_count(), 0);
}

TEST(Tween, CallbackMayStartTheNextTween) {
    TweenFixture f;
    int arrivals = 0;
    // The callback adds a tween while the finished one is still being handled, so the running
    // tweens must tolerate being changed at that point. Both lambdas capture locals by reference,
    // which holds because the sim is stepped only within this test.
    tween::move_local(*f.panel, {3.0f, 4.0f}, 0.2f, [&] {
        ++arrivals;
        tween::move_x(*f.panel, 0.0f, 0.2f, [&] { ++arrivals; });
    });
    f.sim.step(2);
    // The exact position shows that the tween started by the callback has not moved x within the
    // same frame.
    EXPECT_EQ(f.panel->local_position(), (Vec3{3.0f, 4.0f, 2.0f}));
    EXPECT_EQ(arrivals, 1);
    f.sim.step(2);
    EXPECT_EQ(f.panel->local_position().x, 0.0f);
    EXPECT_EQ(arrivals, 2);
}

TEST(Tween, EaseCurvesStartAtZeroEndAtOne) {
    struct Case {
        tween::Ease e;
        float at_half;
    };
    // OutBack runs past its target before settling, hence a value above 1 at half time.
    const Case cases[] = {{tween::Ease::Linear, 0.5f},
                          {tween::Ease::OutQuad, 0.75f},
                          {tween::Ease::InOutQuad, 0.5f},
                          {tween::Ease::OutBack, 1.0876975f}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(tween::ease(c.e, 0.0f), 0.0f);
        EXPECT_NEAR(tween::ease(c.e, 1.0f), 1.0f, 1e-6);
        EXPECT_NEAR(tween::ease(c.e, 0.5f), c.at_half, 1e-5);
    }
    // The first half of InOutQuad is 2 * t * t, so a quarter of the time gives 2 * 0.0625 = 0.125.
    EXPECT_NEAR(tween::ease(tween::Ease::InOutQuad, 0.25f), 0.125f, 1e-6);
}

}  // namespace
}  // namespace qel::test
