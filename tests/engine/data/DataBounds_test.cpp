// Data files that would crash the game, swamp its memory or stall it are
// refused at load, each with a message naming the file and the key or depth.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/input_script.h"
#include "engine/core/json_node.h"
#include "engine/core/scene_loader.h"
#include "engine/data/tiled/TiledMap.h"
#include "level/LevelCheck.h"
#include "support/case_name.h"
#include "support/sim.h"

namespace qel::test {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Far enough up from the assets folder to reach the root, so a data path can name any file.
std::string from_root(const std::string& absolute) {
    std::string up;
    for (int i = 0; i < 24; ++i) up += "../";
    // "/dev/zero" turns into 24 times "../" followed by "dev/zero". Going up from the root stays
    // at the root, so a count larger than the folder's depth does no harm. The argument must be
    // absolute, as its first character is dropped.
    return up + absolute.substr(1);
}

json scene_of(json entities) { return {{"entities", std::move(entities)}}; }

json with_component(json component) {
    return scene_of(json::array({{{"name", "E"}, {"components", json::array({std::move(component)})}}}));
}

// Children within children, `depth` entities deep.
json nested_entities(int depth) {
    // Built from the inside out: the leaf counts as the first level, so a depth of 100 gives 99
    // entities named "e" around one leaf.
    json e = {{"name", "leaf"}};
    for (int i = 1; i < depth; ++i) e = {{"name", "e"}, {"children", json::array({std::move(e)})}};
    return scene_of(json::array({std::move(e)}));
}

json map_property(const std::string& name, json value) {
    return {{"name", name}, {"type", "string"}, {"value", std::move(value)}};
}

// A 6 x 4 map of the game's tileset with the layers given.
json map_with(json layers, const std::string& scaffold = "scenes/LevelScaffold.json") {
    // An absolute path into the source tree, so the map finds its tileset although it is written
    // to a temporary folder.
    const std::string tileset = std::string(QEL_SOURCE_DATA_DIR) + "/levels/tileset.tsj";
    return {{"orientation", "orthogonal"}, {"tilewidth", 32}, {"tileheight", 32}, {"width", 6}, {"height", 4},
            {"infinite", false}, {"properties", json::array({map_property("scaffold", scaffold)})},
            {"tilesets", json::array({{{"firstgid", 1}, {"source", tileset}}})}, {"layers", std::move(layers)}};
}

json chunk_layer(int x, int y, int side) {
    // A square of side x side cells, all with tile number 1, the first of the tileset. The data
    // has the length the chunk declares, so its position is the only thing to refuse.
    return json::array({{{"name", "floor"},
                         {"type", "tilelayer"},
                         {"chunks", json::array({{{"x", x}, {"y", y}, {"width", side}, {"height", side},
                                                  {"data", std::vector<int>(side * side, 1)}}})}}});
}

json object_layer(int count) {
    json objects = json::array();
    // Ids start at 1, but messages count from 0: of 1025 objects the last is objects[1024], the
    // first one over the limit. All sit at (48, 48), the middle of cell (1, 1) with 32-pixel
    // tiles.
    for (int id = 1; id <= count; ++id) objects.push_back({{"id", id}, {"type", "Gate"}, {"x", 48}, {"y", 48}});
    return json::array({{{"name", "objects"}, {"type", "objectgroup"}, {"objects", std::move(objects)}}});
}

std::string tmx(const std::string& inside_map) {
    // The same 6 x 4 map as map_with, written as XML; the caller supplies the layers or groups.
    return R"(<?xml version="1.0"?><map orientation="orthogonal" width="6" height="4" tilewidth="32" tileheight="32">)"
           R"(<properties><property name="scaffold" value="scenes/LevelScaffold.json"/></properties><tileset firstgid="1" source=")" +
           std::string(QEL_SOURCE_DATA_DIR) + "/levels/tileset.tsj\"/>" + inside_map + "</map>";
}

std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// A PNG's signature, header and end, declaring a picture of w x h: the header
// check must refuse it before a decoder allocates the pixels.
std::string png_header(std::uint32_t w, std::uint32_t h) {
    // PNG stores its numbers with the highest byte first: 16384 is 0x4000 and becomes the bytes 00
    // 00 40 00.
    auto be = [](std::uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    const std::string crc(4, '\0');
    // The lengths 8 and 5 are given because a plain literal would end at its first zero byte. 13
    // is the size of the header's data: four bytes each for width and height, then five of format.
    return std::string("\x89PNG\r\n\x1a\n", 8) + be(13) + "IHDR" + be(w) + be(h) + std::string("\x08\x06\0\0\0", 5) +
           crc + be(0) + "IEND" + crc;
}

// Which entry point reads the case's first file; refusal() has a branch for each.
enum class Reader { Scene, SceneFile, Map, Template, InputScript };

struct Fixture {
    // A name that starts with "/" is an existing path, such as a device, and is read in place
    // instead of being written.
    std::string name;
    std::string content;
};

struct Case {
    const char* what;
    Reader reader;
    // A function and not ready-made data, since some contents need the folder's path and the large
    // ones should be built only when their case runs.
    std::function<std::vector<Fixture>(const fs::path& dir)> files;  // the first is read
    std::vector<std::string> expected;  // all in one message; "<dir>" stands for the folder
};

// Each case pairs content over one limit with the parts its message must hold, so a refusal for
// some other reason does not pass.
const Case kCases[] = {
    {"chunk beyond a fixed map", Reader::Map,
     [](const fs::path&) { return std::vector<Fixture>{{"probe.tmj", map_with(chunk_layer(4000, 4000, 16)).dump()}}; },
     {"probe.tmj", "layer 'floor'", "chunks[0]", "(4000, 4000)", "outside the map's 6 x 4 cells"}},
    {"chunk before a fixed map", Reader::Map,
     [](const fs::path&) { return std::vector<Fixture>{{"probe.tmj", map_with(chunk_layer(-16, -16, 16)).dump()}}; },
     {"probe.tmj", "layer 'floor'", "chunks[0]", "(-16, -16)", "outside"}},
    {"chunk beyond a fixed tmx map", Reader::Map,
     [](const fs::path&) {
         return std::vector<Fixture>{
             {"probe.tmx", tmx(R"(<layer name="floor"><data encoding="csv"><chunk x="5000" y="0" width="2" height="2">)"
                               "1,1,1,1</chunk></data></layer>")}};
     },
     {"probe.tmx", "layer 'floor'", "chunks[0]", "outside"}},
    {"ten thousand nested children", Reader::Scene,
     [](const fs::path&) {
         // Written as text: the JSON library's own dump would recurse as deep.
         const std::string deep = repeated(R"({"name": "e", "children": [)", 10000) + repeated("]}", 10000);
         // Every level adds an object and an array, so the text nests far beyond the 256 levels
         // allowed and must be stopped while it is being parsed.
         return std::vector<Fixture>{{"deep.json", R"({"entities": [)" + deep + "]}"}};
     },
     {"deep.json", "nest deeper than 256 levels"}},
    {"hundred nested entities", Reader::Scene,
     [](const fs::path&) { return std::vector<Fixture>{{"deep.json", nested_entities(100).dump()}}; },
     {"deep.json", "entity 'e/e/e", "entities nest deeper than 64 levels"}},
    {"template within itself", Reader::Template,
     [](const fs::path&) {
         // The scene itself is harmless and names the template once; the loop is in the template
         // that refusal() adds.
         return std::vector<Fixture>{
             {"scene.json", scene_of(json::array({{{"name", "Outer"}, {"template", "Loop"}}})).dump()}};
     },
     {"templates/loop.json", "entities nest deeper than 64 levels"}},
    {"hundred thousand nested tmx groups", Reader::Map,
     [](const fs::path&) {
         // XML is held to its own limit, since groups in a map are nested elements and not
         // entities.
         return std::vector<Fixture>{{"probe.tmx", tmx(repeated("<group>", 100000) + repeated("</group>", 100000))}};
     },
     {"probe.tmx", "groups nest deeper than 16"}},
    {"scene include of a device", Reader::Scene,
     [](const fs::path&) {
         // /dev/zero never comes to an end, so reading it to the end would not return. It has to
         // be refused by its kind before any content is read.
         return std::vector<Fixture>{{"scene.json", json{{"include", {from_root("/dev/zero")}}}.dump()}};
     },
     {"scene.json", "key 'include'", "dev/zero: not a regular file"}},
    {"scene include over the size cap", Reader::Scene,
     [](const fs::path& dir) {
         // The padding alone is as long as the cap, 8 x 1024 x 1024 = 8388608 bytes, so the rest
         // of the document pushes the file over it.
         const std::string big = (dir / "big.json").string();
         return std::vector<Fixture>{{"scene.json", json{{"include", {from_root(big)}}}.dump()},
                                     {"big.json", json{{"entities", json::array()},
                                                       {"padding", std::string(kMaxDataFileBytes, ' ')}}.dump()}};
     },
     {"scene.json", "key 'include'", "big.json: larger than the cap of 8388608 bytes"}},
    {"scene file of a device", Reader::SceneFile,
     [](const fs::path&) { return std::vector<Fixture>{{"/dev/zero", ""}}; },
     {"/dev/zero: not a regular file"}},
    {"scaffold of a device", Reader::Map,
     [](const fs::path&) {
         // The fault is in the map's scaffold property, yet the message names 'include', the key
         // under which the scaffold is read.
         return std::vector<Fixture>{{"probe.tmj", map_with(object_layer(1), from_root("/dev/zero")).dump()}};
     },
     {"probe.tmj", "key 'include'", "dev/zero: not a regular file"}},
    {"particle pool of fifty million", Reader::Scene,
     [](const fs::path&) {
         // Only the number is large and the file stays tiny, so a cap on file size cannot catch
         // this; the field needs a range of its own.
         return std::vector<Fixture>{
             {"scene.json", with_component({{"type", "ParticleSystem"}, {"max_particles", 50000000}}).dump()}};
     },
     {"scene.json", "key 'ParticleSystem.max_particles'", "0 to 10000, found 50000000"}},
    {"particle burst of fifty million", Reader::Scene,
     [](const fs::path&) {
         return std::vector<Fixture>{
             {"scene.json", with_component({{"type", "ParticleSystem"}, {"burst", 50000000}}).dump()}};
     },
     {"scene.json", "key 'ParticleSystem.burst'", "50000000"}},
    {"world text of 1000 bytes", Reader::Scene,
     [](const fs::path&) {
         // World text has a lower limit than the UI text in the next case, 512 bytes against 4096,
         // so 1000 bytes is too long here but would pass there.
         return std::vector<Fixture>{
             {"scene.json", with_component({{"type", "WorldText"}, {"text", std::string(1000, 'x')}}).dump()}};
     },
     {"scene.json", "key 'WorldText.text'", "at most 512 bytes, found 1000"}},
    {"ui text of 5000 bytes", Reader::Scene,
     [](const fs::path&) {
         return std::vector<Fixture>{
             {"scene.json", with_component({{"type", "Text"}, {"text", std::string(5000, 'x')}}).dump()}};
     },
     {"scene.json", "key 'Text.text'", "at most 4096 bytes, found 5000"}},
    {"tileset picture of 16384 a side", Reader::Map,
     [](const fs::path&) {
         // Swaps the shared tileset for one embedded in the map with its own picture. At four
         // bytes a pixel, 16384 x 16384 would take 1 GiB once decoded, though the file written
         // here is only a few dozen bytes.
         json map = map_with(object_layer(1));
         map["tilesets"][0] = {{"firstgid", 1}, {"name", "big"}, {"tilewidth", 32}, {"tileheight", 32},
                               {"image", "big.png"}, {"imagewidth", 16384}, {"imageheight", 16384}};
         return std::vector<Fixture>{{"probe.tmj", map.dump()}, {"big.png", png_header(16384, 16384)}};
     },
     {"probe.tmj", "property 'image'", "big.png", "16384x16384", "over the cap of 4096"}},
    {"a thousand and twenty five objects", Reader::Map,
     [](const fs::path&) { return std::vector<Fixture>{{"probe.tmj", map_with(object_layer(1025)).dump()}}; },
     {"probe.tmj", "layer 'objects'", "objects[1024]", "more than 1024 objects"}},
    {"input script of a device", Reader::InputScript,
     [](const fs::path&) { return std::vector<Fixture>{{"/dev/zero", ""}}; },
     {"/dev/zero", "not a regular file"}},
};

// The message the read of the case's first file refused it with; empty when it was accepted.
std::string refusal(const Case& c, const std::string& path, Sim& sim) {
    // A branch that gets to its return was not refused and gives an empty string; anything thrown
    // on the way comes back as its message.
    try {
        switch (c.reader) {
            case Reader::Scene:
                // The path goes in with the document, which lets messages about its content name
                // the file.
                sim.runtime().load_scene_document(data_node(read_json_file(path)), path);
                return {};
            case Reader::SceneFile:
                // As a scene of the project's build list is loaded: by its path under the assets folder.
                sim.load_json(R"({"entities": []})");
                build_scene_file(sim.runtime().scene(), from_root(path));
                return {};
            case Reader::Template:
                // Loop holds a child made from Loop, so every expansion brings another one.
                // Nothing in the files is deep; only the limit on entity depth ends it.
                sim.runtime().templates().add(
                    "templates/loop.json",
                    {{"name", "Loop"}, {"children", json::array({{{"name", "Inner"}, {"template", "Loop"}}})}});
                sim.runtime().load_scene_document(data_node(read_json_file(path)), path);
                return {};
            case Reader::InputScript:
                load_input_script(path);
                return {};
            case Reader::Map: {
                // Both ways a map is read: the check the command line runs, and loading it to play.
                const std::vector<std::string> problems = level::check_level(sim.runtime(), path);
                std::string played;
                try {
                    // The load takes a path relative to the assets folder, hence from_root; the
                    // check above is given the path as it is.
                    const tiled::TiledMap map = tiled::TiledMap::load(from_root(path));
                    sim.runtime().load_scene_document(data_node(map.scene_document("Probe")), path);
                } catch (const LoadError& e) {
                    // Caught here and not by the outer handler, which would lose the problems
                    // found by the check.
                    played = e.what();
                }
                std::string all;
                for (const std::string& p : problems) all += p + "\n";
                // Both ways have to refuse the map. If either one accepts it the result is empty,
                // and the test fails as "accepted". The "played: " mark divides the two messages
                // for the test.
                return problems.empty() || played.empty() ? std::string() : all + "played: " + played;
            }
        }
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

// Has no members; it exists to carry the Case parameter into TEST_P.
class DataBounds : public ::testing::TestWithParam<Case> {};

TEST_P(DataBounds, RefusedNamingFileAndKey) {
    const Case& c = GetParam();
    // The process id keeps test processes that run at the same time out of each other's folder.
    const fs::path dir = fs::path(::testing::TempDir()) / ("qel_bounds_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Called once the folder exists and its path is known. The first entry is the file to read,
    // and the others are only there to be referred to.
    const std::vector<Fixture> files = c.files(dir);
    for (const Fixture& f : files)
        if (f.name.front() != '/') std::ofstream(dir / f.name, std::ios::binary) << f.content;
    // Follows the same rule as the writing above: an absolute name is used as it is, any other
    // lies in the temporary folder.
    const std::string path = files[0].name.front() == '/' ? files[0].name : (dir / files[0].name).string();
    Sim sim;
    const std::string message = refusal(c, path, sim);
    // An ASSERT, since searching an empty message would only add one failure for every expected
    // part.
    ASSERT_FALSE(message.empty()) << "accepted";
    // A map's refusal is in both its check and its load.
    const std::string::size_type played = message.find("played: ");
    for (const std::string& part : c.expected) {
        EXPECT_NE(message.find(part), std::string::npos) << "'" << part << "' not in: " << message;
        if (played != std::string::npos) {
            // Searches from the mark on, so the load's own message has to hold the part and the
            // check's cannot stand in for it.
            EXPECT_NE(message.find(part, played), std::string::npos) << "'" << part << "' not in: " << message;
        }
    }
    // Clears the folder after the case, which matters most for the include file of more than 8 MB.
    fs::remove_all(dir);
}

// GoogleTest accepts only letters, digits and underscores in these names, so the descriptions go
// through case_name. Names must also be unique, so two cases should not share a description.
INSTANTIATE_TEST_SUITE_P(Files, DataBounds, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return case_name(info.param.what); });

}  // namespace
}  // namespace qel::test
