// Screen-fit camera: target size by screen shape, resize notifications,
// show and hide moves on unscaled time.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/schema.h"
#include "engine/core/time.h"
#include "engine/presentation/render/Camera.h"
#include "fx/GameCamera.h"
#include "support/case_name.h"
#include "support/sim.h"

namespace qel::test {
namespace {

// The start position (1, 2, -10) differs from kParkedPosition on purpose. A test can then tell a
// camera that was never moved from one that was sent to the parked position.
constexpr const char* kCameraScene = R"({"entities": [
    {"name": "Cam", "tag": "MainCamera", "position": [1, 2, -10],
     "components": [{"type": "Camera", "size": 5}, {"type": "GameCamera"}]}]})";

struct SizeCase {
    int width;
    int height;
    float expected;
    bool landscape;
};

// Each case runs as its own test. The expected size is the larger of two candidates: in portrait
// 4.32 and 3.33 * height / width, in landscape 3.33 and 5.4 * height / width. For 1600x1200 that
// is max(3.33, 4.05) = 4.05, for 1080x1350 max(4.32, 4.1625) = 4.32.
class TargetSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(TargetSize, TighterMinimumDecides) {
    const SizeCase c = GetParam();
    const float size = GameCamera::GetTargetSize(static_cast<float>(c.width), static_cast<float>(c.height));
    EXPECT_NEAR(size, c.expected, 1e-4f);
    // Neither minimum is ever cut off.
    const float half_width = size * static_cast<float>(c.width) / static_cast<float>(c.height);
    // The minimum that decides the size is met exactly, so rounding can leave the result a hair
    // below it. The 1e-4 margin keeps that from failing.
    EXPECT_GE(half_width + 1e-4f, c.landscape ? 5.4f : 3.33f);
    EXPECT_GE(size + 1e-4f, c.landscape ? 3.33f : 4.32f);
}

INSTANTIATE_TEST_SUITE_P(Screens, TargetSize,
                         ::testing::Values(SizeCase{1080, 1920, 3.33f * 1920.0f / 1080.0f, false},
                                           SizeCase{1080, 1350, 4.32f, false},
                                           SizeCase{1920, 1080, 3.33f, true},
                                           SizeCase{1600, 1200, 4.05f, true},
                                           // Square counts as portrait (landscape would give 5.4).
                                           SizeCase{1000, 1000, 4.32f, false}),
                         [](const auto& info) {
                             // GoogleTest needs a distinct name for each case, so the name is
                             // built from the screen size, which no two cases share.
                             const SizeCase& c = info.param;
                             return case_name(std::to_string(c.width) + "x" + std::to_string(c.height));
                         });

TEST(GameCamera, PortraitTallScreenShowsExactlyTheMinimumHalfWidth) {
    const float size = GameCamera::GetTargetSize(1080.0f, 1920.0f);
    EXPECT_NEAR(size, 5.9200001f, 1e-4f);
    EXPECT_NEAR(size * 1080.0f / 1920.0f, 3.33f, 1e-5f);
}

TEST(GameCamera, CreationPublishesItselfJoinsTheListAndStaysParked) {
    Sim sim;
    sim.set_screen(1920, 1080);
    // One callback is in the list before a camera is loaded. The camera adds its own, hence 2
    // below.
    ASSERT_EQ(GameCameraShared::onScreenResize.size(), 1u);
    sim.load_json(kCameraScene);
    auto* gc = sim.get("Cam").get_component<GameCamera>();
    ASSERT_NE(gc, nullptr);
    EXPECT_EQ(GameCameraShared::main.get(), gc);
    EXPECT_EQ(GameCameraShared::onScreenResize.size(), 2u);
    EXPECT_FALSE(gc->playing);
    EXPECT_EQ(gc->playing_position(), GameCamera::kLandscapePlayingPosition);
    // The recorded size stays (0, 0) until the first frame tick, so that tick counts as a change
    // whatever the real screen is. The playing position is already readable before it.
    EXPECT_EQ(gc->screen_size(), (Vec2{0.0f, 0.0f}));
    sim.step();
    EXPECT_EQ(gc->screen_size(), (Vec2{1920.0f, 1080.0f}));
    // Parked at creation: neither the position nor the size is touched.
    EXPECT_EQ(sim.get("Cam").position(), (Vec3{1.0f, 2.0f, -10.0f}));
    EXPECT_FLOAT_EQ(sim.get("Cam").get_component<Camera>()->size, 5.0f);
}

TEST(GameCamera, FrameTickRunsEveryCallbackOnlyWhenTheScreenChanges) {
    Sim sim;
    sim.set_screen(1080, 1920);
    sim.load_json(kCameraScene);
    int calls = 0;
    // The callback holds a reference to a local counter, so it may run only while this test's
    // frame is alive.
    GameCameraShared::onScreenResize.push_back([&calls] { ++calls; });
    sim.step();
    EXPECT_EQ(calls, 1) << "the first frame tick sees a change from (0, 0)";
    sim.step(3);
    EXPECT_EQ(calls, 1);
    sim.set_screen(1920, 1080);
    sim.step();
    EXPECT_EQ(calls, 2);
    auto* gc = sim.get("Cam").get_component<GameCamera>();
    EXPECT_EQ(gc->playing_position(), GameCamera::kLandscapePlayingPosition);
}

// Steps until the show or hide finishes; returns the simulated seconds taken.
float run_until_still(Sim& sim, Entity& cam, int max_frames) {
    Vec3 last = cam.position();
    for (int i = 1; i <= max_frames; ++i) {
        sim.step();
        // An unchanged position alone is not enough: a running routine may leave the camera in
        // place for a frame. The frame that finds it still is not counted, so a last movement in
        // frame 48 gives 48 frame times.
        if (cam.position() == last && sim.scene().routine_count() == 0) return static_cast<float>(i - 1) * sim.frame_time();
        last = cam.position();
    }
    // A negative time means the camera never settled within max_frames. Callers that need only the
    // end state assert that the result is at least 0.
    return -1.0f;
}

TEST(GameCamera, ShowAndHideCompleteInAboutPointEightSecondsWhilePaused) {
    Sim sim;
    sim.set_screen(1080, 1920);
    sim.load_json(kCameraScene);
    sim.step();
    Entity& cam = sim.get("Cam");
    auto* gc = cam.get_component<GameCamera>();
    // With the scale at 0, scaled time stands still, so a move that used it would never finish and
    // run_until_still would return -1.
    time::set_scale(0.0f);

    // The operation is called by its name here, which also checks that ShowField is registered
    // under that name; other tests call the method directly.
    ASSERT_TRUE(call_op(*gc, "ShowField"));
    EXPECT_TRUE(gc->playing) << "set when the show starts";
    const float size = GameCamera::GetTargetSize(1080.0f, 1920.0f);
    EXPECT_FLOAT_EQ(cam.get_component<Camera>()->size, size) << "the size is set at once";
    // No frame has run since the call, and the camera stood at y = 2, so a height above 9.9 can
    // only come from the jump to the parked position.
    EXPECT_GT(cam.position().y, 9.9f) << "the move starts at the parked position, not at the old one";
    const float shown = run_until_still(sim, cam, 200);
    EXPECT_NEAR(shown, 0.8f, 0.05f);
    // The playing position is a fraction of the view: x is multiplied by the half width, y by the
    // size. For 1080x1920 the size is 5.92, so y ends at -0.034 * 5.92, about -0.201.
    const Vec3 target{size * 1080.0f / 1920.0f * 0.0f, -0.034f * size, -10.0f};
    EXPECT_NEAR(cam.position().x, target.x, 1e-5f);
    EXPECT_NEAR(cam.position().y, target.y, 1e-5f);
    EXPECT_FLOAT_EQ(cam.position().z, -10.0f);

    ASSERT_TRUE(call_op(*gc, "HideField"));
    EXPECT_FALSE(gc->playing) << "cleared when the hide starts";
    const float hidden = run_until_still(sim, cam, 200);
    EXPECT_NEAR(hidden, 0.8f, 0.05f);
    // The comparison is exact: the hide has to end on the parked position itself, with no
    // remainder from the easing.
    EXPECT_EQ(cam.position(), GameCamera::kParkedPosition);
    EXPECT_FLOAT_EQ(cam.get_component<Camera>()->size, size) << "hiding keeps the size";
}

TEST(GameCamera, MoveEasesInAndOut) {
    Sim sim;
    sim.set_screen(1080, 1920);
    sim.load_json(kCameraScene);
    sim.step();
    Entity& cam = sim.get("Cam");
    cam.get_component<GameCamera>()->ShowField();
    std::vector<float> steps;
    // Read after ShowField, so the first difference is measured from the parked height and not
    // from the scene's y = 2.
    float last = cam.position().y;
    for (int i = 0; i < 60; ++i) {
        sim.step();
        // The camera comes down from above 9.9 to just below 0, so the distance per frame is
        // positive. Frames are equally long, which lets these distances stand for speed.
        steps.push_back(last - cam.position().y);
        last = cam.position().y;
    }
    // Slow at the start, fastest near the middle (about 0.4 s), slow at the end.
    EXPECT_LT(steps[0], steps[22] * 0.25f);
    EXPECT_LT(steps[44], steps[22] * 0.25f);
}

TEST(GameCamera, ShowTwiceAndHideWhileParkedDoNothing) {
    Sim sim;
    sim.set_screen(1080, 1920);
    sim.load_json(kCameraScene);
    sim.step();
    Entity& cam = sim.get("Cam");
    auto* gc = cam.get_component<GameCamera>();

    // The camera is at its scene position, not at kParkedPosition. Hiding must therefore be
    // refused because playing is false, not because the camera already is where it should go.
    gc->HideField();
    EXPECT_EQ(sim.scene().routine_count(), 0u);
    sim.step(5);
    EXPECT_EQ(cam.position(), (Vec3{1.0f, 2.0f, -10.0f})) << "a parked camera does not move on hide";

    gc->ShowField();
    // Ten frames leave the first move unfinished, so a second routine would show up in the count.
    sim.step(10);
    gc->ShowField();
    EXPECT_EQ(sim.scene().routine_count(), 1u) << "the second show starts no move";
    ASSERT_GE(run_until_still(sim, cam, 200), 0.0f);
    const Vec3 shown = cam.position();
    // playing stays true after the move has ended, so this show is ignored too, and the camera
    // does not jump back up.
    gc->ShowField();
    sim.step(3);
    EXPECT_EQ(cam.position(), shown) << "a show while playing does not restart from the parked position";
}

TEST(GameCamera, ResizeWhilePlayingSnapsInTheSameFrameAndParkedOnlyUpdatesThePlayingPosition) {
    Sim sim;
    sim.set_screen(1080, 1920);
    sim.load_json(kCameraScene);
    sim.step();
    Entity& cam = sim.get("Cam");
    auto* gc = cam.get_component<GameCamera>();
    gc->ShowField();
    ASSERT_GE(run_until_still(sim, cam, 200), 0.0f);

    sim.set_screen(1920, 1080);
    sim.step();
    EXPECT_FLOAT_EQ(cam.get_component<Camera>()->size, 3.33f);
    // The landscape fraction -0.375 applies to the half width 3.33 * 1920 / 1080 = 5.92, giving x
    // = -2.22. One step is enough because a resize while playing sets the position without easing.
    EXPECT_NEAR(cam.position().x, -0.375f * 3.33f * 1920.0f / 1080.0f, 1e-5f);
    EXPECT_FLOAT_EQ(cam.position().y, 0.0f);
    EXPECT_FLOAT_EQ(cam.position().z, -10.0f);

    gc->HideField();
    ASSERT_GE(run_until_still(sim, cam, 200), 0.0f);
    // This screen would need a size of 4.32, so the unchanged 3.33 below shows that a parked
    // camera leaves its size alone.
    sim.set_screen(1080, 1350);
    sim.step();
    EXPECT_EQ(cam.position(), GameCamera::kParkedPosition);
    EXPECT_FLOAT_EQ(cam.get_component<Camera>()->size, 3.33f);
    EXPECT_EQ(gc->playing_position(), GameCamera::kPortraitPlayingPosition);
}

TEST(GameCamera, RemovedCameraLeavesTheListAndIsNeverCalled) {
    Sim sim;
    sim.set_screen(1080, 1920);
    sim.load_json(kCameraScene);
    ASSERT_EQ(GameCameraShared::onScreenResize.size(), 2u);
    // Loading another scene removes the old camera, and its callback has to go with it. A callback
    // left behind would reach a destroyed object in the loop below.
    sim.load_json(R"({"entities": [{"name": "Other"}]})");
    EXPECT_EQ(GameCameraShared::onScreenResize.size(), 1u);
    for (auto& callback : GameCameraShared::onScreenResize) callback();
}

}  // namespace
}  // namespace qel::test
