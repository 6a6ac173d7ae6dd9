#pragma once
// Input scripts: one input event per line, keyed by frame number, so a run can
// be replayed frame for frame. The window's real input is recorded in the same form.
//
//   <frame> key <Name> down|up
//   <frame> touch <id> down|move|up <u> <v>   (screen fractions, lower-left origin)
//   <frame> tap <u> <v>                       (down at <frame>, up at the next frame)
//   <frame> screenshot <file>
//   <frame> quit
#include <cstdint>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/input.h"

namespace qel {

enum class ScriptAction { KeyDown, KeyUp, TouchDown, TouchMove, TouchUp, Screenshot, Quit };

struct ScriptEvent {
    std::int64_t frame = 0;
    ScriptAction action = ScriptAction::Quit;
    Key key = Key::W;
    int touch_id = 0;
    double u = 0.0;
    double v = 0.0;
    std::string file;
};

// A refused script: names the line and why, before anything runs.
class ScriptError : public std::runtime_error {
public:
    ScriptError(int line, const std::string& reason);
    int line() const { return line_; }
    const std::string& reason() const { return reason_; }

private:
    int line_;
    std::string reason_;
};

// Parses a whole script; taps become a touch down and a touch up one frame later.
// Throws ScriptError for the first malformed line.
std::vector<ScriptEvent> parse_input_script(const std::string& text);
std::vector<ScriptEvent> load_input_script(const std::string& path);

// Limits that keep a script's run bounded. Frames count from 0, so the last
// frame a script can name is one below the most a run can have.
inline constexpr std::int64_t kMaxFrames = 100'000'000;
inline constexpr int kMaxEventsPerFrame = 1000;
inline constexpr std::size_t kMaxTouchesHeld = 64;

// Touch ids that taps use, far above the mouse (0) and finger ids, skipping
// any id a touch line of the same script uses, so recorded taps stay distinct
// when they are written back as touch lines.
inline constexpr int kTapTouchIdBase = 1'000'000'000;

// Applies a key or touch event to the input state (fractions become pixels at
// the current screen size). Screenshot and quit events are the caller's.
void apply_event(const ScriptEvent& event, Input& input);

// Hands out the events of each frame in order.
class ScriptPlayer {
public:
    explicit ScriptPlayer(std::vector<ScriptEvent> events);
    // Events whose frame is `frame`; call with frames 0, 1, 2, ...
    std::vector<ScriptEvent> events_for(std::int64_t frame);
    bool finished() const { return next_ >= events_.size(); }
    std::optional<std::int64_t> quit_frame() const;

private:
    std::vector<ScriptEvent> events_;
    std::size_t next_ = 0;
};

// Writes events as script lines, with enough digits that fractions replay exactly.
std::string format_event(const ScriptEvent& event);

class ScriptRecorder {
public:
    void record(const ScriptEvent& event) { events_.push_back(event); }
    const std::vector<ScriptEvent>& events() const { return events_; }
    // Comment lines written at the top (how the run was made, to replay it alike).
    void set_header(std::vector<std::string> lines) { header_ = std::move(lines); }
    void write(std::ostream& out) const;
    // Empty on success, else why the file was not written.
    std::string save(const std::string& path) const;

private:
    std::vector<ScriptEvent> events_;
    std::vector<std::string> header_;
};

}  // namespace qel
