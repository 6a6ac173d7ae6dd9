#pragma once
// The command line of the game binary.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace qel::app {

struct Options {
    std::string scene;  // name or build index; empty: the first scene of the build list
    std::string data_dir;
    int window_width = 1280;
    int window_height = 720;
    bool fullscreen = false;
    std::optional<std::uint64_t> seed;
    std::optional<int> gun;
    bool headless = false;
    std::optional<float> dpi;            // headless: the screen's density in dots per inch
    std::optional<std::int64_t> frames;  // stop after this many frames
    std::optional<float> dt;             // fixed frame time instead of the clock
    std::string input_script;
    std::string screenshot;
    int screenshot_every = 0;
    std::string screenshot_dir;
    std::string dump_state;
    std::string record;
    bool help = false;
    std::string check_level;  // a map file to check instead of running the game
};

class OptionsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws OptionsError naming the offending option.
Options parse_options(const std::vector<std::string>& args);
Options parse_options(int argc, char** argv);
const char* usage_text();

inline constexpr int kFirstGun = 1;
inline constexpr int kLastGun = 6;

}  // namespace qel::app
