/*
 * Builds small maps as JSON in memory, breaks or extends them one key at a time, and checks what
 * the map reader makes of them: cells, objects, tile pictures, a scene document, or a LoadError.
 * The usual path is parse, then scene_document, then loading that document into a Sim;
 * place_scaffold and add_tile_grids come last because they act on the scene that the load has
 * built. Map input is in pixels with y down, while results are in world units of one cell with y
 * up. The last two tests leave the small maps and run over the game's own levels.
 */
#include "engine/data/tiled/TiledMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "enemies/Enemy.h"
#include "engine/core/json_node.h"
#include "engine/core/physics/physics.h"
#include "engine/core/scene_loader.h"
#include "engine/presentation/render/Sprite.h"
#include "engine/presentation/render/TileGrid.h"
#include "level/Door.h"
#include "level/Finish.h"
#include "level/GameController.h"
#include "level/SpawnerPoint.h"
#include "level/UI.h"
#include "player/Player.h"
#include "support/TempDir.h"
#include "support/sim.h"

namespace qel::test {
namespace {

using nlohmann::json;
using tiled::TiledMap;

// A 6 x 4 map: a wall ring around 4 x 2 floor cells, and the objects given.
json small_map(const json& objects, bool with_scaffold = true) {
    // Both lists run row by row from the top, so cell (c, r) sits at index r * 6 + c; later tests
    // overwrite single cells by that index.
    json floor = json::array(), walls = json::array();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 6; ++c) {
            // A cell gets a tile in exactly one of the two layers: 9 in walls on the edge, 1 in
            // floor inside, and 0, meaning empty, in the other. With firstgid 1 these are tiles 8
            // and 0 of the tileset. That makes 16 wall cells and 8 floor cells, the counts later
            // tests rely on.
            const bool edge = r == 0 || r == 3 || c == 0 || c == 5;
            floor.push_back(edge ? 0 : 1);
            walls.push_back(edge ? 9 : 0);
        }
    // The scaffold is a property of the map itself. Leaving it out gives a map that still has
    // valid layers but is refused as a scene.
    json props = json::array();
    if (with_scaffold) props.push_back({{"name", "scaffold"}, {"type", "string"}, {"value", "scenes/LevelScaffold.json"}});
    return {{"orientation", "orthogonal"}, {"tilewidth", 32}, {"tileheight", 32}, {"width", 6}, {"height", 4},
            {"infinite", false}, {"properties", props},
            {"tilesets", json::array({{{"firstgid", 1}, {"source", "tileset.tsj"}}})},
            {"layers", json::array({{{"name", "floor"}, {"type", "tilelayer"}, {"data", floor}},
                                    {{"name", "walls"}, {"type", "tilelayer"}, {"data", walls}},
                                    {{"name", "objects"}, {"type", "objectgroup"}, {"objects", objects}}})}};
}

// The position is in pixels from the map's top-left corner. With no width and height the object is
// a point, and with an empty name its entity is called by type and id, such as "Gate 1".
json object(int id, const std::string& type, float x, float y, json props = json::array()) {
    return {{"id", id}, {"name", ""}, {"type", type}, {"x", x}, {"y", y}, {"properties", props}};
}

// The array form of a property, with its type beside its value. The type matters: an "object"
// value is taken as another object's id, not as a number.
json property(const std::string& name, const std::string& type, json value) {
    return {{"name", name}, {"type", type}, {"value", value}};
}

// Tileset sources in the test maps are relative, so this folder is handed to the parser as the
// place to look for them.
std::string levels_folder() { return std::string(QEL_SOURCE_DATA_DIR) + "/levels"; }

// The file name is a label for messages: no such file has to exist, and the refusal tests look for
// this exact text.
TiledMap parse(const json& map) { return TiledMap::parse(map, "levels/Test.tmj", levels_folder()); }

// A map that must be refused, and the parts its message must hold.
struct RefusedMap {
    // Names the case in the test output through SCOPED_TRACE; it takes no part in the check.
    const char* what;
    json map;
    // Each part must occur somewhere in the message, in whatever order, so the wording around the
    // parts can change without breaking the tests.
    std::vector<std::string> expected;
};

// The array is taken by reference so that its length is deduced, and a new case needs no count to
// be kept in step.
template <std::size_t N>
void expect_refused(const RefusedMap (&cases)[N]) {
    for (const RefusedMap& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            // Some faults are thrown while parsing and others while the scene document is made, so
            // both calls stand inside the try. An exception of another type is not caught here and
            // fails the test.
            parse(c.map).scene_document("Probe");
            // This failure does not stop the loop, so one map wrongly accepted does not hide the
            // results of the cases after it.
            ADD_FAILURE() << "accepted";
        } catch (const LoadError& e) {
            const std::string msg = e.what();
            for (const std::string& part : c.expected) EXPECT_NE(msg.find(part), std::string::npos) << msg;
        }
    }
}

TEST(TiledMap, CellsAndObjectsUseWorldUnitsWithYUp) {
    Sim sim;
    // Pixels are divided by 32 and y is counted from the bottom of the four rows: (48, 16) becomes
    // x = 1.5 and y = 4 - 0.5 = 3.5, and (80, 48) gets y = 4 - 1.5 = 2.5.
    TiledMap map = parse(small_map(json::array({object(1, "Gate", 48, 16), object(2, "Gate", 80, 48)})));
    EXPECT_TRUE(map.wall(0, 0));
    EXPECT_FALSE(map.wall(1, 1));
    EXPECT_TRUE(map.floor(1, 1));
    EXPECT_TRUE(map.wall(-1, 2));  // outside the map counts as wall
    // Columns and rows still count from the top-left, so row 0 is the highest in the world: its
    // centre lies at 4 - 0.5 = 3.5.
    const Vec2 c = map.cell_centre(1, 0);
    EXPECT_FLOAT_EQ(c.x, 1.5f);
    EXPECT_FLOAT_EQ(c.y, 3.5f);
    ASSERT_EQ(map.objects().size(), 2u);
    EXPECT_FLOAT_EQ(map.objects()[0].position.x, 1.5f);
    EXPECT_FLOAT_EQ(map.objects()[0].position.y, 3.5f);
    EXPECT_FLOAT_EQ(map.objects()[1].position.y, 2.5f);
    int col = 0, row = 0;
    // The inverse of cell_centre for a point off the centre: 2.2 falls in column 2, and 4 - 1.9 =
    // 2.1 falls in row 2.
    map.cell_of({2.2f, 1.9f}, col, row);
    EXPECT_EQ(col, 2);
    EXPECT_EQ(row, 2);
}

TEST(TiledMap, PropertiesOverrideTemplateFieldsAndObjectReferencesBecomePaths) {
    Sim sim;
    // The objects cover the ways to write a property: a bare field name, a field with its
    // component in front, a reference to an object, the reference 0 that means none, and a scale
    // written as text. The bare "limit" has to find its way to the SpawnerPoint component by
    // itself.
    json objects = json::array({
        object(1, "Gate", 48, 48),
        object(2, "Spawn Point", 80, 48,
               json::array({property("limit", "int", 4), property("SpawnerPoint.emergence", "float", 2.5),
                            property("trigger", "object", 1), property("Enemy", "string", "Enemy Brute")})),
        object(3, "Door", 112, 48, json::array({property("trigger", "object", 0), property("scale", "string", "[1, 2]")})),
        object(4, "Finish", 144, 48, json::array({property("Kills", "int", 9)})),
        {{"id", 5}, {"name", "GameController"}, {"type", "Scaffold"}, {"x", 48}, {"y", 80}},
    });
    json doc = parse(small_map(objects)).scene_document("Probe");
    const json& ents = doc["entities"];
    // Entities are found by name, not by place in the list, because the document holds entities
    // besides these objects, such as the walls.
    json spawn, door;
    for (const json& e : ents) {
        if (e.value("name", "") == "Spawn Point 2") spawn = e;
        if (e.value("name", "") == "Door 3") door = e;
    }
    ASSERT_FALSE(spawn.is_null());
    EXPECT_EQ(spawn["settings"]["SpawnerPoint"]["limit"], 4);
    EXPECT_EQ(spawn["settings"]["SpawnerPoint"]["emergence"], 2.5);
    // The reference to id 1 has become the name of the entity made from that object, which is how
    // the scene document points at things.
    EXPECT_EQ(spawn["settings"]["SpawnerPoint"]["trigger"], "Gate 1");
    // Reference 0 is written out as an explicit null, in contrast to an id that no object has,
    // which is refused.
    EXPECT_TRUE(door["settings"]["Door"]["trigger"].is_null());
    // The scale belongs to the entity as a whole, so it lands beside "settings" rather than in a
    // component, and its text has been read as a JSON array.
    EXPECT_EQ(door["scale"], json::array({1, 2}));
    EXPECT_EQ(doc["include"], json::array({"scenes/LevelScaffold.json"}));
}

TEST(TiledMap, ScaffoldObjectsPlaceTheScaffoldsEntities) {
    Sim sim;
    json objects = json::array({{{"id", 3}, {"name", "GameController"}, {"type", "Scaffold"}, {"x", 80}, {"y", 48}}});
    TiledMap map = parse(small_map(objects));
    // The document includes the scaffold scene, so GameController exists once it is loaded.
    // place_scaffold then moves that entity to the map object's place, and must therefore come
    // after the load.
    sim.runtime().load_scene_document(data_node(map.scene_document("Probe")), "levels/Test.tmj");
    map.place_scaffold(sim.scene());
    Entity& gc = sim.get("GameController");
    EXPECT_FLOAT_EQ(gc.position().x, 2.5f);
    EXPECT_FLOAT_EQ(gc.position().y, 2.5f);
    // The player is not in the scene yet; it appears during the first step, at the place
    // GameController has by then. Placing the scaffold after this step would be too late for it.
    sim.step();
    ASSERT_NE(PlayerShared::instance.get(), nullptr);  // the figure appears there
    EXPECT_NEAR(PlayerShared::instance->entity().position().x, 2.5f, 1e-3f);

    TiledMap wrong = parse(small_map(json::array({{{"id", 4}, {"name", "Nobody"}, {"type", "Scaffold"}, {"x", 80}, {"y", 48}}})));
    Sim other;
    // A wrong scaffold name passes parsing and loading, which is why these calls stand outside the
    // try: the name is first compared with the scene's entities in place_scaffold.
    other.runtime().load_scene_document(data_node(wrong.scene_document("Probe")), "levels/Test.tmj");
    try {
        wrong.place_scaffold(other.scene());
        ADD_FAILURE() << "accepted";
    } catch (const LoadError& e) {
        const std::string msg = e.what();
        EXPECT_NE(msg.find("object 4"), std::string::npos) << msg;
        EXPECT_NE(msg.find("Nobody"), std::string::npos) << msg;
    }
}

// The ring's 16 wall cells must become four boxes: two rows six cells wide, and two side columns
// of the two cells left between them. One box per cell would raise the count to 16.
TEST(TiledMap, WallsMergeIntoFewStaticCollidersTaggedWall) {
    Sim sim;
    TiledMap map = parse(small_map(json::array()));
    json doc = map.scene_document("Probe");
    int walls = 0, sprites = 0;
    for (const json& e : doc["entities"]) {
        const std::string n = e.value("name", "");
        // With a start position of 0, rfind tests whether the name begins with "Wall " and does
        // not search further along it.
        if (n.rfind("Wall ", 0) == 0) {
            ++walls;
            EXPECT_EQ(e["tag"], "Wall");
            EXPECT_EQ(e["layer"], 0);
            // Ends the test unless there is exactly one component, so the next line can index it.
            // It also shows that a wall entity carries its collider and nothing to draw.
            ASSERT_EQ(e["components"].size(), 1u) << e.dump();
            EXPECT_EQ(e["components"][0]["type"], "BoxCollider");
        }
        for (const json& c : e.value("components", json::array())) sprites += c.value("type", "") == "Sprite";
    }
    EXPECT_EQ(walls, 4);  // top row, bottom row, two side columns
    EXPECT_EQ(sprites, 0) << "tiles are drawn by the layers' grids, not a sprite each";
}

// Each floor and wall cell gets a sprite showing its tile of the tileset:
// tile index = gid - 1, in 8 columns of 32 x 32 pixels.
TEST(TiledMap, TileSpritesShowTheirCellOfTheTilesetImage) {
    Sim sim;
    json m = small_map(json::array());
    // Index 6 + 2 is row 1, column 2. Gid 7 is tile 6, which lies in the first row of the image at
    // x = 6 * 32 = 192.
    m["layers"][0]["data"][6 + 2] = 7;   // floor cell (2, 1): wooden planks, index 6
    // Index 18 is row 3, column 0. Gid 10 is tile 9, one past a full row of eight, so its
    // rectangle starts at (32, 32).
    m["layers"][1]["data"][6 * 3] = 10;  // wall cell (0, 3): mossy brick, index 9
    TiledMap map = parse(m);
    EXPECT_EQ(map.tile_rect(7), (TextureRect{192, 0, 32, 32}));
    EXPECT_EQ(map.tile_rect(10), (TextureRect{32, 32, 32, 32}));
    // A rectangle that is whole stands for no cell of the image. Gid 0 is an empty cell, and gid
    // 17 would be tile 16, the first one past the end.
    EXPECT_TRUE(map.tile_rect(0).whole());
    EXPECT_TRUE(map.tile_rect(17).whole()) << "past the tileset's 16 tiles";

    sim.runtime().load_scene_document(data_node(map.scene_document("Probe")), "levels/Test.tmj");
    // The grids are added to the loaded scene by the map, not by the scene document, so without
    // this call the search below would find none.
    map.add_tile_grids(sim.scene());
    // Normalised in the same way as the paths the map gives out, since the comparison further down
    // is one of plain text.
    const std::string image = std::filesystem::path(levels_folder() + "/tileset.png").lexically_normal().string();
    // The tile drawn on a cell, with its layer's place among the grids.
    const std::vector<TileGrid*> grids = sim.scene().find_components<TileGrid>();
    ASSERT_EQ(grids.size(), 2u) << "floor, then walls";
    // Returns the first grid's tile that covers the cell. That is unambiguous in this map because
    // no cell is filled in both layers; the grid's index tells floor (0) from wall (1).
    auto tile_at = [&](int col, int row, int* layer) -> const TileLook* {
        for (std::size_t i = 0; i < grids.size(); ++i)
            if (const TileLook* look = grids[i]->look_at(col, row)) {
                *layer = static_cast<int>(i);
                return look;
            }
        return nullptr;
    };
    // The wall collider whose box holds a cell's centre.
    auto wall_over = [&](int col, int row) -> Entity* {
        // The test is whether the centre lies inside the box, because merged walls span several
        // cells and a box's own position is rarely that of the cell asked about.
        const Vec2 centre = map.cell_centre(col, row);
        for (Entity* e : sim.scene().roots())
            if (const BoxCollider* box = e->get_component<BoxCollider>(); box && e->tag() == "Wall" &&
                                                                          std::abs(centre.x - e->position().x) < box->size.x * 0.5f &&
                                                                          std::abs(centre.y - e->position().y) < box->size.y * 0.5f)
                return e;
        return nullptr;
    };
    int order = 0;
    const TileLook* planks = tile_at(2, 1, &order);
    ASSERT_NE(planks, nullptr);
    // The planks are floor, so a drawn tile alone must not bring a collider with it.
    EXPECT_EQ(wall_over(2, 1), nullptr);
    EXPECT_EQ(planks->texture_rect, (TextureRect{192, 0, 32, 32}));
    EXPECT_EQ(planks->texture.path, image);
    EXPECT_EQ(planks->colour, (Colour{1, 1, 1, 1})) << "the art is not tinted";
    EXPECT_EQ(planks->size, (Vec2{1, 1}));
    EXPECT_EQ(order, 0);
    // Equal sorting orders leave the drawing order to the grids' sequence in the scene, so that
    // sequence has to follow the map's layers.
    EXPECT_EQ(grids[0]->sorting_order, grids[1]->sorting_order) << "the layers' order decides";

    const TileLook* concrete = tile_at(1, 1, &order);
    ASSERT_NE(concrete, nullptr);
    EXPECT_EQ(concrete->texture_rect, (TextureRect{0, 0, 32, 32}));

    const TileLook* moss = tile_at(0, 3, &order);
    ASSERT_NE(moss, nullptr);
    // The changed gid is still in the walls layer and still a wall, so the cell keeps its collider
    // although its picture differs from its neighbours'.
    EXPECT_NE(wall_over(0, 3), nullptr);
    EXPECT_EQ(moss->texture_rect, (TextureRect{32, 32, 32, 32}));
    EXPECT_EQ(moss->texture.path, image);
    EXPECT_EQ(order, 1);
    const TileLook* brick = tile_at(1, 3, &order);
    ASSERT_NE(brick, nullptr);
    // Gid 9 is tile 8, the first of the second image row, hence x = 0 and y = 32.
    EXPECT_EQ(brick->texture_rect, (TextureRect{0, 32, 32, 32}));

    // A look per cell: 8 floor cells and 16 wall cells.
    int floors = 0, walls = 0;
    for (std::size_t i = 0; i < grids.size(); ++i)
        for (int row = 0; row < grids[i]->rows; ++row)
            for (int col = 0; col < grids[i]->columns; ++col)
                if (grids[i]->look_at(col, row)) (i == 1 ? walls : floors) += 1;
    EXPECT_EQ(floors, 8);
    EXPECT_EQ(walls, 16);
}

// Wall tiles draw in their layer's turn, as the editor draws them: a floor
// layer above the walls covers them.
TEST(TiledMap, WallTilesDrawInTheirLayersTurn) {
    Sim sim;
    json m = small_map(json::array());
    // Layers draw in list order, so after the swap the walls come first and the floor lies over
    // them. The objects layer keeps its index 2.
    std::swap(m["layers"][0], m["layers"][1]);
    m["layers"][1]["data"][0] = 7;  // planks over the wall in the top-left corner
    TiledMap map = parse(m);
    // Covering a wall changes what is seen, not what blocks: the cell is a wall as long as one of
    // its layers holds a wall tile there.
    EXPECT_TRUE(map.wall(0, 0)) << "still a wall to play";
    sim.runtime().load_scene_document(data_node(map.scene_document("Probe")), "levels/Test.tmj");
    map.add_tile_grids(sim.scene());
    const std::vector<TileGrid*> grids = sim.scene().find_components<TileGrid>();
    ASSERT_EQ(grids.size(), 2u);
    ASSERT_NE(grids[0]->look_at(0, 0), nullptr);
    ASSERT_NE(grids[1]->look_at(0, 0), nullptr);
    EXPECT_EQ(grids[0]->look_at(0, 0)->texture_rect, (TextureRect{0, 32, 32, 32})) << "the wall, drawn first";
    EXPECT_EQ(grids[1]->look_at(0, 0)->texture_rect, (TextureRect{192, 0, 32, 32})) << "the planks, over it";
    EXPECT_EQ(grids[0]->sorting_order, grids[1]->sorting_order);
}

// A tileset that gives no tile count: a tile id far past it has no picture,
// and its cell position is never worked out (it would not fit an int).
TEST(TiledMap, ATileIdFarPastItsTilesetHasNoPicture) {
    Sim sim;
    json m = small_map(json::array());
    // One column, and a stride of 4096 + 4096 = 8192 pixels from tile to tile, make positions grow
    // as fast as possible with the id.
    m["tilesets"] = json::array({{{"firstgid", 1}, {"image", "tileset.png"}, {"columns", 1}, {"tilewidth", 4096},
                                  {"tileheight", 4096}, {"spacing", 4096}}});
    // Gid 2^27 times the stride 2^13 is about 2^40 pixels, far beyond a 32-bit int. The id stays
    // below the high bits that Tiled uses for flips, so it is read as a plain id.
    m["layers"][0]["data"][7] = 1 << 27;
    TiledMap map = parse(m);
    EXPECT_TRUE(map.tile_rect(1u << 27).whole());
    // Tile 1 of the same tileset still gets a rectangle, which shows that the far id is turned
    // down for its size and not because the tileset is unusable.
    EXPECT_FALSE(map.tile_rect(2).whole());
}

TEST(TiledMap, MalformedMapsAreRefusedNamingFileObjectAndProperty) {
    Sim sim;
    // A near miss of a template's name is refused with a suggestion, while a class that resembles
    // no template is skipped with a warning, as a later test shows.
    json bad_template = small_map(json::array({object(8, "Finsh", 48, 48)}));
    // No object has id 42. The id 0 would be accepted here, since it means no reference.
    json bad_ref = small_map(json::array({object(9, "Door", 48, 48, json::array({property("trigger", "object", 42)}))}));
    json bad_field = small_map(json::array({object(10, "Finish", 48, 48, json::array({property("Kils", "int", 3)}))}));
    // The component named before the dot has to be one that the object's template has; a Finish
    // has no Door, even though Door.trigger is a real field elsewhere.
    json bad_comp = small_map(
        json::array({object(11, "Finish", 48, 48, json::array({property("Door.trigger", "object", 0)}))}));
    json iso = small_map(json::array());
    iso["orientation"] = "isometric";
    json hexagonal = small_map(json::array());
    hexagonal["orientation"] = "hexagonal";
    // Tileset numbers that do not fit what they are read into, found by fuzzing.
    auto inline_tileset = [](json fields) {
        json m = small_map(json::array());
        json set = {{"firstgid", 1}, {"image", "tileset.png"}, {"imagewidth", 256}, {"tilewidth", 32}, {"tileheight", 32}};
        set.update(fields);
        m["tilesets"] = json::array({set});
        return m;
    };
    // The numbers each fail differently: 2e127 fits no int, a spacing of -32 with 32-pixel tiles
    // would leave a stride of 0, and 1 << 30 does fit an int but is too large for a tile.
    const RefusedMap cases[] = {
        {"misspelt template", bad_template, {"levels/Test.tmj", "object 8", "'type'", "'Finsh'", "did you mean 'Finish'"}},
        {"dangling reference", bad_ref, {"levels/Test.tmj", "object 9", "'trigger'", "42"}},
        {"unknown field", bad_field, {"levels/Test.tmj", "object 10", "'Kils'"}},
        {"wrong component", bad_comp, {"levels/Test.tmj", "object 11", "'Door.trigger'"}},
        {"no scaffold", small_map(json::array(), false), {"levels/Test.tmj", "'scaffold'"}},
        {"isometric", iso, {"levels/Test.tmj", "'orientation'"}},
        {"hexagonal", hexagonal, {"levels/Test.tmj", "'orientation'", "hexagonal"}},
        {"tileset columns past int", inline_tileset({{"columns", 2e127}}), {"levels/Test.tmj", "'columns'"}},
        {"tileset negative spacing", inline_tileset({{"spacing", -32}}), {"levels/Test.tmj", "spacing"}},
        {"tileset huge tiles", inline_tileset({{"tilewidth", 1 << 30}}), {"levels/Test.tmj", "'tilewidth'"}},
    };
    expect_refused(cases);
}

// Objects the game has no template for (no class, a note, another game's
// class) stay out of the scene, with one warning each; the rest builds.
TEST(TiledMap, ObjectsOfNoTemplateAreLeftOutWithAWarningEach) {
    Sim sim;
    // The third object is a good one between no others of its kind: it must still be built
    // although the two before it are skipped.
    const TiledMap map = parse(small_map(json::array({object(7, "", 48, 48), object(8, "Palm Tree", 48, 48),
                                                       object(9, "Finish", 80, 48)})));
    const std::vector<std::string> warnings = map.object_warnings();
    ASSERT_EQ(warnings.size(), 2u) << ::testing::PrintToString(warnings);
    EXPECT_NE(warnings[0].find("levels/Test.tmj: object 7: skipped, it has no class"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find("object 8: skipped, no template is named 'Palm Tree'"), std::string::npos) << warnings[1];
    // Skipped objects count as warnings and not as faults, so they do not stop the map from
    // becoming a scene.
    EXPECT_TRUE(map.object_faults().empty()) << ::testing::PrintToString(map.object_faults());
    std::vector<std::string> templates;
    const json document = map.scene_document("Probe");
    // Wall entities carry no "template" key, so the list holds just the entities made from map
    // objects.
    for (const json& e : document["entities"])
        if (e.contains("template")) templates.push_back(e["template"]);
    EXPECT_EQ(templates, std::vector<std::string>{"Finish"});
}

// A drawn object plays at the size it is drawn, relative to its template's own
// size, and turns about the corner the editor turns it about.
TEST(TiledMap, DrawnObjectsPlayAtTheirDrawnSizeTurnedAboutTheirOrigin) {
    Sim sim;
    // Sizes are in pixels like the position, and the turn is in degrees clockwise, as Tiled writes
    // it.
    auto drawn = [](int id, const std::string& type, float x, float y, float w, float h, float turn = 0.0f) {
        json o = object(id, type, x, y);
        o["width"] = w;
        o["height"] = h;
        o["rotation"] = turn;
        return o;
    };
    json classed = object(9, "Gate", 48, 80, json::array({property("scale", "class", {{"x", 1}, {"y", 4}})}));
    classed["propertytype"] = "Vector";
    // An object with a gid has its origin at the bottom-left, not the top-left. At (32, 64) and 32
    // pixels tall it covers y from 32 to 64, so its centre is (48, 48), or (1.5, 2.5) in the
    // world.
    json tile_object = drawn(7, "Gate", 32, 64, 32, 32);
    tile_object["gid"] = 1;
    // Drawn two cells tall but also given a scale of its own. The property decides the scale,
    // while the centre still comes from the drawn rectangle: (176, 64) in pixels, or (5.5, 2).
    json both = drawn(8, "Gate", 160, 32, 32, 64);
    both["properties"] = json::array({property("scale", "string", "[1, 5]")});
    struct Case {
        const char* what;
        json object;
        std::string entity;
        json scale;  // null: none set
        Vec2 centre;
    };
    // Scale is the drawn size over the template's own: 96 pixels are 3 cells of a one-cell Gate,
    // but 64 pixels are exactly a two-cell Finish, hence 1. The turned gate shows the pivot: its
    // centre lies (16, 48) from the corner, a quarter turn clockwise makes that (-48, 16), and
    // (128, 32) moves to (80, 48), which is (2.5, 2.5) in the world.
    const Case cases[] = {
        {"a gate drawn three cells tall", drawn(1, "Gate", 32, 0, 32, 96), "Gate 1", {1, 3}, {1.5f, 2.5f}},
        {"a door two cells tall (its parts are one cell)", drawn(2, "Door", 64, 32, 32, 64), "Door 2", {1, 2}, {2.5f, 2.0f}},
        {"a finish drawn at its own size of two cells", drawn(3, "Finish", 96, 32, 64, 64), "Finish 3", {1, 1}, {4.0f, 2.0f}},
        {"a gate turned a quarter clockwise about its top-left", drawn(4, "Gate", 128, 32, 32, 96, 90), "Gate 4",
         {1, 3}, {2.5f, 2.5f}},
        {"a point keeps its template's size", object(5, "Gate", 48, 48), "Gate 5", nullptr, {1.5f, 2.5f}},
        {"a tile object hangs from its bottom-left", tile_object, "Gate 7", {1, 1}, {1.5f, 2.5f}},
        {"a 'scale' wins over the drawn size", both, "Gate 8", "[1, 5]", {5.5f, 2.0f}},
        {"a scale given as a class of x and y", classed, "Gate 9", {1, 4}, {1.5f, 1.5f}},
    };
    // The objects share one map, so their ids must differ; the ids also form the entity names by
    // which each case finds its result.
    json objects = json::array();
    for (const Case& c : cases) objects.push_back(c.object);
    const TiledMap map = parse(small_map(objects));
    const json document = map.scene_document("Probe");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json found;
        for (const json& e : document["entities"])
            if (e.value("name", "") == c.entity) found = e;
        ASSERT_FALSE(found.is_null());
        // The expected scale takes three forms: null means the key must be absent so the
        // template's size stands, text is parsed to JSON first, and an array is compared as it is.
        if (c.scale.is_null())
            EXPECT_FALSE(found.contains("scale")) << found.dump();
        else if (c.scale.is_string())
            EXPECT_EQ(found["scale"], json::parse(c.scale.get<std::string>())) << found.dump();
        else
            EXPECT_EQ(found["scale"], c.scale) << found.dump();
        // Compared with a tolerance because turning an object goes through floating-point
        // arithmetic.
        EXPECT_NEAR(found["position"][0].get<float>(), c.centre.x, 1e-4f) << found.dump();
        EXPECT_NEAR(found["position"][1].get<float>(), c.centre.y, 1e-4f) << found.dump();
    }
    // Just the object with both a drawn size and a "scale" is warned about. A scale on a point, as
    // in object 9, conflicts with nothing.
    const std::vector<std::string> warnings = map.object_warnings();
    ASSERT_EQ(warnings.size(), 1u) << ::testing::PrintToString(warnings);
    EXPECT_NE(warnings[0].find("object 8: property 'scale'"), std::string::npos) << warnings[0];
}

// Old editors wrote objects without ids: they get the next free ids.
TEST(TiledMap, ObjectsWithoutIdsGetFreeOnes) {
    Sim sim;
    json no_id = object(0, "Gate", 48, 48);
    no_id.erase("id");
    // An object without an id stands on each side of one with id 4, so ids must be handed out
    // after the given ones are known, or a later object could collide.
    const TiledMap map = parse(small_map(json::array({no_id, object(4, "Gate", 80, 48), no_id})));
    std::vector<int> ids;
    for (const auto& o : map.objects()) ids.push_back(o.id);
    // New ids continue from the highest one in use: 5 and 6, not the unused 1 to 3. The given 4 is
    // kept, since references may point at it.
    EXPECT_EQ(ids, (std::vector<int>{5, 4, 6}));
    EXPECT_TRUE(map.object_faults().empty()) << ::testing::PrintToString(map.object_faults());
}

// Files written before the editor's 1.2 key properties by name and tiles by
// id, with the types beside them; such a map reads as its newer form does.
TEST(TiledMap, FilesOfOldEditorsReadAsNewerOnes) {
    Sim sim;
    json map = small_map(json::array());
    // A braced list of pairs that start with text becomes a JSON object, so this is the form keyed
    // by name, unlike the array that small_map writes.
    map["properties"] = {{"scaffold", "scenes/LevelScaffold.json"}};
    // The keys "8" and "3" are tile ids within the tileset, not gids: tile 8 is the ring's gid 9.
    // The tileset is written inline so that its wall flag comes from the old-style table and not
    // from tileset.tsj.
    map["tilesets"] = json::array({{{"firstgid", 1}, {"name", "old"}, {"image", "tileset.png"}, {"imagewidth", 256},
                                    {"imageheight", 64}, {"tilewidth", 32}, {"tileheight", 32}, {"tilecount", 16},
                                    {"tileproperties", {{"8", {{"wall", true}, {"kind", "wall"}}}}},
                                    {"tilepropertytypes", {{"8", {{"wall", "bool"}, {"kind", "string"}}}}},
                                    {"tiles", {{"3", {{"type", "crate"}}}}}}});
    json finish = object(1, "Finish", 48, 48);
    finish["properties"] = {{"Kills", 3}};
    finish["propertytypes"] = {{"Kills", "int"}};
    map["layers"][2]["objects"] = json::array({finish});
    const TiledMap m = parse(map);
    EXPECT_TRUE(m.wall(0, 0)) << "tile 8 of the ring is a wall by its old-style property";
    EXPECT_FALSE(m.wall(1, 1));
    // tile_info takes the gid, so 9 asks for tile 8. The pointer is checked first because the next
    // line reads through it.
    ASSERT_NE(m.tile_info(9), nullptr);
    EXPECT_EQ(m.tile_info(9)->kind, "wall");
    const json document = m.scene_document("Probe");
    bool found = false;
    for (const json& e : document["entities"])
        if (e.value("template", "") == "Finish") {
            found = true;
            EXPECT_EQ(e["settings"]["Finish"]["Kills"], 3) << e.dump();
        }
    EXPECT_TRUE(found);

    // Tile ids arrive as text keys in this form, so each has to be turned into a number; one that
    // is no number is refused by parse itself, before a scene is asked for.
    map["tilesets"][0]["tileproperties"] = {{"eight", {{"wall", true}}}};
    try {
        parse(map);
        ADD_FAILURE() << "a tile key that is no id was accepted";
    } catch (const LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("'eight'"), std::string::npos) << e.what();
    }
}

// An image named without its size (older files) is measured from its own
// header, as the editor does: else no tile finds its cell and all are flat colours.
TEST(TiledMap, TilesetImagesWithoutASizeReadThePicturesOwn) {
    Sim sim;
    json map = small_map(json::array());
    // Neither tileset gives a picture size: the first is one image cut into tiles, the second
    // gives a tile its own image. Starting the second at 20 keeps it clear of the 16 tiles of the
    // first.
    map["tilesets"] = json::array({{{"firstgid", 1}, {"image", "tileset.png"}, {"tilewidth", 32}, {"tileheight", 32}},
                                   {{"firstgid", 20}, {"tilewidth", 32}, {"tileheight", 32},
                                    {"tiles", json::array({{{"id", 0}, {"image", "tileset.png"}}})}}});
    const TiledMap m = parse(map);
    // The width of 256 gives 256 / 32 = 8 columns, so tile 9 is in column 1 of row 1. Without the
    // measured width there would be no column count to divide by.
    EXPECT_EQ(m.tile_rect(10), (TextureRect{32, 32, 32, 32})) << "tileset.png is 256 x 64: eight columns";
    ASSERT_EQ(m.tilesets().size(), 2u);
    // Images are keyed by the tile's id within its tileset, 0 here and not gid 20. The check comes
    // first because at() throws on a missing key.
    ASSERT_EQ(m.tilesets()[1].images.count(0), 1u);
    EXPECT_EQ(m.tilesets()[1].images.at(0).width, 256);
    EXPECT_EQ(m.tilesets()[1].images.at(0).height, 64);
}

// A map inspected with its faults listed still refuses to become a scene, by
// name, rather than reading the scaffold it lacks (found by fuzzing).
TEST(TiledMap, AnInspectedMapWithoutAScaffoldIsRefusedAsAScene) {
    Sim sim;
    TempDir dir;
    json map = small_map(json::array(), false);
    // The map file goes to a temporary folder with no tileset beside it, so the source has to name
    // the levels folder. Otherwise a missing tileset would add a second fault.
    map["tilesets"][0]["source"] = levels_folder() + "/tileset.tsj";
    const std::string path = dir.file("no_scaffold.tmj");
    write_bytes(path, map.dump());
    std::vector<std::string> faults;
    // Unlike parse, inspect puts what it finds into the list and still returns a map. Exactly one
    // entry shows that nothing else is wrong with this one.
    const TiledMap inspected = TiledMap::inspect(path, faults);
    ASSERT_EQ(faults.size(), 1u) << ::testing::PrintToString(faults);
    EXPECT_NE(faults[0].find("'scaffold'"), std::string::npos) << faults[0];
    try {
        // The returned map can be looked at but not played: scene_document checks for the scaffold
        // again instead of relying on the caller to have read the faults.
        inspected.scene_document("Probe");
        ADD_FAILURE() << "a map without a scaffold became a scene";
    } catch (const LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("'scaffold'"), std::string::npos) << e.what();
    }
}

// A value of the wrong type or out of range in a map names the file, the layer
// or object, the index or key, and what was expected.
TEST(TiledMap, BadValuesAreRefusedNamingFileLayerAndIndex) {
    Sim sim;
    // Index 7 is row 1, column 1, an inner cell of the walls layer, which is why the messages must
    // say "data[7]" and "layer 'walls'".
    auto with_cell = [](json value) {
        json m = small_map(json::array());
        m["layers"][1]["data"][7] = std::move(value);
        return m;
    };
    // Sets or replaces one key of a good object. When that key is the id itself, the message
    // cannot name the object by number, so that case expects the layer and the key instead.
    auto with_object_key = [](const char* key, json value) {
        json o = object(5, "Gate", 48, 48);
        o[key] = std::move(value);
        return small_map(json::array({o}));
    };
    json text_width = small_map(json::array());
    text_width["width"] = "6";
    // The product, 10^10 cells, does not fit a 32-bit int, so the size has to be refused before it
    // is multiplied or used to reserve memory.
    json huge = small_map(json::array());
    huge["width"] = 100000;
    huge["height"] = 100000;
    json no_data = small_map(json::array());
    no_data["layers"][0].erase("data");
    json no_objects = small_map(json::array());
    no_objects["layers"][2].erase("objects");
    json bad_layer = small_map(json::array());
    bad_layer["layers"][0] = 3;
    json text_gid = small_map(json::array());
    text_gid["tilesets"][0]["firstgid"] = "1";
    // The property claims to be a bool but holds text. Tile 8 is the ring's wall tile, and a value
    // such as "yes" must not be quietly read as true or false.
    json wall_text = small_map(json::array());
    wall_text["tilesets"] = json::array(
        {{{"firstgid", 1}, {"tilecount", 16}, {"columns", 4},
          {"tiles", json::array({{{"id", 8}, {"properties", json::array({property("wall", "bool", "yes")})}}})}}});
    json point_number = object(5, "Gate", 48, 48);
    point_number["width"] = 32;
    point_number["height"] = 32;
    point_number["point"] = 1;
    // The type beside the value says int, so the text "3" is refused rather than converted,
    // although it looks like a number.
    json typed_prop = small_map(json::array({object(6, "Finish", 48, 48, json::array({property("Kills", "int", "3")}))}));
    json bad_clear = small_map(json::array());
    bad_clear["tilesets"] = json::array({{{"firstgid", 1}, {"tilecount", 16}, {"columns", 4}, {"transparentcolor", "pink"}}});
    json bad_frame = small_map(json::array());
    bad_frame["tilesets"] = json::array(
        {{{"firstgid", 1}, {"tilecount", 16}, {"columns", 4},
          {"tiles", json::array({{{"id", 2}, {"animation", json::array({{{"tileid", "1"}, {"duration", 100}}})}}})}}});
    const std::string f = "levels/Test.tmj";
    // Several cases sit right at a limit. 4294967296 is 2^32, one more than an unsigned 32-bit id
    // can hold. As for x, 1e308 is a valid double but overflows a float, while 1e12 fits a float
    // and is refused for lying outside the world, so the two expect different messages.
    const RefusedMap cases[] = {
        {"null tile", with_cell(nullptr), {f, "layer 'walls'", "data[7]", "tile id", "null"}},
        {"object tile", with_cell(json::object()), {f, "layer 'walls'", "data[7]", "tile id"}},
        {"text tile", with_cell("9"), {f, "layer 'walls'", "data[7]", "tile id"}},
        {"negative tile", with_cell(-1), {f, "layer 'walls'", "data[7]", "tile id", "-1"}},
        {"fractional tile", with_cell(1.5), {f, "layer 'walls'", "data[7]", "tile id"}},
        {"tile beyond 32 bits", with_cell(4294967296LL), {f, "layer 'walls'", "data[7]", "tile id"}},
        {"text x", with_object_key("x", "48"), {f, "layer 'objects'", "object 5", "'x'", "a number"}},
        {"x beyond float range", with_object_key("x", 1e308), {f, "object 5", "'x'"}},
        {"x beyond the world", with_object_key("x", 1.0e12), {f, "object 5", "'x'", "world"}},
        {"text rotation", with_object_key("rotation", "90"), {f, "object 5", "'rotation'", "a number"}},
        {"number name", with_object_key("name", 4), {f, "object 5", "'name'", "a text"}},
        {"text id", with_object_key("id", "5"), {f, "layer 'objects'", "'id'"}},
        {"text width", text_width, {f, "map", "'width'", "a whole number"}},
        {"huge map", huge, {f, "map", "'width'"}},
        {"layer without data", no_data, {f, "layer 'floor'", "'data'"}},
        {"layer without objects", no_objects, {f, "layer 'objects'", "'objects'"}},
        {"layer not an object", bad_layer, {f, "layers[0]", "an object"}},
        {"text firstgid", text_gid, {f, "tilesets[0]", "'firstgid'"}},
        {"text wall flag", wall_text, {f, "tile 8", "'wall'", "true or false"}},
        {"text for an int property", typed_prop, {f, "object 6", "'Kills'", "int"}},
        {"number point flag", small_map(json::array({point_number})), {f, "object 5", "'point'", "true or false"}},
        {"text gid of a tile object", with_object_key("gid", "3"), {f, "object 5", "'gid'", "tile id"}},
        {"negative gid of a tile object", with_object_key("gid", -3), {f, "object 5", "'gid'", "tile id"}},
        {"transparent colour not a colour", bad_clear, {f, "tilesets[0]", "'transparentcolor'", "pink"}},
        {"animation frame of a text tile id", bad_frame, {f, "tile 2", "animation[0]", "'tileid'"}},
    };
    expect_refused(cases);
}

// Every level of the build list: loads, holds what a level needs, and its
// kill quota can be met by its placed enemies and its spawn points.
TEST(LevelMaps, EveryLevelLoadsAndItsQuotaIsReachable) {
    // Entry 0 of the build list is left out. Each level gets a Sim of its own, so nothing spawned
    // or changed in one level carries over to the next.
    for (int index = 1; index <= 10; ++index) {
        Sim sim;
        const std::string name = sim.runtime().project().build_list()[static_cast<std::size_t>(index)].name;
        SCOPED_TRACE(name);
        try {
            sim.runtime().load_scene_now(index);
        } catch (const std::exception& e) {
            // A level that fails to load is reported and passed over, so one run shows the state
            // of the other levels too.
            ADD_FAILURE() << e.what();
            continue;
        }
        EXPECT_EQ(sim.scene().find_components<GameController>().size(), 1u);
        EXPECT_EQ(sim.scene().find_components<UI>().size(), 1u);
        auto finishes = sim.scene().find_components<Finish>();
        // This check ends the whole test when it fails, since the lines below read finishes[0].
        ASSERT_EQ(finishes.size(), 1u);
        // Counted before the simulation is stepped, so enemies that come from spawn points are not
        // counted twice, once here and once through their limit.
        int placed = static_cast<int>(sim.scene().find_components<Enemy>().size());
        int spawnable = 0;
        for (SpawnerPoint* s : sim.scene().find_components<SpawnerPoint>()) {
            EXPECT_TRUE(static_cast<bool>(s->Enemy));
            spawnable += s->limit;
        }
        EXPECT_GT(finishes[0]->Kills, 0);
        // With 3 enemies placed and spawn limits of 4 and 5, for example, a quota of up to 12 can
        // be met; one more and the level could not be finished.
        EXPECT_GE(placed + spawnable, finishes[0]->Kills) << placed << " placed, " << spawnable << " to spawn";
        for (Door* d : sim.scene().find_components<Door>()) EXPECT_NE(d->trigger.get(), nullptr);
        // One solid wall is enough here: the tag, layer 0 and the collider are what the merged
        // walls of a map carry.
        bool wall = false;
        for (Entity* e : sim.scene().all_entities())
            if (e->tag() == "Wall" && e->layer() == 0 && e->get_component<BoxCollider>()) wall = true;
        EXPECT_TRUE(wall);
        // The player is created while the simulation runs, not by the load, so the level has to be
        // stepped before looking for it.
        sim.step(30);
        EXPECT_NE(PlayerShared::instance.get(), nullptr);
    }
}

// Every object of every level stands on a floor cell, inside the map.
TEST(LevelMaps, EveryObjectStandsOnFloor) {
    // One Sim serves the whole loop because it merely supplies the build list; the maps are read
    // from their files and no scene is built.
    Sim sim;
    for (int index = 1; index <= 10; ++index) {
        const std::string file = sim.runtime().project().build_list()[static_cast<std::size_t>(index)].file;
        SCOPED_TRACE(file);
        TiledMap map = TiledMap::load(file);
        for (const tiled::MapObject& o : map.objects()) {
            int c = 0, r = 0;
            // The position is already in world units with y up, so it is turned back into a column
            // and row before the cell is looked up.
            map.cell_of(o.position, c, r);
            // Both questions are needed because a cell can hold a floor tile in one layer and a
            // wall tile in another, and an object there would be stuck inside the wall.
            EXPECT_TRUE(map.floor(c, r) && !map.wall(c, r)) << o.type << " " << o.id << " at cell " << c << "," << r;
        }
    }
}

}  // namespace
}  // namespace qel::test
