#pragma once
// Input state for one frame, fed by the platform layer or by tests.
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"

namespace qel {

enum class Key {
    W, A, S, D, Space, P, R, E, Q, KeypadEnter, Escape, Return, Up, Down, Left, Right, Tab, F12,
    Count
};

std::optional<Key> key_from_name(const std::string& name);
const char* key_name(Key key);

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
    int id = 0;
    Vec2 position;  // pixels from the lower-left corner
    TouchPhase phase = TouchPhase::Began;
};

struct ScreenInsets {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    bool operator==(const ScreenInsets&) const = default;
};

class Input {
public:
    bool key_held(Key k) const { return held_[idx(k)]; }
    bool key_pressed(Key k) const { return pressed_[idx(k)]; }
    bool key_released(Key k) const { return released_[idx(k)]; }
    const std::vector<Touch>& touches() const { return touches_; }
    int touch_count() const { return static_cast<int>(touches_.size()); }
    const Touch* find_touch(int id) const;
    int screen_width() const { return width_; }
    int screen_height() const { return height_; }
    // Dots per inch of the screen; 0 when the platform cannot tell.
    float screen_dpi() const { return dpi_; }
    // The screen's edges that a notch or rounded corners hide, in pixels.
    const ScreenInsets& safe_insets() const { return safe_insets_; }

    void set_key(Key k, bool down);
    void touch_down(int id, Vec2 pixels);
    void touch_move(int id, Vec2 pixels);
    void touch_up(int id);
    void set_screen_size(int width, int height);
    void set_screen_dpi(float dpi) { dpi_ = dpi; }
    void set_safe_insets(const ScreenInsets& insets);
    // Called after each frame: clears per-frame flags, drops ended touches.
    void end_frame();
    void clear();

private:
    static std::size_t idx(Key k) { return static_cast<std::size_t>(k); }
    Touch* mutable_touch(int id);
    static constexpr std::size_t kCount = static_cast<std::size_t>(Key::Count);
    bool held_[kCount] = {};
    bool pressed_[kCount] = {};
    bool released_[kCount] = {};
    std::vector<Touch> touches_;                 // in order of arrival
    std::unordered_map<int, std::size_t> index_;  // id to its place in touches_
    int width_ = 1280;
    int height_ = 720;
    float dpi_ = 0.0f;
    ScreenInsets safe_insets_;
};

}  // namespace qel
