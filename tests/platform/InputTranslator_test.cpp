/*
 * Feeds mouse, finger, controller and keyboard input to an InputTranslator and checks the script
 * events it hands back. Positions go in as fractions of the window counted from the top and come
 * out with v counted from the bottom, so v is 1 - y. Events queue up in the order of the calls
 * until take() returns them and empties the queue. Keys follow a shared hold: a key goes down with
 * its first source and up with its last, whichever devices those are.
 */
#include "platform/sdl_common/InputTranslator.h"

#include <gtest/gtest.h>

#include "support/case_name.h"

namespace qel::platform {
namespace {

TEST(InputTranslator, MouseLeftButtonIsTouchZeroWithTheOriginAtTheLowerLeft) {
    InputTranslator t;
    t.mouse_motion(0.5, 0.5);  // no button: not a touch
    t.mouse_button(true, 0.25, 0.1);
    t.mouse_motion(0.3, 0.2);
    t.mouse_button(false, 0.4, 0.9);
    auto ev = t.take();
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(ev[0].action, ScriptAction::TouchDown);
    EXPECT_EQ(ev[0].touch_id, 0);
    EXPECT_DOUBLE_EQ(ev[0].u, 0.25);
    // Flipped from the top: 1 - 0.1 = 0.9, and for the move below 1 - 0.2 = 0.8.
    EXPECT_DOUBLE_EQ(ev[0].v, 0.9);
    EXPECT_EQ(ev[1].action, ScriptAction::TouchMove);
    EXPECT_DOUBLE_EQ(ev[1].v, 0.8);
    EXPECT_EQ(ev[2].action, ScriptAction::TouchUp);
    // In floating point 1 - 0.9 is not exactly 0.1, hence the tolerance.
    EXPECT_NEAR(ev[2].v, 0.1, 1e-12);
    EXPECT_TRUE(t.take().empty());
}

TEST(InputTranslator, PositionsOutsideTheWindowAreClampedToIt) {
    InputTranslator t;
    t.mouse_button(true, -0.2, 1.3);
    auto ev = t.take();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_DOUBLE_EQ(ev[0].u, 0.0);
    // 1.3 is below the window's bottom edge; it is clamped to 1 and then flipped to 0.
    EXPECT_DOUBLE_EQ(ev[0].v, 0.0);
}

TEST(InputTranslator, EveryWindowPixelIsInsideTheScreen) {
    for (int size : {1, 720, 1281}) {
        SCOPED_TRACE(size);
        // Both ends must be strictly inside, even in a window one pixel wide, where the same pixel
        // is first and last. A plain pixel / size would give 0 for the first.
        EXPECT_GT(pixel_fraction(0, size), 0.0);
        EXPECT_LT(pixel_fraction(size - 1, size), 1.0);
    }
    // The top pixel row, flipped to the lower-left origin, stays below the screen's top edge.
    InputTranslator t;
    // Were the top row's fraction exactly 0, the flip would put v at 1, on the edge itself.
    t.mouse_button(true, pixel_fraction(0, 1280), pixel_fraction(0, 720));
    const auto events = t.take();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_LT(events[0].v, 1.0);
}

TEST(InputTranslator, FingersGetTheirOwnIdsAboveTheMouse) {
    InputTranslator t;
    // Device finger ids can be any number, so they are mapped to small ones: 987654321 gets the
    // base id and 42 the next. Once the first finger lifts, finger 7 gets the base id again.
    t.finger(987654321, FingerPhase::Down, 0.1, 0.1);
    t.finger(42, FingerPhase::Down, 0.9, 0.9);
    t.finger(987654321, FingerPhase::Move, 0.2, 0.3);
    t.finger(987654321, FingerPhase::Up, 0.2, 0.3);
    t.finger(7, FingerPhase::Down, 0.5, 0.5);  // takes the freed id
    t.finger(8, FingerPhase::Move, 0.5, 0.5);  // never went down: ignored
    auto ev = t.take();
    // Six calls give five events, as the move of finger 8 adds none.
    ASSERT_EQ(ev.size(), 5u);
    EXPECT_EQ(ev[0].touch_id, kFingerTouchIdBase);
    EXPECT_EQ(ev[1].touch_id, kFingerTouchIdBase + 1);
    EXPECT_EQ(ev[2].touch_id, kFingerTouchIdBase);
    EXPECT_DOUBLE_EQ(ev[2].v, 0.7);
    EXPECT_EQ(ev[3].action, ScriptAction::TouchUp);
    EXPECT_EQ(ev[4].touch_id, kFingerTouchIdBase);
}

struct StickCase {
    PadAxis axis;
    float value;
    // The keys expected to go down, in order; empty when the stick stays within the dead zone.
    std::vector<Key> held;
};

class StickSteers : public ::testing::TestWithParam<StickCase> {};

TEST_P(StickSteers, AsTheMovementKeysBeyondTheDeadZone) {
    const StickCase& c = GetParam();
    InputTranslator t;
    t.pad_axis(c.axis, c.value);
    std::vector<Key> downs;
    for (const ScriptEvent& e : t.take()) {
        // A deflection from rest may only press keys; a release here would mean the translator
        // thought one was already held.
        ASSERT_EQ(e.action, ScriptAction::KeyDown);
        downs.push_back(e.key);
    }
    EXPECT_EQ(downs, c.held);
}

INSTANTIATE_TEST_SUITE_P(Table, StickSteers,
                         ::testing::Values(StickCase{PadAxis::LeftX, 0.9f, {Key::D}},
                                           StickCase{PadAxis::LeftX, -0.9f, {Key::A}},
                                           StickCase{PadAxis::LeftY, -0.5f, {Key::W}},  // stick up
                                           StickCase{PadAxis::LeftY, 0.5f, {Key::S}},
                                           StickCase{PadAxis::LeftX, kStickDeadZone * 0.9f, {}},
                                           StickCase{PadAxis::LeftY, -kStickDeadZone * 0.9f, {}}),
                         [](const auto& info) {
                             const StickCase& c = info.param;
                             // Axis and value make up the test's name, so no two rows may share
                             // both: names within a suite must be unique.
                             return test::case_name(c.axis == PadAxis::LeftX ? "LeftX" : "LeftY", c.value);
                         });

TEST(InputTranslator, ControllerButtonsPressTheGameKeys) {
    InputTranslator t;
    const std::pair<PadButton, Key> map[] = {{PadButton::A, Key::Space}, {PadButton::X, Key::R},
                                             {PadButton::Y, Key::E},     {PadButton::B, Key::Q},
                                             {PadButton::Start, Key::Escape}, {PadButton::DpadLeft, Key::A}};
    // One translator serves all the buttons and none is released. That works because each maps to
    // a different key; a second button for a held key would add no event.
    for (auto [b, k] : map) {
        t.pad_button(b, true);
        auto ev = t.take();
        ASSERT_EQ(ev.size(), 1u);
        EXPECT_EQ(ev[0].key, k);
        EXPECT_EQ(ev[0].action, ScriptAction::KeyDown);
    }
}

TEST(InputTranslator, AKeyHeldBySeveralSourcesIsReleasedWhenTheLastLetsGo) {
    InputTranslator t;
    t.key(Key::W, true);
    // W now has three holders: the keyboard, the stick pushed up and the pad's up button. The last
    // two let go first, which must not release the key.
    t.pad_axis(PadAxis::LeftY, -1.0f);
    t.pad_button(PadButton::DpadUp, true);
    t.pad_axis(PadAxis::LeftY, 0.0f);
    t.pad_button(PadButton::DpadUp, false);
    auto ev = t.take();
    ASSERT_EQ(ev.size(), 1u);  // only the keyboard's press so far
    t.key(Key::W, false);
    ev = t.take();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].action, ScriptAction::KeyUp);

    t.pad_axis(PadAxis::LeftX, 1.0f);
    // Removing the pad releases what it held. Without that, D would stay down, since no further
    // stick event can come to let it go.
    t.pad_removed();
    ev = t.take();
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[1].action, ScriptAction::KeyUp);
    EXPECT_EQ(ev[1].key, Key::D);
}

}  // namespace
}  // namespace qel::platform
