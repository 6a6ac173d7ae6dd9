/*
 * Keeps the keys and touches of the current frame for game code to poll. Events change the state
 * as they arrive; end_frame then clears the pressed and released flags, drops ended touches and
 * makes the others stationary. Touches sit in a vector with a map from id to index, and the two
 * must change together.
 */
#include "engine/core/input.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace qel {
namespace {
// Indexed by the value of Key, so the order must match the enum.
constexpr std::array<const char*, static_cast<std::size_t>(Key::Count)> kNames = {
    "W", "A", "S", "D", "Space", "P", "R", "E", "Q", "KeypadEnter", "Escape", "Return",
    "Up", "Down", "Left", "Right", "Tab", "F12"};
}

std::optional<Key> key_from_name(const std::string& name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (name == kNames[i]) return static_cast<Key>(i);
    return std::nullopt;
}

const char* key_name(Key key) { return kNames[static_cast<std::size_t>(key)]; }

const Touch* Input::find_touch(int id) const {
    auto it = index_.find(id);
    return it == index_.end() ? nullptr : &touches_[it->second];
}

Touch* Input::mutable_touch(int id) {
    auto it = index_.find(id);
    return it == index_.end() ? nullptr : &touches_[it->second];
}

// Flags are set only on a change, so a repeated down does not press again. A down and an up within
// one frame leave held false, with pressed and released both true.
void Input::set_key(Key k, bool down) {
    std::size_t i = idx(k);
    if (down && !held_[i]) pressed_[i] = true;
    if (!down && held_[i]) released_[i] = true;
    held_[i] = down;
}

// A down for an id still listed, even one that ended this frame, restarts that touch in place, so
// no id is listed twice.
void Input::touch_down(int id, Vec2 pixels) {
    if (Touch* t = mutable_touch(id)) {
        t->position = pixels;
        t->phase = TouchPhase::Began;
        return;
    }
    index_[id] = touches_.size();
    touches_.push_back({id, pixels, TouchPhase::Began});
}

void Input::touch_move(int id, Vec2 pixels) {
    if (Touch* t = mutable_touch(id)) {
        // Began outlasts a move in the same frame, or the start of the touch would go unseen.
        if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
        t->position = pixels;
    }
}

void Input::touch_up(int id) {
    if (Touch* t = mutable_touch(id)) t->phase = TouchPhase::Ended;
}

void Input::set_screen_size(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

void Input::set_safe_insets(const ScreenInsets& insets) {
    auto clean = [](float v) { return std::isfinite(v) ? std::max(0.0f, v) : 0.0f; };
    safe_insets_ = {clean(insets.left), clean(insets.top), clean(insets.right), clean(insets.bottom)};
}

void Input::end_frame() {
    std::fill(std::begin(pressed_), std::end(pressed_), false);
    std::fill(std::begin(released_), std::end(released_), false);
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
    // Erasing shifts the touches behind the gap, so the old indices no longer hold.
    index_.clear();
    for (std::size_t i = 0; i < touches_.size(); ++i) {
        touches_[i].phase = TouchPhase::Stationary;
        index_[touches_[i].id] = i;
    }
}

void Input::clear() {
    std::fill(std::begin(held_), std::end(held_), false);
    std::fill(std::begin(pressed_), std::end(pressed_), false);
    std::fill(std::begin(released_), std::end(released_), false);
    touches_.clear();
    index_.clear();
}

}  // namespace qel
