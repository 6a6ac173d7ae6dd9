// Immediate-mode buttons: screen pixels from the top-left; a press is a touch
// that began and ended inside the rectangle.
#include <gtest/gtest.h>

#include "engine/core/scene_loader.h"
#include "engine/presentation/ui/ImmediateGui.h"
#include "../presentation_probe.h"
#include "support/sim.h"

namespace qel::test {
namespace {

// Screen 1280 x 720. The button covers the top-left quarter's upper half:
// x 0..640, y 0..180 from the top, i.e. lower-left y 540..720 (v 0.75..1).
const gui::Rect kTop{0.0f, 0.0f, 640.0f, 180.0f};

// A scene whose probe issues the GUI calls from its gui callback as frames run. The callback
// captures this, so a fixture must stay where it was built; copying or moving it would leave the
// callback pointing at the old one.
struct GuiFixture {
    Sim sim{1.0f / 60.0f, false};
    OpCounterProbe* probe = nullptr;
    GuiFixture() {
        sim.load_json(R"({"name": "Gui", "entities": [{"name": "Menu", "components": [{"type": "OpCounterProbe"}]}]})");
        probe = sim.get("Menu").get_component<OpCounterProbe>();
        probe->gui = [this] {
            // The tint halves green only, so a test can tell from the recorded fill whether the
            // colour was applied.
            gui::set_colour(Colour{1.0f, 0.5f, 1.0f, 1.0f});
            if (gui::button(kTop, "Play")) probe->Hit();
            gui::label(gui::Rect{0, 200, 100, 20}, "money");
        };
    }
};

// Drives one touch through down, move and up with a frame after each. v counts from the bottom
// while kTop counts from the top: v 0.9 is 72 px from the top and inside, v 0.3 is 504 px and
// outside. The slide goes from (128, 144) to (512, 36), within the button at both ends.
TEST(ImmediateGui, ButtonPressOnlyWhenTouchBeganAndEndedInside) {
    struct Case {
        const char* what;
        float u0, v0, u1, v1;
        int presses;
    };
    const Case cases[] = {
        {"tap inside", 0.25f, 0.9f, 0.25f, 0.9f, 1},
        {"tap below", 0.25f, 0.5f, 0.25f, 0.5f, 0},
        {"tap right", 0.75f, 0.9f, 0.75f, 0.9f, 0},
        {"began inside, ended outside", 0.25f, 0.9f, 0.25f, 0.3f, 0},
        {"began outside, ended inside", 0.25f, 0.3f, 0.25f, 0.9f, 0},
        {"slide within", 0.1f, 0.8f, 0.4f, 0.95f, 1},
    };
    for (const Case& c : cases) {
        GuiFixture f;
        f.sim.touch_down(7, c.u0, c.v0);
        f.sim.step();
        EXPECT_EQ(f.probe->hits, 0) << c.what << ": not on the way down";
        f.sim.touch_move(7, c.u1, c.v1);
        f.sim.step();
        f.sim.touch_up(7);
        f.sim.step();
        // A second frame after the release shows that a press is reported once and not again on
        // the next pass.
        f.sim.step();
        EXPECT_EQ(f.probe->hits, c.presses) << c.what;
    }
}

// A rectangle owns its left and top edges but not its right and bottom ones. u 0.5 is x 640, where
// Right starts, and v 0.75 is 180 px from the top, where Below starts, so Left gets neither press.
TEST(ImmediateGui, APressOnAnEdgeSharedByTwoButtonsPressesOne) {
    struct Case {
        const char* what;
        float u, v;
        int left, right, below;
    };
    // Screen 1280 x 720: left x 0..640 and right x 640..1280, both y 0..180
    // from the top; below x 0..640, y 180..360.
    const Case cases[] = {{"on the edge between left and right", 0.5f, 0.9f, 0, 1, 0},
                          {"on the edge between left and below", 0.25f, 0.75f, 0, 0, 1},
                          {"inside left", 0.25f, 0.9f, 1, 0, 0}};
    for (const Case& c : cases) {
        GuiFixture f;
        int left = 0, right = 0, below = 0;
        // Replaces the fixture's own callback. The counters are captured by reference, so the
        // simulation may only step while they are in scope.
        f.probe->gui = [&] {
            if (gui::button(gui::Rect{0, 0, 640, 180}, "Left")) ++left;
            if (gui::button(gui::Rect{640, 0, 640, 180}, "Right")) ++right;
            if (gui::button(gui::Rect{0, 180, 640, 180}, "Below")) ++below;
        };
        f.sim.tap(c.u, c.v);
        f.sim.step(2);
        EXPECT_EQ(left, c.left) << c.what;
        EXPECT_EQ(right, c.right) << c.what;
        EXPECT_EQ(below, c.below) << c.what;
    }
}

TEST(ImmediateGui, CallsRecordThisFramesDrawList) {
    GuiFixture f;
    f.sim.step();
    const auto& list = gui::draw_list();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].kind, gui::WidgetKind::Button);
    EXPECT_EQ(list[0].text, "Play");
    EXPECT_FLOAT_EQ(list[0].rect.w, 640.0f);
    // The default background tinted by the colour set before the call.
    EXPECT_FLOAT_EQ(list[0].fill.g, gui::Style{}.background.g * 0.5f);
    EXPECT_EQ(list[1].kind, gui::WidgetKind::Label);
    EXPECT_EQ(list[1].text, "money");
    // Four frames have run by now; a list that was not cleared would hold eight entries.
    f.sim.step(3);
    EXPECT_EQ(gui::draw_list().size(), 2u) << "the list starts over every frame";
}

// Exposes a gui::Style as a data field, so that a scene can fill it from a JSON object under the
// key "Lite".
class StyledMenuProbe : public Behaviour {
public:
    gui::Style Lite;
    static void describe(Schema<StyledMenuProbe>& s) { s.field("Lite", &StyledMenuProbe::Lite); }
};
// Scenes name components by type, so the probe has to be registered before one can be loaded.
QEL_REGISTER_TYPE(StyledMenuProbe);

TEST(ImmediateGui, ButtonStyleIsReadFromData) {
    Sim sim(1.0f / 60.0f, false);
    sim.load_json(R"({"name": "Gui", "entities": [{"name": "Menu", "components": [{"type": "StyledMenuProbe",
        "Lite": {"background": [0, 0, 0, 0], "text": [1, 0, 0, 1], "font_size": 30}}]}]})");
    const gui::Style& st = sim.get("Menu").get_component<StyledMenuProbe>()->Lite;
    EXPECT_FLOAT_EQ(st.background.a, 0.0f);
    EXPECT_FLOAT_EQ(st.text.g, 0.0f);
    EXPECT_EQ(st.font_size, 30);
    // Called directly, without stepping the simulation, so this one button is the only entry in
    // the list.
    gui::button(kTop, "", &st);
    ASSERT_EQ(gui::draw_list().size(), 1u);
    EXPECT_FLOAT_EQ(gui::draw_list()[0].fill.a, 0.0f) << "an invisible button over an image";
    EXPECT_EQ(gui::draw_list()[0].font_size, 30);
    // A misspelt or unsupported style key must stop the load and name the component and field it
    // was found in. st refers into the scene being replaced here, so it must not be used from this
    // point on.
    try {
        sim.load_json(R"({"name": "Gui", "entities": [{"name": "Menu", "components": [{"type": "StyledMenuProbe",
            "Lite": {"border": 2}}]}]})");
        ADD_FAILURE() << "loaded";
    } catch (const LoadError& e) {
        std::string m = e.what();
        EXPECT_NE(m.find("StyledMenuProbe.Lite"), std::string::npos) << m;
        EXPECT_NE(m.find("unknown key 'border'"), std::string::npos) << m;
    }
}

// held follows the position of the finger and not just the touch: the finger is still down after
// the move, but at (0.9, 0.1) it is off the button and the mark goes.
TEST(ImmediateGui, HeldButtonIsMarked) {
    GuiFixture f;
    f.sim.touch_down(3, 0.2f, 0.9f);
    f.sim.step();
    ASSERT_FALSE(gui::draw_list().empty());
    EXPECT_TRUE(gui::draw_list()[0].held);
    f.sim.touch_move(3, 0.9f, 0.1f);
    f.sim.step();
    EXPECT_FALSE(gui::draw_list()[0].held);
}

}  // namespace
}  // namespace qel::test
