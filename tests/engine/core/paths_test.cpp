/*
 * Checks how the save directory is chosen from the command line and the environment, how nested
 * directories are made, and how file names are joined to the data and assets directories. Two
 * kinds of process-wide state are changed on the way, and both have to be put back. Environment
 * variables go through a scoped override that restores them when it ends, while the join test
 * saves and resets the two directories by hand.
 */
#include "engine/core/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace qel {
namespace {

namespace fs = std::filesystem;
using test::read_bytes;
using test::TempDir;
using test::write_bytes;

// Sets or unsets environment variables for one scope, restoring them after.
class EnvOverride {
public:
    // Null unsets the variable, while an empty string sets it to empty; the two are different
    // cases for the code under test.
    void set(const char* name, const char* value) {
        // Only the first change of a name saves the old value. A second one in the same scope, as
        // in the last test here, would otherwise save the override itself and lose the original.
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            // Copied at once, because the pointer from getenv may stop being valid after the
            // setenv or unsetenv below.
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    // Variables that were unset before are unset again, not left empty.
    ~EnvOverride() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }

private:
    // The old value by name; nullopt means the variable did not exist.
    std::map<std::string, std::optional<std::string>> saved_;
};

// One set of sources and the directory they must lead to. The command line comes first, then
// QELVARIN_DATA_DIR, XDG_DATA_HOME and HOME. The first two are taken as given, even when relative,
// while the last two get a "qelvarin" folder below them.
struct DataDirCase {
    const char* desc;
    const char* command_line;
    const char* data_env;  // nullptr: unset
    const char* xdg;
    const char* home;
    const char* expected;
};

TEST(PathsTest, ResolveDataDirPrecedence) {
    const std::vector<DataDirCase> cases = {
        {"command line wins", "/cli", "/env", "/xdg", "/home/u", "/cli"},
        {"relative command line kept as given", "saves", "/env", "/xdg", "/home/u", "saves"},
        {"environment beats XDG", "", "/env", "/xdg", "/home/u", "/env"},
        {"XDG data home", "", nullptr, "/xdg", "/home/u", "/xdg/qelvarin"},
        {"XDG with trailing slash", "", nullptr, "/xdg/", "/home/u", "/xdg/qelvarin"},
        {"empty environment counts as unset", "", "", "/xdg", "/home/u", "/xdg/qelvarin"},
        {"relative XDG is ignored", "", nullptr, "rel/xdg", "/home/u", "/home/u/.local/share/qelvarin"},
        {"empty XDG counts as unset", "", nullptr, "", "/home/u", "/home/u/.local/share/qelvarin"},
        {"home only", "", nullptr, nullptr, "/home/u", "/home/u/.local/share/qelvarin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.desc);
        // Declared inside the loop, so each case ends by restoring the environment before the next
        // one sets its own.
        EnvOverride env;
        env.set("QELVARIN_DATA_DIR", c.data_env);
        env.set("XDG_DATA_HOME", c.xdg);
        env.set("HOME", c.home);
        EXPECT_EQ(paths::resolve_data_dir(c.command_line), c.expected);
    }
}

TEST(PathsTest, EnsureDirectoryCreatesParentsAndReportsFailure) {
    TempDir dir;
    const fs::path nested = dir.path() / "a" / "b" / "c";
    EXPECT_TRUE(paths::ensure_directory(nested.string()));
    EXPECT_TRUE(fs::is_directory(nested));
    EXPECT_TRUE(paths::ensure_directory(nested.string()));  // already there

    const std::string file = (dir.path() / "plain-file").string();
    write_bytes(file, "x");
    // A plain file at the path, or in place of a parent directory, is a failure and not something
    // to replace; the last check sees that the file kept its content.
    EXPECT_FALSE(paths::ensure_directory(file));
    EXPECT_FALSE(paths::ensure_directory(file + "/below"));
    EXPECT_FALSE(paths::ensure_directory(""));
    EXPECT_EQ(read_bytes(file), "x");
}

TEST(PathsTest, DataFileAndAssetPathJoinTheirDirectories) {
    // Both directories are settings of the whole process. The checks below are EXPECTs, which
    // carry on after a failure, so the lines that restore them are still reached.
    const std::string old_data = paths::data_dir();
    const std::string old_assets = paths::assets_dir();

    paths::set_data_dir("/tmp/qel-saves");
    EXPECT_EQ(paths::data_dir(), "/tmp/qel-saves");
    EXPECT_EQ(paths::data_file("prefs.db"), "/tmp/qel-saves/prefs.db");

    paths::set_assets_dir("/opt/qelvarin/data");
    EXPECT_EQ(paths::assets_dir(), "/opt/qelvarin/data");
    EXPECT_EQ(paths::asset_path("scenes/MainMenu.json"), "/opt/qelvarin/data/scenes/MainMenu.json");
    // A trailing slash on the directory must not double the separator in the joined path.
    paths::set_assets_dir("/opt/qelvarin/data/");
    EXPECT_EQ(paths::asset_path("levels/1.json"), "/opt/qelvarin/data/levels/1.json");

    paths::set_data_dir(old_data);
    paths::set_assets_dir(old_assets);
}

TEST(PathsTest, DefaultAssetsDirComesFromTheEnvironmentElseTheSourceTree) {
    EnvOverride env;
    env.set("QELVARIN_ASSETS", "/srv/qel-assets");
    EXPECT_EQ(paths::default_assets_dir(), "/srv/qel-assets");
    env.set("QELVARIN_ASSETS", nullptr);
    // QEL_SOURCE_DATA_DIR is a macro fixed when the tests are built, so this fallback does not
    // depend on the working directory.
    EXPECT_EQ(paths::default_assets_dir(), QEL_SOURCE_DATA_DIR);
}

}  // namespace
}  // namespace qel
