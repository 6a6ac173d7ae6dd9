// Touches reach buttons through their rect transforms; bindings are checked at load.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/time.h"
#include "engine/core/template.h"

#include "engine/core/scene_loader.h"
#include "engine/presentation/ui/Button.h"
#include "engine/presentation/ui/UiInput.h"
#include "../presentation_probe.h"
#include "support/sim.h"

namespace qel::test {
namespace {

// Default screen 1280 x 720: scale 2/3; the 400 x 200 button in the middle
// covers x 506.7..773.3, y 293.3..426.7 (fractions 0.396..0.604, 0.407..0.593).
std::string button_scene(const std::string& extra_canvas_children = "", const std::string& button_fields = "") {
    // Both parameters are pasted in as raw JSON, so a caller that passes one must start it with
    // its own comma. button_fields lands inside Fire's Button object, after on_pointer_up, while
    // extra_canvas_children lands after Fire in the Canvas's children and so comes later in tree
    // order. The three bindings leave separate traces on the probe: a click raises hits, a pointer
    // down adds 10 to total, and a pointer up appends "up" to said.
    return R"({"name": "Fixture", "entities": [
        {"name": "Counter", "components": [{"type": "OpCounterProbe"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Fire", "position": [0, 0], "components": [
                {"type": "RectTransform", "size": [400, 200]},
                {"type": "Image"},
                {"type": "Button", "on_click": [{"target": "Counter", "component": "OpCounterProbe", "op": "Hit"}],
                 "on_pointer_down": [{"target": "Counter", "component": "OpCounterProbe", "op": "Add", "int": 10}],
                 "on_pointer_up": [{"target": "Counter", "component": "OpCounterProbe", "op": "Say", "text": "up"}])" +
           button_fields + R"(}]})" +
           extra_canvas_children + R"(]}]})";
}

// Looks the probe up afresh on each call, so after a scene reload it gives the new scene's probe.
// The pointer is dereferenced unchecked: the loaded scene must hold a Counter with an
// OpCounterProbe.
OpCounterProbe& counter(Sim& sim) { return *sim.get("Counter").get_component<OpCounterProbe>(); }

// Taps near the corners as well as the middle, with v measured from the bottom. For example (0.41,
// 0.42) is pixel (524.8, 302.4), just inside the left and lower edges, while v 0.65 is y 468,
// above the top edge at 426.7, and u 0.38 is x 486.4, left of 506.7.
TEST(Button, TapInsideClicksAndTapOutsideDoesNot) {
    struct Case {
        float u, v;
        int clicks;
    };
    const Case cases[] = {{0.5f, 0.5f, 1}, {0.41f, 0.42f, 1}, {0.59f, 0.58f, 1},
                          {0.1f, 0.1f, 0}, {0.5f, 0.65f, 0}, {0.38f, 0.5f, 0}};
    for (const Case& c : cases) {
        // A new Sim for each case starts hits at zero, so the expected number is that of this one
        // tap.
        Sim sim(1.0f / 60.0f, false);
        sim.load_json(button_scene());
        sim.tap(c.u, c.v);
        sim.step(2);
        EXPECT_EQ(counter(sim).hits, c.clicks) << c.u << "," << c.v;
    }
}

// Follows two touches through down, hold and release, reading the probe after each stage. The
// first touch ends on the button and the second ends off it, which separates what a release does
// from what a click does.
TEST(Button, PointerDownUpAndClickFollowTheTouch) {
    Sim sim(1.0f / 60.0f, false);
    sim.load_json(button_scene());
    OpCounterProbe& k = counter(sim);
    sim.touch_down(1, 0.5f, 0.5f);
    sim.step();
    EXPECT_EQ(k.total, 10);
    EXPECT_TRUE(k.said.empty());
    EXPECT_TRUE(sim.get("Fire").get_component<Button>()->pressed());
    // The game's own touch list still holds the touch.
    EXPECT_EQ(sim.runtime().input().touch_count(), 1);
    // The finger stays down for three more frames. A binding that fired per frame instead of per
    // touch would have raised total to 40.
    sim.step(3);
    EXPECT_EQ(k.total, 10) << "pointer down fires once per touch";
    sim.touch_up(1);
    sim.step();
    EXPECT_EQ(k.said, std::vector<std::string>{"up"});
    EXPECT_EQ(k.hits, 1);
    EXPECT_FALSE(sim.get("Fire").get_component<Button>()->pressed());

    // Ending outside: released, but no click.
    sim.touch_down(2, 0.5f, 0.5f);
    sim.step();
    // (0.9, 0.9) is pixel (1152, 648), well outside the button, so this touch begins on it and
    // ends off it.
    sim.touch_move(2, 0.9f, 0.9f);
    sim.step();
    sim.touch_up(2);
    sim.step();
    // The second press added another 10, and its release was reported although the finger had left
    // the button. Only hits stays where it was, because a click needs the touch to end on the
    // button too.
    EXPECT_EQ(k.total, 20);
    EXPECT_EQ(k.said.size(), 2u);
    EXPECT_EQ(k.hits, 1);
}

TEST(Button, TouchIsRoutedBeforeTheFrameTicksOfThatFrame) {
    Sim sim(1.0f / 60.0f, false);
    sim.load_json(button_scene());
    OpCounterProbe& k = counter(sim);
    // Click lands in the same frame as the touch's end: start the tap before any tick ran.
    sim.touch_down(1, 0.5f, 0.5f);
    // Down and up are both queued before the single step, so one frame has to handle the whole
    // tap. hits_at_first_frame can only be 1 if the click reached the probe before the probe took
    // that reading.
    sim.touch_up(1);
    sim.step();
    EXPECT_EQ(k.hits, 1);
    EXPECT_EQ(k.hits_at_first_frame, 1);
}

TEST(Button, WorksAtTimeScaleZeroBehindAPausePanel) {
    Sim sim(1.0f / 60.0f, false);
    sim.load_json(button_scene());
    // With the scale at zero, game time stands still while frames still run, so a click that
    // waited on scaled time would not arrive.
    time::set_scale(0.0f);
    sim.tap(0.5f, 0.5f);
    sim.step(2);
    // The scale is set through a free function that takes no Sim, so it is put back before the
    // test ends. An EXPECT above this line would still let it run, but an ASSERT that failed there
    // would skip it.
    time::set_scale(1.0f);
    EXPECT_EQ(counter(sim).hits, 1);
}

// Touch 4 goes down where the button cannot rightly claim it, is held across the change, and is
// lifted once the scene runs normally. Neither a click nor a pointer down may come of it: hits and
// total both stay 0.
TEST(Button, TouchThatBeganUnseenDoesNotClick) {
    struct Case {
        const char* what;
        bool pause;  // else a scene reload
    };
    for (const Case& c : {Case{"began under an application pause", true}, Case{"began in the previous scene", false}}) {
        Sim sim(1.0f / 60.0f, false);
        sim.load_json(button_scene());
        // In the pause case the touch begins while the application is paused. In the reload case
        // it does press Fire, but the Fire of the scene about to be replaced.
        if (c.pause) sim.runtime().set_application_paused(true);
        sim.touch_down(4, 0.5f, 0.5f);
        sim.step(2);
        if (c.pause)
            sim.runtime().set_application_paused(false);
        else
            sim.load_json(button_scene());
        // One frame runs with the finger still down, giving the button a chance to take the held
        // touch for a new press before it is lifted.
        sim.step();
        sim.touch_up(4);
        sim.step(2);
        // counter(sim) is called again here instead of being kept in a reference, since the reload
        // replaced the probe. Whatever the old scene's pointer down added is gone with the old
        // probe.
        EXPECT_EQ(counter(sim).hits, 0) << c.what;
        EXPECT_EQ(counter(sim).total, 0) << c.what;
        // The next touch works as usual.
        sim.tap(0.5f, 0.5f);
        sim.step(2);
        EXPECT_EQ(counter(sim).hits, 1) << c.what;
    }
}

// The button sits on the child Ok while the probe sits on the root Popup, so the 5 arrives only if
// "." means the root of the clone and not the entity that holds the button.
TEST(Button, BindingsInATemplateAreRelativeToTheClone) {
    Sim sim(1.0f / 60.0f, false);
    sim.runtime().templates().add("<fixture>", nlohmann::json::parse(R"({"name": "Popup",
        "components": [{"type": "OpCounterProbe"}], "children": [
        {"name": "Ok", "components": [{"type": "RectTransform", "size": [400, 200]},
            {"type": "Button", "on_click": [{"target": ".", "component": "OpCounterProbe", "op": "Add", "int": 5}]}]}]})"));
    sim.load_json(R"({"name": "Fixture", "entities": [{"name": "Canvas", "components": [{"type": "Canvas"}]}]})");
    TemplateRef popup{"Popup", sim.runtime().templates().find("Popup")};
    Entity* a = spawn(popup, {}, 0.0f);
    ASSERT_NE(a, nullptr);
    // The clone is put under the Canvas before the tap, so that Ok is laid out in the middle of
    // the screen and can be reached by a touch at (0.5, 0.5).
    a->set_parent(&sim.get("Canvas"), false);
    sim.tap(0.5f, 0.5f);
    sim.step(2);
    EXPECT_EQ(a->get_component<OpCounterProbe>()->total, 5);
}

TEST(Button, NotInteractableButtonOnTopStillTakesTheTouch) {
    // The leading comma makes this a further child of the Canvas after Fire. With the same size
    // and the default position it covers Fire exactly and lies on top of it.
    const std::string cover = R"(,
        {"name": "Cover", "components": [{"type": "RectTransform", "size": [400, 200]},
            {"type": "Button", "interactable": false,
             "on_click": [{"target": "Counter", "component": "OpCounterProbe", "op": "Add", "int": 1}]}]})";
    Sim sim(1.0f / 60.0f, false);
    sim.load_json(button_scene(cover));
    sim.tap(0.5f, 0.5f);
    sim.step(2);
    EXPECT_EQ(counter(sim).hits, 0);
    // total tells the two possible failures apart: 1 would mean that the disabled Cover clicked,
    // 10 that the touch fell through to Fire's pointer down.
    EXPECT_EQ(counter(sim).total, 0);
}

TEST(Button, NotInteractableIgnoresTouches) {
    Sim sim(1.0f / 60.0f, false);
    // The extra field goes into Fire's own Button object, leaving its three bindings in place.
    sim.load_json(button_scene("", R"(, "interactable": false)"));
    sim.tap(0.5f, 0.5f);
    sim.step(2);
    EXPECT_EQ(counter(sim).hits, 0);
    // A pointer down would have added 10, so the zero shows that the press is ignored as well as
    // the click.
    EXPECT_EQ(counter(sim).total, 0);
}

// The tree order decides who gets a touch: Dialog comes after Fire and so covers it, and Ok, a
// child of Dialog, comes after the backdrop and so stays reachable. Anchors 0 to 1 with size 0
// stretch the backdrop over the whole canvas.
TEST(Button, BlockingImageMakesADialogModal) {
    // A full-screen backdrop drawn after the button, holding a button of its own.
    const std::string dialog = R"(,
        {"name": "Dialog", "components": [
            {"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]},
            {"type": "Image", "blocks_touches": true}],
         "children": [{"name": "Ok", "position": [0, -400], "components": [
            {"type": "RectTransform", "size": [200, 100]},
            {"type": "Button", "on_click": [{"target": "Counter", "component": "OpCounterProbe", "op": "Add", "int": 1}]}]}]})";
    Sim sim(1.0f / 60.0f, false);
    sim.load_json(button_scene(dialog));
    OpCounterProbe& k = counter(sim);
    sim.tap(0.5f, 0.5f);
    sim.step(2);
    EXPECT_EQ(k.hits, 0) << "the backdrop stops the touch";
    // Zero also rules out Fire's pointer down, which would have added 10, so the backdrop stops
    // the press and not just the click.
    EXPECT_EQ(k.total, 0);
    // Ok sits 400 reference px below the centre: y = 360 - 266.7 = 93.3 px (v 0.13).
    sim.tap(0.5f, 0.13f);
    sim.step(2);
    // Exactly 1 means that Ok clicked and Fire was not pressed along with it. Ok is 66.7 px tall
    // on screen, from y 60 to 126.7, and the tap lands at 93.6.
    EXPECT_EQ(k.total, 1);
    // Closing the dialog gives the button back its touches.
    sim.get("Dialog").set_active(false);
    sim.tap(0.5f, 0.5f);
    sim.step(2);
    EXPECT_EQ(k.hits, 1);
}

TEST(Button, APressOnTheEdgeBetweenTwoButtonsGoesToTheOneThatStartsThere) {
    // Left half and right half of the screen; the left one is drawn on top,
    // yet the edge at x 640 is the right one's.
    Sim sim(1.0f / 60.0f, false);
    // The two buttons add different amounts, 10 for Right and 1 for Left, so total alone says
    // which of them was pressed, and 11 would reveal both.
    sim.load_json(R"({"name": "Fixture", "entities": [
        {"name": "Counter", "components": [{"type": "OpCounterProbe"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Right", "components": [
                {"type": "RectTransform", "anchor_min": [0.5, 0], "anchor_max": [1, 1], "size": [0, 0]},
                {"type": "Image"},
                {"type": "Button", "on_click": [{"target": "Counter", "component": "OpCounterProbe", "op": "Add",
                                                 "int": 10}]}]},
            {"name": "Left", "components": [
                {"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [0.5, 1], "size": [0, 0]},
                {"type": "Image"},
                {"type": "Button", "on_click": [{"target": "Counter", "component": "OpCounterProbe", "op": "Add",
                                                 "int": 1}]}]}]}]})");
    // 0.5 of 1280 is exactly 640. A rectangle owns its low edge but not its high one, so Left (0
    // to 640) leaves this point to Right (640 to 1280), although Left is on top.
    sim.tap(0.5f, 0.5f);
    sim.step(2);
    EXPECT_EQ(counter(sim).total, 10);
    // 0.49 of 1280 is 627.2, inside Left alone, so total goes from 10 to 11.
    sim.tap(0.49f, 0.5f);
    sim.step(2);
    EXPECT_EQ(counter(sim).total, 11);
}

TEST(Button, HigherCanvasSortingOrderIsOnTop) {
    struct Case {
        int blocker_order;
        int clicks;
    };
    for (const Case& c : {Case{-1, 1}, Case{0, 0}, Case{1, 0}}) {
        // The blocker comes later in tree order, so at equal order it is on top.
        Sim sim(1.0f / 60.0f, false);
        std::string scene = button_scene();
        // The scene text ends in "]}", which closes the entity list and the root object. Inserting
        // before those two characters makes Over a second root canvas beside the first, with its
        // own sorting order, instead of a child of it.
        scene.insert(scene.size() - 2, R"(, {"name": "Over", "components": [{"type": "Canvas", "sorting_order": )" +
                                           std::to_string(c.blocker_order) + R"(}], "children": [
            {"name": "Backdrop", "components": [
                {"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]},
                {"type": "Image", "blocks_touches": true}]}]})");
        sim.load_json(scene);
        sim.tap(0.5f, 0.5f);
        sim.step(2);
        EXPECT_EQ(counter(sim).hits, c.clicks) << "blocker order " << c.blocker_order;
    }
}

// The bindings were resolved at load, but their target can vanish while the finger is down. The
// release and the click must then be skipped with a log line instead of reaching a dead entity.
TEST(Button, TargetRemovedBeforeTheClickIsSkipped) {
    Sim sim(1.0f / 60.0f, false);
    sim.load_json(button_scene());
    sim.touch_down(1, 0.5f, 0.5f);
    sim.step();
    destroy(sim.get("Counter"));
    // A frame runs between the destroy call and the release, so the Counter is already gone when
    // the touch ends.
    sim.step();
    sim.touch_up(1);
    sim.step();
    EXPECT_EQ(sim.find("Counter"), nullptr);
    EXPECT_TRUE(sim.logged("target is gone"));
}

// A binding is checked while the scene loads, so a mistake shows up there and not at the first
// tap. Each message has to lead back to the source: the file, the path of the entity and the key
// that holds the binding.
TEST(Button, BadBindingIsALoadErrorNamingFileEntityAndKey) {
    struct Case {
        const char* what;
        std::string binding;
        std::string message;
    };
    // Each row has one mistake in an otherwise valid binding, so the message can only be about
    // that mistake. "Canvas" does exist, for instance, but carries no OpCounterProbe.
    const Case cases[] = {
        {"unknown target", R"({"target": "Nobody", "component": "OpCounterProbe", "op": "Hit"})", "no entity at 'Nobody'"},
        {"unknown component", R"({"target": "Counter", "component": "NoSuchType", "op": "Hit"})", "unknown component type"},
        {"component missing", R"({"target": "Canvas", "component": "OpCounterProbe", "op": "Hit"})", "has no OpCounterProbe"},
        {"unknown op", R"({"target": "Counter", "component": "OpCounterProbe", "op": "Hti"})", "unknown operation 'Hti'"},
        {"wrong argument", R"({"target": "Counter", "component": "OpCounterProbe", "op": "Hit", "int": 2})", "takes no int"},
        {"missing op", R"({"target": "Counter", "component": "OpCounterProbe"})", "needs target, component and op"},
    };
    for (const Case& c : cases) {
        Sim sim(1.0f / 60.0f, false);
        std::string scene = R"({"name": "Fixture", "entities": [
            {"name": "Counter", "components": [{"type": "OpCounterProbe"}]},
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                {"name": "Btn", "components": [{"type": "RectTransform"},
                    {"type": "Button", "on_click": [)" + c.binding + R"(]}]}]}]})";
        try {
            sim.load_json(scene);
            // Reached only when the load did not throw. The try block is written out because the
            // text of the LoadError is checked below, not just its type.
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const LoadError& e) {
            std::string m = e.what();
            EXPECT_NE(m.find("<fixture>"), std::string::npos) << c.what << ": " << m;
            EXPECT_NE(m.find("Canvas/Btn"), std::string::npos) << c.what << ": " << m;
            EXPECT_NE(m.find("Button.on_click"), std::string::npos) << c.what << ": " << m;
            EXPECT_NE(m.find(c.message), std::string::npos) << c.what << ": " << m;
        }
    }
}

}  // namespace
}  // namespace qel::test
