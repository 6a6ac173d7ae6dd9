/*
 * Decides where writable data and read-only assets live. Each of the two directories has a slot,
 * filled by its setter or, failing that, by the default rules on first read. The value is then
 * kept, so later changes to the environment have no effect. A setter may still replace it, but
 * path strings already built keep the old directory.
 */
#include "engine/core/paths.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

#include <pwd.h>
#include <unistd.h>

#ifndef QEL_SOURCE_DATA_DIR
#error "QEL_SOURCE_DATA_DIR must name the source tree's data folder"
#endif

namespace qel::paths {
namespace {

namespace fs = std::filesystem;

// An empty variable counts as unset, as shells make it easy to export one by accident.
std::optional<std::string> env(const char* name) {
    const char* v = std::getenv(name);
    if (v == nullptr || *v == '\0') return std::nullopt;
    // Copied at once, because later changes to the environment may overwrite the text getenv
    // points to.
    return std::string(v);
}

std::string home_dir() {
    if (auto home = env("HOME")) return *home;
    // Asks the user database when HOME is unset. Its record lies in storage that later calls may
    // reuse, so the path is returned as a copy.
    if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr && *pw->pw_dir != '\0') {
        return pw->pw_dir;
    }
    return ".";
}

std::optional<std::string>& data_dir_slot() {
    static std::optional<std::string> dir;
    return dir;
}

std::optional<std::string>& assets_dir_slot() {
    static std::optional<std::string> dir;
    return dir;
}

}  // namespace

std::string resolve_data_dir(const std::string& command_line_value) {
    if (!command_line_value.empty()) return command_line_value;
    if (auto dir = env("QELVARIN_DATA_DIR")) return *dir;
    // Relative values of XDG_DATA_HOME are to be ignored.
    if (auto xdg = env("XDG_DATA_HOME"); xdg && fs::path(*xdg).is_absolute()) {
        // A value of /srv/x gives a folder inside /srv/x, while a relative x fails the test and
        // falls through to the home directory.
        return (fs::path(*xdg) / "qelvarin").string();
    }
    return (fs::path(home_dir()) / ".local" / "share" / "qelvarin").string();
}

bool ensure_directory(const std::string& dir) {
    if (dir.empty()) return false;
    std::error_code ec;
    fs::create_directories(dir, ec);
    // The return value of create_directories is no guide, as it is also false when the directory
    // already exists; only ec shows a failure.
    if (ec) return false;
    return fs::is_directory(dir, ec);
}

void set_data_dir(const std::string& dir) { data_dir_slot() = dir; }

const std::string& data_dir() {
    auto& slot = data_dir_slot();
    // Tests whether a value was set, not whether it has text: an empty string given to
    // set_data_dir stays in force.
    if (!slot) slot = resolve_data_dir("");
    return *slot;
}

std::string data_file(const std::string& name) { return (fs::path(data_dir()) / name).string(); }

std::string default_assets_dir() {
    if (auto dir = env("QELVARIN_ASSETS")) return *dir;
    return QEL_SOURCE_DATA_DIR;
}

void set_assets_dir(const std::string& dir) { assets_dir_slot() = dir; }

const std::string& assets_dir() {
    auto& slot = assets_dir_slot();
    if (!slot) slot = default_assets_dir();
    return *slot;
}

std::string asset_path(const std::string& relative) {
    const std::string& base = assets_dir();
    // With an empty base the path stays relative to the working directory; adding "/" would point
    // it at the file system's root.
    if (base.empty()) return relative;
    if (relative.empty()) return base;
    // Avoids a double slash: bases "/d" and "/d/" both turn "x" into "/d/x".
    if (base.back() == '/') return base + relative;
    return base + "/" + relative;
}

}  // namespace qel::paths
