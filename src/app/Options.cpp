/*
 * Turns the command line into an Options value in a single pass from left to right. Args hands out
 * the words one by one, and an option that needs a value takes the word or words after it from the
 * same cursor. The small parsers check form and range before they store or return a value, and a
 * bad word ends the pass with an OptionsError, which main() prints with the usage text. A repeated
 * option overwrites the earlier value. ReplayRun.cpp feeds a recording's header line through the
 * same code, so a change here also changes which recordings replay.
 */
#include "app/Options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/core/input_script.h"

namespace qel::app {
namespace {

// Takes digits only, so a sign, a blank or trailing text that strtoll would let pass gives
// nullopt. The cap of 19 digits still admits 9999999999999999999, which is above the 64-bit limit
// of 9223372036854775807; strtoll then sets errno, hence the reset before the call. Leading zeros
// are fine: "007" is 7.
std::optional<std::int64_t> whole_number(const std::string& text, std::int64_t lo, std::int64_t hi) {
    if (text.empty() || text.size() > 19) return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    errno = 0;
    long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (errno != 0 || v < lo || v > hi) return std::nullopt;
    return v;
}

class Args {
public:
    // Keeps a reference to the list, so the list must outlive this object and the strings that
    // next() and value() return.
    explicit Args(const std::vector<std::string>& a) : args_(a) {}
    bool more() const { return i_ < args_.size(); }
    const std::string& next() { return args_[i_++]; }
    // The next word is taken whatever it looks like: "--scene --headless" sets the scene to
    // "--headless".
    const std::string& value(const std::string& option) {
        if (!more()) throw OptionsError(option + " needs a value");
        return next();
    }

private:
    const std::vector<std::string>& args_;
    std::size_t i_ = 0;
};

void parse_window(const std::string& text, Options& o) {
    // Splits at the first x: "800x600" gives 800 and 600, while "800x600x2" leaves "600x2" for the
    // height, which whole_number refuses.
    auto x = text.find('x');
    if (x == std::string::npos) throw OptionsError("--window wants WIDTHxHEIGHT, not '" + log::excerpt(text) + "'");
    auto w = whole_number(text.substr(0, x), 64, 16384);
    auto h = whole_number(text.substr(x + 1), 64, 16384);
    if (!w || !h) throw OptionsError("--window wants WIDTHxHEIGHT with sides from 64 to 16384, not '" + log::excerpt(text) + "'");
    o.window_width = static_cast<int>(*w);
    o.window_height = static_cast<int>(*h);
}

float parse_dt(const std::string& text) {
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(text.c_str(), &end);
    // Checked as the float the loop uses: 1e-50 would become 0 there.
    const float used = static_cast<float>(v);
    // end must reach the end of the text, so "0.02s" fails at the s; isnormal also refuses nan,
    // infinity and zero.
    if (text.empty() || errno != 0 || end != text.c_str() + text.size() || !std::isnormal(used) || used <= 0.0f ||
        used > 1.0f)
        throw OptionsError("--dt wants seconds above 0 and at most 1, not '" + log::excerpt(text) + "'");
    return used;
}

}  // namespace

Options parse_options(const std::vector<std::string>& list) {
    Options o;
    Args args(list);
    while (args.more()) {
        const std::string opt = args.next();
        if (opt == "--help" || opt == "-h") {
            // Parsing goes on after this, so a bad option later on the line still throws.
            o.help = true;
        } else if (opt == "--scene") {
            o.scene = args.value(opt);
            if (o.scene.empty()) throw OptionsError("--scene needs a name or a build index");
        } else if (opt == "--data-dir") {
            o.data_dir = args.value(opt);
            if (o.data_dir.empty()) throw OptionsError("--data-dir needs a directory");
        } else if (opt == "--window") {
            parse_window(args.value(opt), o);
        } else if (opt == "--fullscreen") {
            o.fullscreen = true;
        } else if (opt == "--seed") {
            const std::string& v = args.value(opt);
            // whole_number works in signed 64 bits, so seeds stop at INT64_MAX although the field
            // is unsigned.
            auto n = whole_number(v, 0, INT64_MAX);
            if (!n) throw OptionsError("--seed wants a whole number from 0 up, not '" + log::excerpt(v) + "'");
            o.seed = static_cast<std::uint64_t>(*n);
        } else if (opt == "--gun") {
            const std::string& v = args.value(opt);
            auto n = whole_number(v, kFirstGun, kLastGun);
            if (!n) throw OptionsError("--gun wants a gun number from 1 to 6, not '" + log::excerpt(v) + "'");
            o.gun = static_cast<int>(*n);
        } else if (opt == "--headless") {
            o.headless = true;
        } else if (opt == "--dpi") {
            const std::string& v = args.value(opt);
            auto n = whole_number(v, 1, 10000);
            if (!n) throw OptionsError("--dpi wants dots per inch from 1 to 10000, not '" + log::excerpt(v) + "'");
            o.dpi = static_cast<float>(*n);
        } else if (opt == "--frames") {
            const std::string& v = args.value(opt);
            auto n = whole_number(v, 1, kMaxFrames);
            if (!n)
                throw OptionsError("--frames wants a whole number from 1 to " + std::to_string(kMaxFrames) +
                                   ", not '" + log::excerpt(v) + "'");
            o.frames = *n;
        } else if (opt == "--dt") {
            o.dt = parse_dt(args.value(opt));
        } else if (opt == "--input") {
            o.input_script = args.value(opt);
        } else if (opt == "--screenshot") {
            o.screenshot = args.value(opt);
        } else if (opt == "--screenshot-every") {
            const std::string& v = args.value(opt);
            auto n = whole_number(v, 1, 100'000'000);
            if (!n) throw OptionsError("--screenshot-every wants a whole number of frames from 1 up, not '" + log::excerpt(v) + "'");
            o.screenshot_every = static_cast<int>(*n);
            // A second word is taken here: "--screenshot-every 10 shots" stores 10 and "shots".
            o.screenshot_dir = args.value(opt);
        } else if (opt == "--dump-state") {
            o.dump_state = args.value(opt);
        } else if (opt == "--record") {
            o.record = args.value(opt);
        } else if (opt == "--check-level") {
            o.check_level = args.value(opt);
            if (o.check_level.empty()) throw OptionsError("--check-level needs a map file");
        } else {
            throw OptionsError("unknown option '" + log::excerpt(opt) + "' (see --help)");
        }
    }
    return o;
}

Options parse_options(int argc, char** argv) {
    std::vector<std::string> list;
    // argv[0] is the program's own name, not an option.
    for (int i = 1; i < argc; ++i) list.emplace_back(argv[i]);
    return parse_options(list);
}

const char* usage_text() {
    return "usage: qelvarin [--scene NAME|INDEX] [--data-dir DIR] [--window WxH] [--fullscreen]\n"
           "                [--seed N] [--gun 1..6]\n"
           "       qelvarin --headless [--dpi N] [--frames N] [--dt S] [--input FILE] [--screenshot FILE]\n"
           "                [--screenshot-every N DIR] [--dump-state FILE] [--record FILE]\n"
           "       qelvarin --check-level FILE\n"
           "--frames, --dt, --input, --screenshot, --screenshot-every, --dump-state and --record\n"
           "also work with a window. See docs/running.md.\n";
}

}  // namespace qel::app
