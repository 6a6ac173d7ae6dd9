#pragma once
// Turns window or page input (keys, mouse, fingers, a game controller) into the
// game's input events, in the form an input script records them.
// Kept free of SDL types so the mapping is testable on its own.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/input_script.h"

namespace qel::platform {

// The mouse's left button is touch 0; fingers start here so they never clash.
inline constexpr int kFingerTouchIdBase = 100;
// Stick deflection (of 1) below which the stick steers nothing.
inline constexpr float kStickDeadZone = 0.35f;

enum class FingerPhase { Down, Move, Up };
enum class PadButton { A, B, X, Y, Start, DpadUp, DpadDown, DpadLeft, DpadRight };
enum class PadAxis { LeftX, LeftY };

// The window fraction of a pointer over pixel `pixel` of `size`: the pixel's
// centre, so every pixel, the top row and the right column included, lies
// inside the screen's half-open rectangle and the controls along its edges.
double pixel_fraction(int pixel, int size);

class InputTranslator {
public:
    void key(std::optional<Key> key, bool down);
    // Window positions as fractions from the window's top-left corner.
    void mouse_button(bool down, double x, double y);
    void mouse_motion(double x, double y);
    void finger(std::int64_t finger_id, FingerPhase phase, double x, double y);
    void pad_button(PadButton button, bool down);
    // value in [-1, 1]; y grows downwards like the stick reports it.
    void pad_axis(PadAxis axis, float value);
    // The controller went away: let go of everything it held.
    void pad_removed();

    // Events gathered since the last call, with frame 0 (the caller stamps it).
    std::vector<ScriptEvent> take();

private:
    enum Source { Keyboard, PadButtons, PadStick, SourceCount };
    static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);

    void hold(Source source, Key key, bool down);
    void touch(ScriptAction action, int id, double x, double y);

    std::array<std::array<bool, kKeys>, SourceCount> held_{};
    std::array<bool, kKeys> sent_{};
    bool mouse_down_ = false;
    std::map<std::int64_t, int> fingers_;  // SDL finger id -> touch id
    std::vector<ScriptEvent> out_;
};

}  // namespace qel::platform
