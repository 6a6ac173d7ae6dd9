/*
 * Turns a text script of timed input into events, plays them into Input, and writes recorded
 * events back as script lines. parse_input_script checks the lines and returns the events sorted
 * by frame; ScriptPlayer walks that list once and hands out what is due, and apply_event turns
 * each into calls on Input. Positions are kept as fractions of the screen until they are applied,
 * so a script does not depend on one screen size.
 */
#include "engine/core/input_script.h"

#include "engine/core/file_read.h"
#include "engine/core/file_write.h"
#include "engine/core/log.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <sstream>

namespace qel {
namespace {

// An hour of play with an event at every frame is a few megabytes.
constexpr std::size_t kMaxInputScriptBytes = std::size_t{16} << 20;

std::vector<std::string> split_words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

// Takes digits only, so a sign or a decimal point is refused. The limit of 12 characters, leading
// zeros included, keeps stoll from overflowing. Null stands for a bad form as well as for a value
// above most.
std::optional<std::int64_t> parse_count(const std::string& text, std::int64_t most) {
    if (text.empty() || text.size() > 12) return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    const std::int64_t v = std::stoll(text);
    if (v > most) return std::nullopt;
    return v;
}

std::optional<double> parse_fraction(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    // strtod does not reset errno on success, so an older error would otherwise be taken for its
    // own.
    errno = 0;
    double value = std::strtod(text.c_str(), &end);
    // An underflow still reads the subnormal value exactly, as it was written.
    const bool underflow = errno == ERANGE && std::fabs(value) < 1.0;
    if ((errno != 0 && !underflow) || end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Holds the words of one line with its number, so that a failed check can name the line. The
// accessors index without a bounds check: the word count must be checked before they are called.
class LineParser {
public:
    LineParser(int line, std::vector<std::string> words) : line_(line), words_(std::move(words)) {}

    // This never returns, so what follows a failed check, such as *v in fraction, runs only with a
    // valid value.
    [[noreturn]] void fail(const std::string& reason) const { throw ScriptError(line_, reason); }

    void expect_count(std::size_t n, const char* form) const {
        if (words_.size() != n) fail(std::string("expected '") + form + "'");
    }

    double fraction(std::size_t i, const char* what) const {
        auto v = parse_fraction(words_[i]);
        if (!v) fail(std::string(what) + " '" + quoted(i) + "' is not a number");
        if (*v < 0.0 || *v > 1.0) fail(std::string(what) + " " + quoted(i) + " is outside [0, 1]");
        return *v;
    }

    const std::string& word(std::size_t i) const { return words_[i]; }
    std::string quoted(std::size_t i) const { return log::excerpt(words_[i]); }

private:
    int line_;
    std::vector<std::string> words_;
};

// The shortest text that reads back as exactly v.
std::string number_text(double v) {
    char buf[40];
    // 0.5 is exact at 6 digits and prints as 0.5, while a third takes 16. With 17 digits any
    // finite double reads back exactly, so the last round cannot miss.
    for (int digits = 6; digits <= 17; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, v);
        if (std::strtod(buf, nullptr) == v) break;
    }
    return buf;
}

}  // namespace

ScriptError::ScriptError(int line, const std::string& reason)
    : std::runtime_error("input script line " + std::to_string(line) + ": " + reason), line_(line), reason_(reason) {}

// Works in three steps: lines are checked and added in file order, taps get their ids, and a
// stable sort moves tap releases into their frame while events of one frame keep their order.
// Frames may repeat but not go back. The first bad line throws and nothing is returned; text with
// only comments or blank lines gives an empty list.
std::vector<ScriptEvent> parse_input_script(const std::string& text) {
    std::vector<ScriptEvent> events;
    // Ids that touch lines hold down at this point. Taps are not entered, so they do not count
    // toward kMaxTouchesHeld.
    std::set<int> touches_down;
    std::vector<std::size_t> taps;  // their ids are handed out once every explicit id is known
    std::set<int> explicit_ids;
    std::int64_t last_frame = 0;
    int lines_in_frame = 0;
    std::istringstream in(text);
    std::string raw;
    int line_no = 0;
    while (std::getline(in, raw)) {
        ++line_no;
        // The cut is made at the first # anywhere in the line, so a screenshot's file name cannot
        // contain one.
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        auto words = split_words(raw);
        if (words.empty()) continue;
        LineParser p(line_no, words);
        if (words.size() < 2) p.fail("expected '<frame> <event> ...'");
        auto frame = parse_count(words[0], kMaxFrames - 1);
        if (!frame)
            p.fail("frame '" + p.quoted(0) + "' is not a whole number from 0 up to " + std::to_string(kMaxFrames - 1));
        if (*frame < last_frame)
            p.fail("frame " + words[0] + " comes before frame " + std::to_string(last_frame) + " of an earlier line");
        // Counts lines, not events: a tap counts once, in the frame of its press.
        lines_in_frame = *frame == last_frame ? lines_in_frame + 1 : 1;
        if (lines_in_frame > kMaxEventsPerFrame)
            p.fail("frame " + words[0] + " has more than " + std::to_string(kMaxEventsPerFrame) + " events");
        last_frame = *frame;

        ScriptEvent e;
        e.frame = *frame;
        const std::string& kind = words[1];
        if (kind == "key") {
            p.expect_count(4, "<frame> key <Name> down|up");
            auto key = key_from_name(words[2]);
            if (!key) p.fail("unknown key name '" + p.quoted(2) + "'");
            e.key = *key;
            if (words[3] == "down")
                e.action = ScriptAction::KeyDown;
            else if (words[3] == "up")
                e.action = ScriptAction::KeyUp;
            else
                p.fail("key state '" + p.quoted(3) + "' is not down or up");
            events.push_back(e);
        } else if (kind == "touch") {
            p.expect_count(6, "<frame> touch <id> down|move|up <u> <v>");
            auto id = parse_count(words[2], 2147483647);
            if (!id) p.fail("touch id '" + p.quoted(2) + "' is not a whole number from 0 to 2147483647");
            e.touch_id = static_cast<int>(*id);
            const std::string& phase = words[3];
            bool down = touches_down.count(e.touch_id) > 0;
            if (phase == "down") {
                if (down) p.fail("touch " + words[2] + " is already down");
                if (touches_down.size() >= kMaxTouchesHeld)
                    p.fail("more than " + std::to_string(kMaxTouchesHeld) + " touches held at once");
                e.action = ScriptAction::TouchDown;
                touches_down.insert(e.touch_id);
            } else if (phase == "move" || phase == "up") {
                if (!down) p.fail("touch " + words[2] + " is not down");
                e.action = phase == "move" ? ScriptAction::TouchMove : ScriptAction::TouchUp;
                if (phase == "up") touches_down.erase(e.touch_id);
            } else {
                p.fail("touch phase '" + p.quoted(3) + "' is not down, move or up");
            }
            // An up needs a position too, because apply_event moves the touch there before ending
            // it.
            e.u = p.fraction(4, "u");
            e.v = p.fraction(5, "v");
            explicit_ids.insert(e.touch_id);
            events.push_back(e);
        } else if (kind == "tap") {
            p.expect_count(4, "<frame> tap <u> <v>");
            e.u = p.fraction(2, "u");
            e.v = p.fraction(3, "v");
            // One tap line becomes a press in its own frame and a release in the next. Within a
            // single frame Ended would overwrite Began in Input, and the press would never show.
            // Both indices go into taps, which therefore holds pairs.
            e.action = ScriptAction::TouchDown;
            taps.push_back(events.size());
            events.push_back(e);
            e.action = ScriptAction::TouchUp;
            // A tap on the last allowed frame, kMaxFrames - 1, is released at kMaxFrames, past the
            // limit for written lines.
            e.frame += 1;
            taps.push_back(events.size());
            events.push_back(e);
        } else if (kind == "screenshot") {
            p.expect_count(3, "<frame> screenshot <file>");
            e.action = ScriptAction::Screenshot;
            e.file = words[2];
            events.push_back(e);
        } else if (kind == "quit") {
            p.expect_count(2, "<frame> quit");
            e.action = ScriptAction::Quit;
            events.push_back(e);
        } else {
            p.fail("unknown event '" + p.quoted(1) + "'");
        }
    }
    // Taps take ids no touch line uses, so a recorded tap replays as itself.
    int next_tap = kTapTouchIdBase;
    // Each pair shares one id and each tap gets its own, so taps that overlap stay separate
    // touches. If a touch line already uses kTapTouchIdBase, the first tap takes the next free id
    // above it.
    for (std::size_t i = 0; i < taps.size(); i += 2) {
        while (explicit_ids.count(next_tap)) ++next_tap;
        events[taps[i]].touch_id = events[taps[i + 1]].touch_id = next_tap++;
    }
    // A tap's release lands one frame later, possibly after lines of that frame.
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return events;
}

// An unreadable file throws a runtime_error that names the path. A bad line throws ScriptError,
// which gives the line number but not the path.
std::vector<ScriptEvent> load_input_script(const std::string& path) {
    std::string error;
    const std::optional<std::string> text = files::read_whole(path, kMaxInputScriptBytes, &error);
    if (!text) throw std::runtime_error("cannot read input script " + path + ": " + error);
    return parse_input_script(*text);
}

// The screen size is read at the time of the call: u of 0.5 is pixel 640 at a width of 1280 and
// 960 at 1920. For events without a position the result goes unused.
void apply_event(const ScriptEvent& event, Input& input) {
    Vec2 px{static_cast<float>(event.u * input.screen_width()), static_cast<float>(event.v * input.screen_height())};
    switch (event.action) {
        case ScriptAction::KeyDown: input.set_key(event.key, true); break;
        case ScriptAction::KeyUp: input.set_key(event.key, false); break;
        case ScriptAction::TouchDown: input.touch_down(event.touch_id, px); break;
        case ScriptAction::TouchMove: input.touch_move(event.touch_id, px); break;
        case ScriptAction::TouchUp:
            // touch_up changes only the phase, so the final position has to be set first. In the
            // other order the move would turn Ended back into Moved, and the touch would never be
            // dropped.
            input.touch_move(event.touch_id, px);
            input.touch_up(event.touch_id);
            break;
        // These two do not change Input; the caller has to act on them.
        case ScriptAction::Screenshot:
        case ScriptAction::Quit: break;
    }
}

ScriptPlayer::ScriptPlayer(std::vector<ScriptEvent> events) : events_(std::move(events)) {}

// Takes all events due by this frame, not just those exactly at it, so a skipped frame delays its
// events instead of losing them. The events must be sorted, since the first later one stops the
// loop. next_ only moves forward: each event is handed out once, and asking again for the same
// frame gives an empty list.
std::vector<ScriptEvent> ScriptPlayer::events_for(std::int64_t frame) {
    std::vector<ScriptEvent> out;
    while (next_ < events_.size() && events_[next_].frame <= frame) out.push_back(events_[next_++]);
    return out;
}

// Looks at the whole list, whatever has been played already, so the answer stays the same during
// play. With sorted events the first quit is also the earliest.
std::optional<std::int64_t> ScriptPlayer::quit_frame() const {
    for (const ScriptEvent& e : events_)
        if (e.action == ScriptAction::Quit) return e.frame;
    return std::nullopt;
}

// Gives one event as a script line without its newline. A parsed tap comes out as two touch lines,
// down and up, with the id it was given.
std::string format_event(const ScriptEvent& e) {
    std::string f = std::to_string(e.frame) + " ";
    auto touch = [&](const char* phase) {
        return f + "touch " + std::to_string(e.touch_id) + " " + phase + " " + number_text(e.u) + " " + number_text(e.v);
    };
    switch (e.action) {
        case ScriptAction::KeyDown: return f + "key " + key_name(e.key) + " down";
        case ScriptAction::KeyUp: return f + "key " + key_name(e.key) + " up";
        case ScriptAction::TouchDown: return touch("down");
        case ScriptAction::TouchMove: return touch("move");
        case ScriptAction::TouchUp: return touch("up");
        case ScriptAction::Screenshot: return f + "screenshot " + e.file;
        case ScriptAction::Quit: return f + "quit";
    }
    return f + "quit";
}

// The leading # makes the parser skip the header when the recording is replayed. A header entry
// must not contain a line break, or its remainder would stand on a line without the #.
void ScriptRecorder::write(std::ostream& out) const {
    out << "# recorded input: replay with --input\n";
    for (const std::string& line : header_) out << "# " << line << "\n";
    for (const ScriptEvent& e : events_) out << format_event(e) << "\n";
}

// The text is built in memory first, then handed over in a single write. An empty result means
// success, otherwise it is the reason for the failure.
std::string ScriptRecorder::save(const std::string& path) const {
    std::ostringstream out;
    write(out);
    return files::write_whole(path, out.str());
}

}  // namespace qel
