/*
 * Reduces several input devices to one stream of key and touch events. Keys from the keyboard, pad
 * buttons and stick meet in hold(), which reports a change only when the combined state changes;
 * mouse and fingers meet in touch(), which converts positions. Both append to one queue in call
 * order, and take() empties it.
 */
#include "platform/sdl_common/InputTranslator.h"

#include <algorithm>

namespace qel::platform {
namespace {

// A drag can leave the window and give fractions outside 0 to 1; these are held at the edge.
double clamp_fraction(double v) { return std::clamp(v, 0.0, 1.0); }

std::optional<Key> pad_key(PadButton b) {
    switch (b) {
        case PadButton::A: return Key::Space;
        case PadButton::X: return Key::R;
        case PadButton::Y: return Key::E;
        case PadButton::B: return Key::Q;
        case PadButton::Start: return Key::Escape;
        case PadButton::DpadUp: return Key::W;
        case PadButton::DpadDown: return Key::S;
        case PadButton::DpadLeft: return Key::A;
        case PadButton::DpadRight: return Key::D;
    }
    return std::nullopt;
}

}  // namespace

// For a size of 1280, pixel 0 gives about 0.0004 and pixel 1279 about 0.9996. A size of zero
// counts as 1, which avoids dividing by zero.
double pixel_fraction(int pixel, int size) { return (static_cast<double>(pixel) + 0.5) / std::max(1, size); }

// A key is down while at least one source holds it. With W held on both keyboard and D-pad,
// releasing one sends nothing; releasing the second sends the KeyUp.
void InputTranslator::hold(Source source, Key key, bool down) {
    auto k = static_cast<std::size_t>(key);
    held_[source][k] = down;
    bool now = held_[Keyboard][k] || held_[PadButtons][k] || held_[PadStick][k];
    if (now == sent_[k]) return;
    sent_[k] = now;
    ScriptEvent e;
    e.action = now ? ScriptAction::KeyDown : ScriptAction::KeyUp;
    e.key = key;
    out_.push_back(e);
}

void InputTranslator::key(std::optional<Key> key, bool down) {
    if (key) hold(Keyboard, *key, down);
}

void InputTranslator::touch(ScriptAction action, int id, double x, double y) {
    ScriptEvent e;
    e.action = action;
    e.touch_id = id;
    e.u = clamp_fraction(x);
    e.v = clamp_fraction(1.0 - y);  // the game's origin is the lower-left corner
    out_.push_back(e);
}

void InputTranslator::mouse_button(bool down, double x, double y) {
    // A repeated press or release is dropped, so touch 0 always alternates between down and up.
    if (down == mouse_down_) return;
    mouse_down_ = down;
    touch(down ? ScriptAction::TouchDown : ScriptAction::TouchUp, 0, x, y);
}

void InputTranslator::mouse_motion(double x, double y) {
    if (mouse_down_) touch(ScriptAction::TouchMove, 0, x, y);
}

void InputTranslator::finger(std::int64_t finger_id, FingerPhase phase, double x, double y) {
    auto it = fingers_.find(finger_id);
    if (phase == FingerPhase::Down) {
        if (it != fingers_.end()) return;
        int id = kFingerTouchIdBase;
        // Lowest free id, so ids stay small over a long session.
        for (bool taken = true; taken; ) {
            // With 100 and 101 in use the next finger gets 102; if 100 has lifted, it gets 100
            // again.
            taken = std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.second == id; });
            if (taken) ++id;
        }
        fingers_[finger_id] = id;
        touch(ScriptAction::TouchDown, id, x, y);
        return;
    }
    if (it == fingers_.end()) return;
    // Copied before the erase, which invalidates the iterator; the TouchUp still needs the id.
    int id = it->second;
    if (phase == FingerPhase::Up) fingers_.erase(it);
    touch(phase == FingerPhase::Up ? ScriptAction::TouchUp : ScriptAction::TouchMove, id, x, y);
}

void InputTranslator::pad_button(PadButton button, bool down) {
    if (auto k = pad_key(button)) hold(PadButtons, *k, down);
}

// Both directions are set on each call, so a jump from -1 to 1 on the x axis releases A and then
// presses D, and a centred stick releases both.
void InputTranslator::pad_axis(PadAxis axis, float value) {
    Key negative = axis == PadAxis::LeftX ? Key::A : Key::W;
    Key positive = axis == PadAxis::LeftX ? Key::D : Key::S;
    hold(PadStick, negative, value < -kStickDeadZone);
    hold(PadStick, positive, value > kStickDeadZone);
}

// Goes through hold(), so a key the keyboard still holds stays down and keys not held send
// nothing.
void InputTranslator::pad_removed() {
    for (std::size_t k = 0; k < kKeys; ++k) {
        hold(PadButtons, static_cast<Key>(k), false);
        hold(PadStick, static_cast<Key>(k), false);
    }
}

std::vector<ScriptEvent> InputTranslator::take() {
    std::vector<ScriptEvent> events;
    events.swap(out_);
    return events;
}

}  // namespace qel::platform
