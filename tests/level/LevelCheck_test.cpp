// The level check: one fault per map, each named with its object or layer,
// and a map with several faults gets all of them.
#include "level/LevelCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/CheckLevel.h"
#include "support/TempDir.h"
#include "support/sim.h"

namespace qel::test {
namespace {

using nlohmann::json;

// The value is a json of its own, so one helper serves strings, numbers and object references; the
// type text says how it is to be read.
json prop(const std::string& name, const std::string& type, json value) {
    return {{"name", name}, {"type", type}, {"value", std::move(value)}};
}

// The default is an empty array, so an object without properties still carries a list and a case
// can append to it.
json obj(int id, const std::string& type, float x, float y, json props = json::array(), const std::string& name = "") {
    return {{"id", id}, {"name", name}, {"type", type}, {"x", x}, {"y", y}, {"properties", std::move(props)}};
}

// A 6 x 4 room of 32 pixel tiles: a player start, one placed enemy, a gate
// opening a door, a spawn point without a gate (it starts at once) releasing
// two, and a finish asking for three kills.
json playable() {
    // One entry for each cell, 6 times 4, all showing the first tile. A different map size needs a
    // different count here.
    json floor = json::array();
    for (int i = 0; i < 24; ++i) floor.push_back(1);
    // An absolute path, because the map is written to a temporary folder where a relative one
    // would not lead to the tileset.
    const std::string tileset = std::string(QEL_SOURCE_DATA_DIR) + "/levels/tileset.tsj";
    // The explicit arrays matter: a braced list made up only of name and value pairs becomes a
    // json object, not a list.
    return {{"orientation", "orthogonal"}, {"tilewidth", 32}, {"tileheight", 32}, {"width", 6}, {"height", 4},
            {"infinite", false},
            {"properties", json::array({prop("scaffold", "string", "scenes/LevelScaffold.json")})},
            {"tilesets", json::array({{{"firstgid", 1}, {"source", tileset}}})},
            {"layers",
             json::array({{{"name", "floor"}, {"type", "tilelayer"}, {"data", floor}},
                          {{"name", "objects"},
                           {"type", "objectgroup"},
                           {"objects", json::array({obj(1, "Scaffold", 48, 48, json::array(), "GameController"),
                                                    obj(2, "Finish", 144, 48, json::array({prop("Kills", "int", 3)})),
                                                    obj(3, "Enemy Melee", 112, 80),
                                                    obj(4, "Gate", 80, 80),
                                                    obj(5, "Door", 80, 48,
                                                        json::array({prop("trigger", "object", 4)})),
                                                    obj(6, "Spawn Point", 176, 80,
                                                        json::array({prop("limit", "int", 2),
                                                                     prop("trigger", "object", 0)}))})}}})}};
}

// Depends on the object layer being second. An object's index is its id minus one, so index 2 is
// object 3, until an erase shifts those behind it. The reference lets cases edit the map in place.
json& objects(json& map) { return map["layers"][1]["objects"]; }

class LevelCheckTest : public ::testing::Test {
protected:
    // With the default name each call overwrites the previous map, so a path returned earlier then
    // leads to the new contents.
    std::string write(const json& map, const std::string& name = "probe.tmj") {
        std::filesystem::create_directories(folder_);
        const std::string path = (folder_ / name).string();
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before the path is handed on.
        std::ofstream(path) << map.dump(1);
        return path;
    }
    Sim sim_;
    // Must stay ahead of the folder below, which is initialised from it; members are set up in the
    // order they are declared.
    const TempDir temp_;
    const std::filesystem::path folder_ = temp_.path();
};

// The baseline for the fault cases. One placed enemy and two from the spawn point give exactly the
// three kills the finish asks for, so losing a single one puts the quota out of reach.
TEST_F(LevelCheckTest, APlayableMapHasNoProblems) {
    EXPECT_EQ(level::check_level(sim_.runtime(), write(playable())), std::vector<std::string>{});
}

TEST_F(LevelCheckTest, EachFaultIsNamedWithItsObjectOrLayer) {
    struct Case {
        const char* what;
        std::function<void(json&)> spoil;
        std::vector<std::string> expected;  // all within one reported line
    };
    // Each case must yield one problem only, so an edit may not cause a second fault. Raising the
    // quota to 4, for example, leaves 1 placed and 2 spawned, one short, and breaks nothing else.
    const Case cases[] = {
        {"misspelt template", [](json& m) { objects(m)[2]["type"] = "Enemy Mele"; },
         {"object 3", "'Enemy Mele'", "did you mean 'Enemy Melee'"}},
        {"unknown property",
         [](json& m) { objects(m)[1]["properties"].push_back(prop("Kils", "int", 3)); },
         {"object 2", "'Kils'"}},
        {"quota out of reach", [](json& m) { objects(m)[1]["properties"][0]["value"] = 4; },
         {"object 2", "'Kills'", "4", "1 placed", "2 from spawn points"}},
        {"no player start", [](json& m) { objects(m).erase(0); }, {"player start", "GameController"}},
        {"object outside the map", [](json& m) { objects(m)[2]["x"] = 400; }, {"layer 'objects'", "object 3", "outside", "(400, 80) px", "6 x 4 cells (192 x 128 px)"}},
        {"door gate names no object",
         [](json& m) { objects(m)[4]["properties"][0]["value"] = 42; },
         {"object 5", "'trigger'", "42"}},
        {"spawn point gate names no object",
         [](json& m) { objects(m)[5]["properties"][1]["value"] = 43; },
         {"object 6", "'trigger'", "43"}},
        {"broken layer", [](json& m) { m["layers"][0]["data"].erase(0); }, {"layer 'floor'", "'data'"}},
        {"finish on the player start without a quota",
         [](json& m) {
             // Puts the finish at (48, 48), exactly where the player starts. With the quota at 0
             // as well, both facts must arrive in one line, not as two problems.
             objects(m)[1]["x"] = 48;
             objects(m)[1]["properties"][0]["value"] = 0;
         },
         {"object 2", "covers the player start", "'Kills' 0", "won at once"}},
        {"finish overlapping the player start", [](json& m) { objects(m)[1]["x"] = 60; },
         {"object 2", "covers the player start"}},
        {"door without a gate", [](json& m) { objects(m)[4]["properties"] = json::array(); },
         {"object 5", "'trigger'", "no gate", "open from the start"}},
        {"hidden enemy", [](json& m) { objects(m)[2]["visible"] = false; },
         {"object 2", "'Kills'", "3", "0 placed"}},
        {"enemy on a hidden layer",
         [](json& m) {
             // The enemy is copied before it is erased below. After the erase, index 2 would be
             // the gate.
             json hidden = {{"name", "spare"}, {"type", "objectgroup"}, {"visible", false},
                            {"objects", json::array({objects(m)[2]})}};
             objects(m).erase(2);
             m["layers"].push_back(hidden);
         },
         {"object 2", "'Kills'", "3", "0 placed"}},
        {"missing tileset image",
         [](json& m) {
             // Replaces the shared tileset with one embedded in the map, whose picture was not
             // written to the temporary folder.
             m["tilesets"][0] = {{"firstgid", 1}, {"name", "stones"}, {"image", "stones.png"}, {"imagewidth", 64},
                                 {"imageheight", 32}, {"tilewidth", 32}, {"tileheight", 32}, {"columns", 2},
                                 {"tilecount", 2}};
         },
         {"tileset 'stones'", "'stones.png' is missing", "flat colours"}},
        {"missing image layer picture",
         [](json& m) {
             m["layers"].push_back({{"name", "sky"}, {"type", "imagelayer"}, {"image", "sky.png"}, {"x", 0}, {"y", 0}});
         },
         {"image layer 'sky'", "'sky.png' is missing", "draw nothing"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case, so one edit cannot leak into the next.
        json map = playable();
        c.spoil(map);
        const std::vector<std::string> problems = level::check_level(sim_.runtime(), write(map));
        // Reports and moves on rather than ending the test, so the other cases still run. It also
        // guards the access to the first problem below.
        if (problems.size() != 1u) {
            ADD_FAILURE() << "expected one problem, got " << ::testing::PrintToString(problems);
            continue;
        }
        for (const std::string& part : c.expected) EXPECT_NE(problems[0].find(part), std::string::npos) << problems[0];
        // The line must name the map file too, whatever the fault is.
        EXPECT_NE(problems[0].find("probe.tmj"), std::string::npos) << problems[0];
    }
}

TEST_F(LevelCheckTest, EveryFaultOfAMapIsListed) {
    json map = playable();
    objects(map)[2]["type"] = "Enemy Mele";
    objects(map)[3]["y"] = -50;
    objects(map)[4]["properties"][0]["value"] = 42;
    objects(map)[1]["properties"].push_back(prop("Kils", "int", 3));
    // The player start goes last. Erasing index 0 moves the others down by one, and the edits
    // above would then hit the wrong objects.
    objects(map).erase(0);
    const std::string path = write(map);
    const std::vector<std::string> problems = level::check_level(sim_.runtime(), path);
    const char* expected[] = {"Enemy Mele", "object 4: lies outside", "no object with id 42", "'Kils'",
                              "player start"};
    // The exact count keeps out follow-on complaints. With the enemy misspelt, only the two from
    // the spawn point are left under a known template, yet the quota of 3 must not become a sixth
    // line.
    EXPECT_EQ(problems.size(), std::size(expected)) << ::testing::PrintToString(problems);
    for (const char* part : expected) {
        const bool listed = std::any_of(problems.begin(), problems.end(),
                                        [&](const std::string& p) { return p.find(part) != std::string::npos; });
        EXPECT_TRUE(listed) << part << " in " << ::testing::PrintToString(problems);
    }

    // The command prints them one a line and fails; without problems it passes.
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(app::print_level_check(path, problems, out), 1);
    // The file was just written through the same handle, so it has to go back to the start before
    // it can be read.
    std::rewind(out);
    int lines = 0;
    // Each comparison adds 1 for a newline and 0 otherwise. The character is kept as an int so
    // that the end marker differs from every byte.
    for (int ch = std::fgetc(out); ch != EOF; ch = std::fgetc(out)) lines += ch == '\n';
    std::fclose(out);
    // Five problems and the closing count make six lines.
    EXPECT_EQ(lines, static_cast<int>(std::size(expected)) + 1) << "each problem, then the count";
    std::FILE* quiet = std::tmpfile();
    ASSERT_NE(quiet, nullptr);
    EXPECT_EQ(app::print_level_check(path, {}, quiet), 0);
    std::fclose(quiet);
}

// Faults that refuse the file in play (a broken layer, a bad number, a
// missing tileset or scaffold) are listed beside all the others.
TEST_F(LevelCheckTest, AFaultThatRefusesTheMapHidesNoOthers) {
    json map = playable();
    // Leaves 23 tiles for 24 cells, which is enough to break the layer.
    map["layers"][0]["data"].erase(0);
    objects(map)[2]["type"] = "Enemy Mele";
    objects(map)[3]["x"] = "left";
    // Removes the scaffold, the only map property there was.
    map["properties"] = json::array();
    map["tilesets"].push_back({{"firstgid", 100}, {"source", "nowhere.tsj"}});
    const std::vector<std::string> problems = level::check_level(sim_.runtime(), write(map));
    const char* expected[] = {"layer 'floor'", "did you mean 'Enemy Melee'", "object 4: property 'x'", "'scaffold'",
                              "nowhere.tsj"};
    EXPECT_EQ(problems.size(), std::size(expected)) << ::testing::PrintToString(problems);
    // Looks for each part in any line, so the order in which the checker reports is left open.
    for (const char* part : expected)
        EXPECT_TRUE(std::any_of(problems.begin(), problems.end(),
                                [&](const std::string& p) { return p.find(part) != std::string::npos; }))
            << part << " in " << ::testing::PrintToString(problems);
}

// Objects of no template's class (a note, another game's objects) are left
// out with a warning each; the level stays playable.
TEST_F(LevelCheckTest, ObjectsOfNoTemplateAreSkippedWithAWarningEach) {
    json map = playable();
    objects(map).push_back(obj(7, "", 16, 16));
    objects(map).push_back(obj(8, "Coin", 16, 48));
    // Carries a property as well: on a skipped object it must not be reported as unknown, since
    // the problem list has to stay empty.
    objects(map).push_back(obj(9, "Sticker Knight", 16, 80, json::array({prop("speed", "float", 2)})));
    const std::string path = write(map);
    std::vector<std::string> warnings;
    // Warnings go to a separate list, so the returned problems alone decide whether the map is
    // playable.
    EXPECT_EQ(level::check_level(sim_.runtime(), path, &warnings), std::vector<std::string>{});
    const char* expected[] = {"object 7: skipped, it has no class", "object 8: skipped, no template is named 'Coin'",
                              "object 9: skipped, no template is named 'Sticker Knight'"};
    ASSERT_EQ(warnings.size(), std::size(expected)) << ::testing::PrintToString(warnings);
    // Unlike the problems above, warnings are matched by position and so must follow the order of
    // the objects. The size check before this keeps the index within the expected list.
    for (std::size_t i = 0; i < warnings.size(); ++i) EXPECT_NE(warnings[i].find(expected[i]), std::string::npos) << warnings[i];
    EXPECT_EQ(sim_.runtime().scene().find("Coin 8"), nullptr) << "a skipped object becomes no entity";

    // The command lists them and still calls the map playable.
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    // Returns 0 in spite of three warnings, because only problems make the command fail.
    EXPECT_EQ(app::print_level_check(path, {}, out, warnings), 0);
    std::rewind(out);
    std::string printed;
    for (int ch = std::fgetc(out); ch != EOF; ch = std::fgetc(out)) printed += static_cast<char>(ch);
    std::fclose(out);
    EXPECT_NE(printed.find("warning: " + warnings[1]), std::string::npos) << printed;
    EXPECT_NE(printed.find("playable"), std::string::npos) << printed;
}

// Every shipped level passes the check.
TEST_F(LevelCheckTest, EveryShippedLevelIsPlayable) {
    // Entry 0 of the build list is left out and the next ten are checked. The list is indexed
    // without a bounds check, so it needs at least eleven entries.
    for (int index = 1; index <= 10; ++index) {
        const std::string file = sim_.runtime().project().build_list()[static_cast<std::size_t>(index)].file;
        SCOPED_TRACE(file);
        EXPECT_EQ(level::check_level(sim_.runtime(), std::string(QEL_SOURCE_DATA_DIR) + "/" + file),
                  std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace qel::test
