/*
 * Checks which source files may include which others, on the real source tree and on small made-up
 * ones. A tree maps a path below src to the includes of that file; include_circles and
 * layer_violations each turn it into a list of messages, and an empty list means the rules hold.
 * The first test applies both to the real tree. The others feed in trees with known breaches and
 * compare the complete lists, so the wording and order of the messages are fixed here too. They
 * also show that an empty list for the real tree means something.
 */
#include <gtest/gtest.h>

#include "support/IncludeRules.h"

namespace qel::test {
namespace {

// Builds one tree entry: first the paths included in quotes, then the names included in angle
// brackets. The last value is the internal_header flag, false unless a test sets it afterwards.
SourceFile includes(std::vector<std::string> quoted, std::vector<std::string> angled = {}) {
    return {std::move(quoted), std::move(angled), false};
}

TEST(IncludeRules, TheSourceTreeHasNoCircleAndNoIncludeUpwards) {
    SourceTree tree = read_source_tree(std::string(QEL_SOURCE_DIR) + "/src");
    // A wrong directory could give an empty tree, which has no circles or violations and would
    // pass unnoticed. These two checks stop the test in that case and confirm that keys are
    // relative to src.
    ASSERT_GT(tree.size(), 100u);
    ASSERT_TRUE(tree.count("engine/core/runtime.h"));
    // ADD_FAILURE does not end the test, so one run lists every circle and every violation.
    for (const std::string& c : include_circles(tree)) ADD_FAILURE() << c;
    for (const std::string& v : layer_violations(tree)) ADD_FAILURE() << v;
}

TEST(IncludeRules, CirclesOfFilesClassesAndFoldersAreFound) {
    SourceTree tree = {
        {"engine/core/a.h", includes({"engine/core/b.h"})},
        {"engine/core/b.h", includes({"engine/core/a.h"})},
        // Two classes that call each other from their sources: the headers alone show no circle.
        {"level/Boss.h", includes({})},
        {"level/Boss.cpp", includes({"level/Boss.h", "level/Minion.h"})},
        {"level/Minion.h", includes({})},
        {"level/Minion.cpp", includes({"level/Minion.h", "level/Boss.h"})},
        {"player/Hero.cpp", includes({"weapons/Gun.h"})},
        {"weapons/Gun.h", includes({})},
        {"weapons/Gun.cpp", includes({"player/Hero.h"})},
        {"player/Hero.h", includes({})},
    };
    // A header and its source count as one class, named by the path without the extension. Hero
    // and Gun appear twice in the result because their classes lie in different folders, which
    // then form a circle of their own; Boss and Minion share a folder and give only the class
    // message.
    std::vector<std::string> found = include_circles(tree);
    std::vector<std::string> expected = {
        "files include each other: engine/core/a.h, engine/core/b.h",
        "game classes include each other: level/Boss, level/Minion",
        "game classes include each other: player/Hero, weapons/Gun",
        "game folders include each other: player, weapons",
    };
    EXPECT_EQ(found, expected);
    // One arrow taken out of each circle leaves none.
    tree.erase("engine/core/b.h");
    // Boss still includes Minion, but nothing leads back. The erased b.h is still named by a.h, so
    // an include whose target is not in the tree must not count as a circle.
    tree.erase("level/Minion.cpp");
    tree.erase("weapons/Gun.cpp");
    EXPECT_TRUE(include_circles(tree).empty());
}

TEST(IncludeRules, IncludesUpwardsAndPastTheRuntimeAreFound) {
    SourceFile internal = includes({"engine/internal.h"});
    // The header includes engine/internal.h and is marked as internal by hand, since no file is
    // read here. Its own include is allowed; the breach is the game source that includes it.
    internal.internal_header = true;
    SourceTree tree = {
        {"engine/internal.h", includes({})},
        {"engine/data/loader.h", internal},
        {"engine/core/math.h", includes({})},
        {"engine/core/runtime.cpp", includes({"level/UI.h"})},
        {"platform/sdl/Window.cpp", includes({"engine/core/math.h", "platform/sdl_common/Raster.h", "menu/Menu.h"})},
        {"platform/headless/Shot.cpp", includes({"platform/sdl/Window.h"})},
        {"level/UI.h", includes({"engine/core/math.h"}, {"vector"})},
        {"level/UI.cpp", includes({"level/UI.h", "engine/data/loader.h", "platform/sdl/Window.h"}, {"SDL.h"})},
        {"menu/Menu.h", includes({})},
        {"services/Ads.cpp", includes({"menu/Menu.h", "state/Shared.h"}, {"nlohmann/json.hpp"})},
        {"state/Shared.h", includes({})},
        {"app/App.cpp", includes({"platform/sdl/Window.h", "level/UI.h"}, {"SDL.h"})},
    };
    // Messages follow the order of the including paths, and within one file quoted includes come
    // before angled ones. The tree also holds allowed includes that must stay silent: the app may
    // use SDL and the platform, a backend may use platform/sdl_common, a game header may use
    // <vector>, and services may use state.
    std::vector<std::string> expected = {
        "engine/core/runtime.cpp includes level/UI.h: the runtime includes nothing above it",
        "level/UI.cpp includes engine/data/loader.h: the game includes only the runtime's public headers",
        "level/UI.cpp includes platform/sdl/Window.h: the game does not reach the platform or the app",
        "level/UI.cpp includes <SDL.h>: the game reaches libraries only through the runtime",
        "platform/headless/Shot.cpp includes platform/sdl/Window.h: platform backends do not include each other",
        "platform/sdl/Window.cpp includes menu/Menu.h: a platform backend includes only the runtime",
        "services/Ads.cpp includes menu/Menu.h: state, services and effects sit below the other game folders",
        "services/Ads.cpp includes <nlohmann/json.hpp>: the game reaches libraries only through the runtime",
    };
    EXPECT_EQ(layer_violations(tree), expected);
}

TEST(IncludeRules, RuntimeFoldersThatPointBackUpAreFound) {
    SourceTree tree = {
        {"engine/internal.h", includes({})},
        {"engine/Platform.h", includes({"engine/presentation/DrawList.h", "engine/core/input.h"})},
        {"engine/core/input.h", includes({"engine/internal.h"})},
        {"engine/core/scene.cpp", includes({"engine/core/physics/world.h", "engine/data/map.h"})},
        {"engine/core/physics/world.h", includes({"engine/core/input.h"})},
        {"engine/core/runtime.h", includes({"engine/services/prefs/prefs.h", "engine/Platform.h"})},
        {"engine/presentation/DrawList.h", includes({"engine/core/input.h"})},
        {"engine/presentation/Canvas.cpp", includes({"engine/services/ads/Banner.h"})},
        {"engine/data/map.h", includes({"engine/presentation/DrawList.h", "engine/core/input.h"})},
        {"engine/services/ads/Banner.h", includes({"engine/presentation/DrawList.h", "engine/data/map.h"})},
        {"engine/services/prefs/prefs.h", includes({})},
        {"engine/extras/Thing.h", includes({"engine/core/input.h"})},
    };
    // The ending shared by the messages about an include that points to a higher folder. The
    // message for engine/extras differs, because that folder has no place in the order at all.
    const std::string up = ": a runtime folder includes only its own and lower ones: core < presentation < data < services";
    std::vector<std::string> expected = {
        "engine/core/runtime.h includes engine/services/prefs/prefs.h" + up,
        "engine/core/runtime.h includes engine/Platform.h" + up,
        "engine/core/scene.cpp includes engine/data/map.h" + up,
        "engine/extras/Thing.h includes engine/core/input.h: every runtime folder has a place in the order core < "
        "presentation < data < services",
        "engine/presentation/Canvas.cpp includes engine/services/ads/Banner.h" + up,
    };
    // Within one file the messages keep the order of the includes: for runtime.h prefs comes
    // before Platform.h, although sorting by path would swap them. Downward includes, such as
    // Banner.h using DrawList.h and map.h, give no message.
    EXPECT_EQ(layer_violations(tree), expected);
    // The same tree with the two arrows turned the right way up keeps the order.
    tree["engine/core/runtime.h"] = includes({"engine/core/input.h"});
    tree["engine/core/scene.cpp"] = includes({"engine/core/physics/world.h"});
    tree["engine/presentation/Canvas.cpp"] = includes({"engine/core/input.h"});
    // Its only include points to core, so changing that would not help: the folder itself is what
    // is reported, and the file has to go.
    tree.erase("engine/extras/Thing.h");
    // engine/Platform.h keeps its includes of presentation and core, and so does
    // engine/core/input.h its include of engine/internal.h; neither may be reported.
    EXPECT_TRUE(layer_violations(tree).empty());
}

}  // namespace
}  // namespace qel::test
