/*
 * Checks a source tree's include lines against the project's layering. read_source_tree scans the
 * files into a map from relative path to include names, and the two checks work on that map alone
 * without touching the disk again. include_circles turns it into graphs of files, game classes and
 * game folders and looks for cycles in each; layer_violations judges every include by the leading
 * folders of both paths. Both rely on quoted includes being written from the tree's root, since
 * the text is compared directly with the map's keys.
 */
#include "support/IncludeRules.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

namespace qel::test {
namespace {

namespace fs = std::filesystem;

// A path counts as game code when its first folder is listed here. kGameBase and kGameUpper split
// the same eight names, so a new folder belongs here and in one of those two.
const std::set<std::string> kGameFolders = {"state", "level", "player", "weapons", "enemies", "menu", "services", "fx"};
// The shared state and the services and effects sit below the other game folders.
const std::set<std::string> kGameBase = {"state", "services", "fx"};
// Includes from the base folders to these are reported. Includes among the base folders are not,
// though a circle between them still shows in include_circles.
const std::set<std::string> kGameUpper = {"level", "menu", "player", "weapons", "enemies"};
// Third-party headers that only the runtime and the backends may include.
const char* const kThirdParty[] = {"nlohmann/", "box2d/", "SDL", "sqlite3", "curl/", "gif_lib",
                                   "zlib.h", "zstd.h", "pugixml", "openssl/"};
// The runtime's folders from the bottom up: a folder includes only its own and
// those below it. The internal guard sits under all of them, the platform
// contract (the files at the runtime's root) above all of them.
const std::vector<std::string> kRuntimeOrder = {"core", "presentation", "data", "services"};
// Matched as a whole path, so moving the header means changing this text and the literal in
// read_source_tree.
const char* const kRuntimeGuard = "engine/internal.h";
// Backends share the rasteriser folder; they never include each other.
const char* const kSharedPlatformFolder = "sdl_common";

// Without a slash find gives npos and the whole path comes back, so a file at the tree's root is
// its own first part.
std::string first_part(const std::string& path) { return path.substr(0, path.find('/')); }

// "engine/core/time.h" gives "core", "engine/internal.h" gives "internal.h", and a path without a
// slash gives an empty string.
std::string second_part(const std::string& path) {
    auto a = path.find('/');
    if (a == std::string::npos) return {};
    auto b = path.find('/', a + 1);
    return path.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
}

// Dropping the extension makes a header and its source one unit: "level/UI.h" and "level/UI.cpp"
// both become "level/UI".
std::string unit_of(const std::string& path) { return fs::path(path).replace_extension().string(); }

// True when there is no second slash: "engine/x.h" is at the root, "engine/core/x.h" is not.
bool at_runtime_root(const std::string& path) { return path.find('/', path.find('/') + 1) == std::string::npos; }

// The place of a runtime file in kRuntimeOrder; -1 for the guard, the size of
// the order for the root, and nothing for a folder the order leaves out.
std::optional<int> runtime_rank(const std::string& path) {
    // The guard lies at the runtime's root too, so it must be tested first or it would rank above
    // every folder instead of below.
    if (path == kRuntimeGuard) return -1;
    if (at_runtime_root(path)) return static_cast<int>(kRuntimeOrder.size());
    auto it = std::find(kRuntimeOrder.begin(), kRuntimeOrder.end(), second_part(path));
    if (it == kRuntimeOrder.end()) return std::nullopt;
    return static_cast<int>(it - kRuntimeOrder.begin());
}

bool is_game(const std::string& path) { return kGameFolders.count(first_part(path)) > 0; }

using Graph = std::map<std::string, std::set<std::string>>;

// Strongly connected parts with more than one member, or a member that reaches itself.
std::vector<std::vector<std::string>> circles(const Graph& g) {
    // Tarjan's algorithm: index is the order of discovery, low the smallest index known to be
    // reachable within the open part. For a -> b -> a, a gets 0 and b gets 1, then the edge back
    // lowers b to 0, so both come off the stack together when a finishes.
    std::map<std::string, int> index, low;
    std::set<std::string> on_stack;
    std::vector<std::string> stack;
    std::vector<std::vector<std::string>> out;
    int next = 0;
    std::function<void(const std::string&)> visit = [&](const std::string& v) {
        index[v] = low[v] = next++;
        stack.push_back(v);
        on_stack.insert(v);
        auto it = g.find(v);
        // A file that is only included, and includes nothing itself, has no entry in the graph.
        if (it != g.end())
            for (const std::string& w : it->second) {
                if (!index.count(w)) {
                    visit(w);
                    low[v] = std::min(low[v], low[w]);
                } else if (on_stack.count(w)) {
                    // Only nodes still on the stack count. One already taken off belongs to a
                    // finished part and must not be merged into this one.
                    low[v] = std::min(low[v], index[w]);
                }
            }
        // A lower value means v belongs to a part that began earlier; its members stay on the
        // stack for that node to collect.
        if (low[v] != index[v]) return;
        std::vector<std::string> part;
        std::string w;
        do {
            w = stack.back();
            stack.pop_back();
            on_stack.erase(w);
            part.push_back(w);
        } while (w != v);
        // A single node is a circle only with an edge to itself; otherwise every file would be
        // reported.
        bool self = it != g.end() && it->second.count(v);
        if (part.size() > 1 || self) {
            std::sort(part.begin(), part.end());
            out.push_back(part);
        }
    };
    for (const auto& [v, edges] : g)
        if (!index.count(v)) visit(v);
    return out;
}

std::string joined(const std::vector<std::string>& parts) {
    std::string s;
    for (const std::string& p : parts) s += (s.empty() ? "" : ", ") + p;
    return s;
}

}  // namespace

SourceTree read_source_tree(const std::string& root) {
    // The hash sign must be the first thing on the line after blanks, so an include behind // is
    // not matched.
    static const std::regex include_line(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    SourceTree tree;
    // Throws a filesystem error when the root does not exist, so a wrong path does not pass as an
    // empty tree.
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        SourceFile file;
        std::ifstream in(entry.path());
        std::string line;
        std::smatch m;
        while (std::getline(in, line)) {
            if (!std::regex_search(line, m, include_line)) continue;
            if (m[1] == "\"") {
                file.quoted.push_back(m[2]);
                // Only headers are marked, wherever in the file the line stands; a source file may
                // include the guard without becoming internal.
                if (m[2] == "engine/internal.h") file.internal_header = ext == ".h";
            } else {
                file.angled.push_back(m[2]);
            }
        }
        // generic_string gives forward slashes on every platform, which keeps the keys equal to
        // the include text.
        tree[fs::relative(entry.path(), root).generic_string()] = std::move(file);
    }
    return tree;
}

std::vector<std::string> include_circles(const SourceTree& tree) {
    Graph files, units, folders;
    for (const auto& [path, file] : tree)
        for (const std::string& inc : file.quoted) {
            // System headers and names outside the tree cannot close a circle, so they add no
            // edge.
            if (!tree.count(inc)) continue;
            files[path].insert(inc);
            if (!is_game(path) || !is_game(inc)) continue;
            // Merging header and source finds circles the file graph misses: level/A.cpp including
            // menu/B.h and menu/B.cpp including level/A.h make no file circle, but the two classes
            // depend on each other. A source including its own header is left out.
            if (unit_of(path) != unit_of(inc)) units[unit_of(path)].insert(unit_of(inc));
            if (first_part(path) != first_part(inc)) folders[first_part(path)].insert(first_part(inc));
        }
    std::vector<std::string> out;
    for (const auto& c : circles(files)) out.push_back("files include each other: " + joined(c));
    for (const auto& c : circles(units)) out.push_back("game classes include each other: " + joined(c));
    for (const auto& c : circles(folders)) out.push_back("game folders include each other: " + joined(c));
    return out;
}

std::vector<std::string> layer_violations(const SourceTree& tree) {
    std::vector<std::string> out;
    auto report = [&](const std::string& from, const std::string& inc, const char* why) {
        out.push_back(from + " includes " + inc + ": " + why);
    };
    for (const auto& [path, file] : tree) {
        const std::string layer = first_part(path);
        for (const std::string& inc : file.quoted) {
            const std::string target = first_part(inc);
            // A quoted name without a folder, such as "time.h", has itself as its first part and
            // is reported here too.
            if (layer == "engine" && target != "engine") {
                report(path, inc, "the runtime includes nothing above it");
            } else if (layer == "engine") {
                std::optional<int> from = runtime_rank(path), to = runtime_rank(inc);
                // Both ranks must exist before they are compared. For example core (0) including
                // data (2) is reported, while data including core is not.
                if (!from || !to)
                    report(path, inc, "every runtime folder has a place in the order core < presentation < data < services");
                else if (*to > *from)
                    report(path, inc, "a runtime folder includes only its own and lower ones: core < presentation < data < services");
            } else if (layer == "platform") {
                if (target != "engine" && target != "platform")
                    report(path, inc, "a platform backend includes only the runtime");
                else if (target == "platform" && second_part(inc) != second_part(path) &&
                         second_part(inc) != kSharedPlatformFolder)
                    report(path, inc, "platform backends do not include each other");
            } else if (is_game(path)) {
                if (target == "platform" || target == "app")
                    report(path, inc, "the game does not reach the platform or the app");
                else if (auto it = tree.find(inc); it != tree.end() && it->second.internal_header)
                    report(path, inc, "the game includes only the runtime's public headers");
                else if (kGameBase.count(layer) && kGameUpper.count(target))
                    report(path, inc, "state, services and effects sit below the other game folders");
            }
        }
        // Angled includes are judged for game files alone. Names match by prefix, so "SDL" covers
        // SDL.h as well as SDL_image.h.
        if (!is_game(path)) continue;
        for (const std::string& inc : file.angled)
            for (const char* lib : kThirdParty)
                if (inc.rfind(lib, 0) == 0) report(path, "<" + inc + ">", "the game reaches libraries only through the runtime");
    }
    return out;
}

}  // namespace qel::test
