// The main camera and the mapping between screen pixels and the world.
#include <gtest/gtest.h>

#include "engine/presentation/Shake.h"
#include "engine/presentation/render/Camera.h"
#include "support/sim.h"

namespace qel::test {
namespace {

// Checks which camera Camera::main() returns and how a camera maps between screen pixels and world
// units. Scenes are loaded from JSON into a fresh Sim, and the camera is then fetched through the
// static main(), so the scene must be loaded before the call. The mapping depends on the screen
// set on the Sim, the camera's size and position, and the aspect whose width it keeps. A running
// shake moves the view centre but not the entity.
TEST(Camera, MainIsTheCameraTaggedMainCameraElseTheFirst) {
    struct Case {
        const char* what;
        const char* entities;
        const char* expected;  // null: none
    };
    const Case cases[] = {
        {"tagged wins", R"([{"name": "A", "components": [{"type": "Camera"}]},
                           {"name": "B", "tag": "MainCamera", "components": [{"type": "Camera"}]}])", "B"},
        {"untagged only", R"([{"name": "A", "components": [{"type": "Camera"}]}])", "A"},
        {"tagged but inactive", R"([{"name": "A", "components": [{"type": "Camera"}]},
                           {"name": "B", "tag": "MainCamera", "active": false, "components": [{"type": "Camera"}]}])", "A"},
        {"no camera", R"([{"name": "A"}])", nullptr},
    };
    for (const Case& c : cases) {
        Sim sim(1.0f / 60.0f, false);
        sim.load_json(std::string(R"({"name": "C", "entities": )") + c.entities + "}");
        Camera* cam = Camera::main();
        // A null expectation is handled apart, as it cannot be compared as a name. The ASSERT in
        // the other branch ends the test before a missing camera is dereferenced.
        if (!c.expected) {
            EXPECT_EQ(cam, nullptr) << c.what;
        } else {
            ASSERT_NE(cam, nullptr) << c.what;
            EXPECT_EQ(cam->entity().name(), c.expected) << c.what;
        }
    }
}

TEST(Camera, MainFollowsTagChangesWhilePlaying) {
    Sim sim(1.0f / 60.0f, false);
    sim.load_json(R"({"name": "C", "entities": [{"name": "A", "components": [{"type": "Camera"}]},
        {"name": "B", "tag": "MainCamera", "components": [{"type": "Camera"}]}]})");
    Entity* a = sim.scene().find("A");
    Entity* b = sim.scene().find("B");
    ASSERT_TRUE(a && b);
    ASSERT_EQ(Camera::main(), b->get_component<Camera>());
    // No step is run between the tag changes and the checks, so main() must reflect a new tag at
    // once.
    b->set_tag("Untagged");
    EXPECT_EQ(Camera::main(), a->get_component<Camera>()) << "untagged: the first camera";
    a->set_tag("MainCamera");
    b->set_tag("MainCamera");
    EXPECT_EQ(Camera::main(), a->get_component<Camera>()) << "both tagged: the first of them";
    // Any tag other than MainCamera counts as untagged here, so the choice passes to B, which
    // still carries the tag.
    a->set_tag("Player");
    EXPECT_EQ(Camera::main(), b->get_component<Camera>());
}

TEST(Camera, ScreenAndWorldPointsMapBothWays) {
    Sim sim(1.0f / 60.0f, false);
    sim.set_screen(1280, 720);
    sim.load_json(R"({"name": "C", "entities": [{"name": "Cam", "tag": "MainCamera", "position": [10, -2, -10],
        "components": [{"type": "Camera", "size": 6}]}]})");
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    EXPECT_FLOAT_EQ(cam->size, 6.0f);
    // Half the width is the size times the screen's aspect: 6 * 1280 / 720 is about 10.67 units.
    EXPECT_FLOAT_EQ(cam->half_width(), 6.0f * 1280.0f / 720.0f);
    // Size is half the visible height: the top edge is 6 units above the centre.
    Vec2 top = cam->world_to_screen({10.0f, 4.0f});
    // The camera stands at (10, -2), so x = 10 is the middle column, 640, and y = -2 + 6 = 4 is
    // the top row, 720. Screen y therefore grows upwards.
    EXPECT_NEAR(top.x, 640.0f, 1e-3);
    EXPECT_NEAR(top.y, 720.0f, 1e-3);
    // Pixel (0, 0) is the bottom left corner: half a width left of 10, and at y = -2 - 6 = -8.
    Vec2 w = cam->screen_to_world({0.0f, 0.0f});
    EXPECT_NEAR(w.x, 10.0f - cam->half_width(), 1e-3);
    EXPECT_NEAR(w.y, -8.0f, 1e-3);
    EXPECT_EQ(cam->view_centre(), (Vec2{10.0f, -2.0f})) << "no shake running";
    shake::shake_once(1.0f, 10.0f, 0.0f, 1.0f);
    // Five frames are about 0.08 s, well inside the 1 s fade-out, so the shake is still running
    // when the centre is read.
    sim.step(5);
    EXPECT_NE(cam->view_centre(), (Vec2{10.0f, -2.0f}));
    EXPECT_EQ(cam->entity().position().xy(), (Vec2{10.0f, -2.0f})) << "shake leaves the entity alone";
}

// The width kept is size * keep_width_of_aspect, and the view shows that or the width of the
// screen's own aspect, whichever is larger. On 1080 x 2340 the size alone gives a half width of
// 6.5 * 1080 / 2340 = 3.0, so keeping 16:9 raises it to about 11.56. On 2560 x 1080 the screen
// already gives about 15.41, and that stands.
TEST(Camera, KeepsTheWidthOfItsShapeOnANarrowerScreen) {
    struct Case {
        int w, h;
        float keep;
        float half_width;  // expected, world units
    };
    const float wide = 6.5f * 16.0f / 9.0f;  // what 16:9 shows at size 6.5
    const Case cases[] = {
        {1920, 1080, 16.0f / 9.0f, wide},        {1080, 2340, 16.0f / 9.0f, wide},
        {540, 1170, 16.0f / 9.0f, wide},         {1024, 768, 16.0f / 9.0f, wide},
        {2560, 1080, 16.0f / 9.0f, 6.5f * 2560.0f / 1080.0f},  // wider shows more, at the same height
        {1080, 2340, 0.0f, 6.5f * 1080.0f / 2340.0f},          // off: the size alone
        // The width of a square: the short side spans twice the size, upright and sideways.
        {1080, 2340, 1.0f, 6.5f},                              {540, 1170, 1.0f, 6.5f},
        {2340, 1080, 1.0f, 6.5f * 2340.0f / 1080.0f},          {1024, 1024, 1.0f, 6.5f},
    };
    for (const Case& c : cases) {
        Sim sim(1.0f / 60.0f, false);
        sim.set_screen(c.w, c.h);
        sim.load_json(R"({"name": "C", "entities": [{"name": "Cam", "tag": "MainCamera", "position": [3, 4, -3],
            "components": [{"type": "Camera", "size": 6.5}]}]})");
        Camera* cam = Camera::main();
        // The value is set after the load and read without a step, so the camera has to work out
        // its width on each call.
        cam->keep_width_of_aspect = c.keep;
        EXPECT_NEAR(cam->half_width(), c.half_width, 1e-3) << c.w << " x " << c.h;
        // Keeping the width may only enlarge the view; the configured size is its lower limit.
        EXPECT_GE(cam->view_size(), cam->size);
        // The screen's edges are where the view ends, and its centre is the camera's position.
        EXPECT_NEAR(cam->screen_to_world({static_cast<float>(c.w), 0.0f}).x, 3.0f + c.half_width, 1e-2);
        const Vec2 centre = cam->world_to_screen({3.0f, 4.0f});
        EXPECT_NEAR(centre.x, c.w / 2.0f, 1e-2);
        EXPECT_NEAR(centre.y, c.h / 2.0f, 1e-2);
    }
}

}  // namespace
}  // namespace qel::test
