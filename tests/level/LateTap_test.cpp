// The continue offer gives way to game over: a tap meant for CONTINUE that
// lands a moment late must not press a game-over button, on any screen shape,
// while game over slides in or once it stands.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/time.h"
#include "engine/presentation/ui/Button.h"
#include "engine/presentation/ui/RectTransform.h"
#include "engine/presentation/ui/UiInput.h"
#include "support/FakeAdNetwork.h"
#include "level/GameController.h"
#include "player/Player.h"
#include "state/SharedState.h"
#include "support/sim.h"

namespace qel::test {
namespace {

// The parameter is the screen's width and height in pixels. Each shape loads the level anew, so
// the layout is worked out for that size.
class LateTap : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(LateTap, OnWhereContinueStoodPressesNothingOfGameOver) {
    const auto [w, h] = GetParam();
    Sim sim;
    auto net = std::make_shared<ads::FakeAdNetwork>();
    net->rewarded_available = true;
    sim.runtime().set_service<ads::AdNetwork>(net);
    sim.set_screen(w, h);
    sim.load_scene("Level3");
    sim.step(10);
    net->events().rewarded_video_availability_changed.emit(true);
    // Zero health starts the death, and the long delay holds off regeneration so that the health
    // stays at zero.
    PlayerShared::HP = 0.0f;
    PlayerShared::delayTimer = 100.0f;
    GameController& gc = *GameControllerShared::instance.get();
    ASSERT_TRUE(sim.step_until([&] { return gc.WatchVideoToContinuePanel->active_self(); }, 120));
    sim.step();
    // Measured while the offer is still up, because the refusal below closes its panel.
    const ScreenRect cont = sim.get("Canvas/ContinuePanel/Box/ContinueBtn").get_component<RectTransform>()->screen_rect();

    gc.NoThanksBtn();
    ASSERT_TRUE(gc.GameOverPanel->active_self());
    for (int frame = 0; frame < 60; ++frame) {
        // Nine points cover the button from near its edges to its centre. On one 200 pixels wide,
        // the columns lie 10, 100 and 190 pixels from the left.
        for (float fx : {0.05f, 0.5f, 0.95f})
            for (float fy : {0.05f, 0.5f, 0.95f}) {
                const Vec2 p{cont.x + cont.w * fx, cont.y + cont.h * fy};
                // Asks which button lies under the point without pressing it, so all 60 frames of
                // the slide can be probed in one run.
                const Button* hit = UiInput::install().button_at(p);
                EXPECT_EQ(hit, nullptr) << "frame " << frame << " after game over, a tap at " << p.x << ", " << p.y
                                        << " presses " << (hit ? hit->entity().path() : std::string());
            }
        sim.step();
    }
    // And a real tap there, once game over stands, leaves it standing.
    sim.tap((cont.x + cont.w * 0.5f) / static_cast<float>(w), (cont.y + cont.h * 0.5f) / static_cast<float>(h));
    sim.step(3);
    // A game-over button that leaves the level would change the scene's name. The test stops here
    // in that case, because the controller read next belongs to the level.
    ASSERT_EQ(sim.scene().name(), "Level3") << "the late tap threw the run away";
    EXPECT_TRUE(GameControllerShared::instance->GameOverPanel->active_self());
    time::set_scale(1.0f);
}

INSTANTIATE_TEST_SUITE_P(Shapes, LateTap,
                         ::testing::Values(std::pair{1280, 720}, std::pair{800, 480}, std::pair{1080, 2340},
                                           std::pair{768, 1024}, std::pair{2560, 1080}),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // sizes are joined with an x, as in 1280x720.
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
}  // namespace qel::test
