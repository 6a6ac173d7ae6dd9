// The showcase scene is the platform's own demonstration: it must load and
// its engine-only wiring (button to sound, music) must work.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/presentation/render/Animator.h"
#include "engine/presentation/render/Camera.h"
#include "engine/presentation/render/ParticleSystem.h"
#include "engine/presentation/render/Sprite.h"
#include "fx/GameCamera.h"
#include "support/case_name.h"
#include "support/sim.h"

namespace qel::platform {
namespace {

TEST(Showcase, LoadsWithMusicParticlesAndAnAnimatedSprite) {
    test::Sim sim;
    sim.load_scene("Showcase");
    sim.step(30);
    EXPECT_EQ(sim.audio().music(), "music_loop");
    auto* sparks = sim.get("Sparks").get_component<ParticleSystem>();
    ASSERT_NE(sparks, nullptr);
    // Thirty steps have passed, so the emitter must have live particles by now.
    EXPECT_FALSE(sparks->particles().empty());
    Entity& disc = sim.get("Bouncing Disc");
    float y0 = disc.position().y;
    sim.step(30);
    // Any change of height will do, as the test is after movement and not a particular curve.
    EXPECT_NE(disc.position().y, y0);
}

TEST(Showcase, TheButtonPlaysTheClickSound) {
    test::Sim sim;
    sim.load_scene("Showcase");
    sim.step();
    // The button sits in the lower-left corner, beside the field: 27..180 x 20..87 pixels at 1280 x 720.
    sim.tap(103.0f / 1280.0f, 53.0f / 720.0f);
    sim.step(2);
    const auto& shots = sim.audio().one_shots();
    EXPECT_TRUE(std::any_of(shots.begin(), shots.end(), [](const auto& p) { return p.clip == "click"; }));

    // Forgets the first click, so that the list can only fill again if the second tap also plays
    // something.
    sim.audio().clear();
    sim.tap(0.5f, 0.5f);  // elsewhere: nothing
    sim.step(2);
    EXPECT_TRUE(sim.audio().one_shots().empty());
}

// The world rectangle that the camera shows. Touching an edge counts as inside.
struct View {
    float left, right, bottom, top;
    bool contains(float x0, float x1, float y0, float y1) const {
        return x0 >= left && x1 <= right && y0 >= bottom && y1 <= top;
    }
};

View camera_view(test::Sim& sim) {
    Entity& cam = sim.get("Main Camera");
    const Camera* c = cam.get_component<Camera>();
    const Vec3 p = cam.position();
    // The camera's size is half the height of the view, and the half width follows from the
    // screen's shape, so the view changes with the screen.
    return {p.x - c->half_width(), p.x + c->half_width(), p.y - c->size, p.y + c->size};
}

class ShowcaseField : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(ShowcaseField, TheWholeFieldAndEverySpriteOnItAreInView) {
    test::Sim sim;
    // Set before loading, so the scene starts out with the screen under test.
    sim.set_screen(GetParam().first, GetParam().second);
    sim.load_scene("Showcase");
    sim.step(2);
    ASSERT_NE(sim.get("Main Camera").get_component<GameCamera>(), nullptr);
    const View view = camera_view(sim);
    const Sprite* edge = sim.get("Field Edge").get_component<Sprite>();
    // The edge sprite's size serves as the size of the field, taken as centred on the origin, so
    // the limits are plus and minus these halves.
    const float hw = edge->size.x / 2, hh = edge->size.y / 2;
    EXPECT_TRUE(view.contains(-hw, hw, -hh, hh))
        << view.left << ".." << view.right << " x " << view.bottom << ".." << view.top;
    // The field is what GameCamera keeps in view on any screen.
    EXPECT_LE(hw, GameCamera::kPortraitMinHalfWidth);
    EXPECT_LE(hh, GameCamera::kLandscapeMinHalfHeight);
    for (Entity* e : sim.scene().roots()) {
        const Sprite* s = e->get_component<Sprite>();
        // Root entities without a sprite, such as the camera, have no extent to check.
        if (!s) continue;
        const Vec3 p = e->position();
        const Vec3 k = e->scale();
        // Half the diagonal bounds the sprite at any rotation.
        const float r = 0.5f * std::hypot(s->size.x * k.x, s->size.y * k.y);
        // The edge would fail its own test, since half its diagonal is longer than either half
        // side. The floor is left out as well.
        if (e->name() != "Field Edge" && e->name() != "Floor") {
            EXPECT_TRUE(p.x - r >= -hw && p.x + r <= hw && p.y - r >= -hh && p.y + r <= hh) << e->name();
        }
    }
}

// Wide, tall and square screens, since the half width of the view depends on the ratio of the
// sides.
INSTANTIATE_TEST_SUITE_P(Screens, ShowcaseField,
                         ::testing::Values(std::pair{1280, 720}, std::pair{720, 1280}, std::pair{1024, 1024},
                                           std::pair{1920, 1080}, std::pair{1080, 2340}, std::pair{1024, 768}),
                         [](const auto& info) {
                             const std::string width = std::to_string(info.param.first);
                             return test::case_name(width + "x" + std::to_string(info.param.second));
                         });

TEST(Showcase, HideAndShowButtonsMoveTheCameraOffAndBackOntoTheField) {
    test::Sim sim;
    sim.load_scene("Showcase");
    sim.step(2);
    // Remembered before hiding, as the place to which Show must bring the camera back.
    const Vec3 playing = sim.get("Main Camera").position();
    // Hide sits at 360..513 x 20..87 pixels at 1280 x 720.
    sim.tap(436.0f / 1280.0f, 53.0f / 720.0f);
    sim.step(90);
    // Compared exactly: after 90 steps the camera must stand on the parked position, not merely
    // near it.
    EXPECT_EQ(sim.get("Main Camera").position(), GameCamera::kParkedPosition);
    const View hidden = camera_view(sim);
    EXPECT_GT(hidden.bottom, 3.3f) << "the field is out of view";
    EXPECT_FALSE(sim.get("Main Camera").get_component<GameCamera>()->playing);

    // Show sits at 193..347 x 20..87 pixels.
    sim.tap(270.0f / 1280.0f, 53.0f / 720.0f);
    sim.step(90);
    const Vec3 back = sim.get("Main Camera").position();
    // The way back may leave a tiny rounding error in x and y, while the depth has to match
    // exactly.
    EXPECT_NEAR(back.x, playing.x, 1e-5f);
    EXPECT_NEAR(back.y, playing.y, 1e-5f);
    EXPECT_EQ(back.z, playing.z);
    EXPECT_TRUE(sim.get("Main Camera").get_component<GameCamera>()->playing);
}

}  // namespace
}  // namespace qel::platform
