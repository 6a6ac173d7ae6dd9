// Walls from the tiles' collision shapes, as the tileset editor draws them.
#include "engine/data/tiled/TileShapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/physics/physics.h"
#include "engine/core/scene_loader.h"
#include "engine/data/tiled/TiledMap.h"
#include "level/LevelCheck.h"
#include "support/TempDir.h"
#include "support/sim.h"

namespace qel::test {
namespace {

using nlohmann::json;
using tiled::TiledMap;

// A shape as the editor stores it: pixels from the tile's top-left corner, with y pointing down.
// With no "ellipse", "polygon", "polyline" or "point" member it is read as a rectangle, so the
// other builders start from this one and add the member that changes its kind.
json rect(int id, float x, float y, float w, float h, float rotation = 0.0f) {
    return {{"id", id}, {"name", ""}, {"x", x}, {"y", y}, {"width", w}, {"height", h}, {"rotation", rotation}};
}

// The position is the top-left corner of the ellipse's bounding box, not its centre: 8, 8 with
// size 16, 16 has its centre at 16, 16.
json ellipse(int id, float x, float y, float w, float h) {
    json e = rect(id, x, y, w, h);
    e["ellipse"] = true;
    return e;
}

// The points are offsets from x, y, and the width and height stay 0 because the points alone give
// the extent.
json polygon(int id, float x, float y, const std::vector<Vec2>& points) {
    json p = rect(id, x, y, 0, 0);
    p["polygon"] = json::array();
    for (Vec2 v : points) p["polygon"].push_back({{"x", v.x}, {"y", v.y}});
    return p;
}

// A tile of the tileset (gid = id + 1) whose collision is the given shapes.
json tile(int id, const json& shapes) {
    return {{"id", id}, {"objectgroup", {{"type", "objectgroup"}, {"name", ""}, {"objects", shapes}}}};
}

// A map of 32 pixel cells with one tile layer of the given gids (with their
// flip flags), and an embedded tileset of the given tiles and no image.
json shape_map(int width, int height, const json& tiles, const std::vector<std::uint32_t>& cells) {
    // Cells run row by row from the top row of the map, so the list needs width times height
    // entries and column c of row r is at r * width + c. Flip flags are combined into the gid, so
    // the values stay unsigned here.
    json data = json::array();
    for (std::uint32_t gid : cells) data.push_back(gid);
    return {{"orientation", "orthogonal"},
            {"tilewidth", 32},
            {"tileheight", 32},
            {"width", width},
            {"height", height},
            {"infinite", false},
            {"properties",
             json::array({{{"name", "scaffold"}, {"type", "string"}, {"value", "scenes/LevelScaffold.json"}}})},
            {"tilesets", json::array({{{"firstgid", 1},
                                       {"name", "shapes"},
                                       {"tilewidth", 32},
                                       {"tileheight", 32},
                                       {"tilecount", 8},
                                       {"columns", 4},
                                       {"tiles", tiles}}})},
            {"layers", json::array({{{"name", "walls"}, {"type", "tilelayer"}, {"data", data}}})}};
}

// The second argument is the name that warnings begin with; the map itself comes from the JSON
// value, not from a file of that name.
TiledMap parse(const json& map) {
    return TiledMap::parse(map, "levels/Shapes.tmj", std::string(QEL_SOURCE_DATA_DIR) + "/levels");
}

// An empty scene holding the map's shape walls.
void load_walls(Sim& sim, const TiledMap& map, const std::string& entities = "") {
    // The entities text goes inside the array as it is, so several need commas between them. The
    // scene has to be loaded first, since the walls are added to the current scene.
    sim.load_json(R"({"name": "Probe", "entities": [)" + entities + "]}");
    map.add_shape_walls(sim.scene());
}

// World units with y pointing up, one unit to a 32 pixel cell; x0, y0 is the lower-left corner.
struct Box {
    float x0, y0, x1, y1;
};

// The world box around every polygon wall.
Box polygon_bounds(Sim& sim) {
    // Starts inside out, so the first point sets all four sides. With no polygon colliders it
    // stays that way and fails the comparisons that follow.
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (PolygonCollider* p : sim.scene().find_components<PolygonCollider>())
        for (Vec2 v : p->points) {
            // Collider points are relative to their entity, so its position is added. Rotation and
            // scale are not applied, which is enough only for walls that use neither.
            const Vec3 at = p->entity().position();
            b = {std::min(b.x0, at.x + v.x), std::min(b.y0, at.y + v.y), std::max(b.x1, at.x + v.x),
                 std::max(b.y1, at.y + v.y)};
        }
    return b;
}

// Signed area by the shoelace sum, with the last corner joined back to the first. It is positive
// for a counter-clockwise ring when y points up: the unit square (0,0), (1,0), (1,1), (0,1) gives
// 2 * 0.5 = 1, and the same corners in reverse give -1.
float area(const std::vector<Vec2>& ring) {
    float twice = 0.0f;
    for (std::size_t i = 0; i < ring.size(); ++i)
        twice += ring[i].x * ring[(i + 1) % ring.size()].y - ring[(i + 1) % ring.size()].x * ring[i].y;
    return twice * 0.5f;
}

TEST(TileShapes, AHalfCellRectangleStopsABodyAtTheHalf) {
    Sim sim;
    // The right half of the cell at column 2 of a 5 x 1 map.
    const TiledMap map =
        parse(shape_map(5, 1, json::array({tile(0, json::array({rect(1, 16, 0, 16, 32)}))}), {0, 0, 1, 0, 0}));
    EXPECT_FALSE(map.wall(2, 0)) << "a part of a cell is no whole wall cell";
    load_walls(sim, map, R"({"name": "Ball", "position": [0.5, 0.5, 0], "components": [
        {"type": "Body", "linear_damping": 0}, {"type": "CircleCollider", "radius": 0.25}]})");
    Entity& ball = sim.get("Ball");
    ball.body()->set_velocity({3.0f, 0.0f});
    sim.step(90);
    // The wall's left side is at 2 + 16 / 32 = 2.5 and the ball's radius is 0.25, so its centre
    // stops at 2.25. A wall over the whole cell would stop it at 1.75.
    EXPECT_NEAR(ball.position().x, 2.25f, 0.03f) << "the half starts at x = 2.5";
    const std::vector<Entity*> walls = sim.scene().find_all_with_tag("Wall");
    ASSERT_EQ(walls.size(), 1u);
    EXPECT_EQ(walls[0]->layer(), 0);
}

// A shape in the tile's top-left (half its width, a quarter of its height)
// under each of the editor's eight orientations of a cell.
TEST(TileShapes, EachOrientationOfACellTurnsItsShape) {
    struct Case {
        const char* what;
        std::uint32_t flags;
        Box expected;  // world units; the cell spans 0 to 1
    };
    // The shape is 16 x 8 px, so 0.5 x 0.25 units, at the top of a cell whose y points up: y runs
    // from 0.75 to 1. The diagonal flip swaps x and y about the top-left corner and comes before
    // the other flips. With kFlipX it first gives x 0 to 0.25 and y 0.5 to 1, then mirrors x to
    // 0.75 to 1. Mirroring first would put the shape at the lower left instead.
    const Case cases[] = {
        {"as drawn", 0, {0, 0.75f, 0.5f, 1}},
        {"flipped horizontally", tiled::kFlipX, {0.5f, 0.75f, 1, 1}},
        {"flipped vertically", tiled::kFlipY, {0, 0, 0.5f, 0.25f}},
        {"turned 180 degrees", tiled::kFlipX | tiled::kFlipY, {0.5f, 0, 1, 0.25f}},
        {"flipped on its diagonal", tiled::kFlipDiagonal, {0, 0.5f, 0.25f, 1}},
        {"turned 90 degrees clockwise", tiled::kFlipDiagonal | tiled::kFlipX, {0.75f, 0.5f, 1, 1}},
        {"turned 90 degrees anticlockwise", tiled::kFlipDiagonal | tiled::kFlipY, {0, 0, 0.25f, 0.5f}},
        {"diagonal and both flips", tiled::kFlipDiagonal | tiled::kFlipX | tiled::kFlipY, {0.75f, 0, 1, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sim sim;
        load_walls(sim,
                   parse(shape_map(1, 1, json::array({tile(0, json::array({rect(1, 0, 0, 16, 8)}))}), {1 | c.flags})));
        // One collider is required first, since the bounds below would also match a shape split
        // into several.
        ASSERT_EQ(sim.scene().find_components<PolygonCollider>().size(), 1u);
        const Box b = polygon_bounds(sim);
        EXPECT_NEAR(b.x0, c.expected.x0, 1e-4f);
        EXPECT_NEAR(b.y0, c.expected.y0, 1e-4f);
        EXPECT_NEAR(b.x1, c.expected.x1, 1e-4f);
        EXPECT_NEAR(b.y1, c.expected.y1, 1e-4f);
    }
}

// Whole wall cells, by the `wall` flag or by a collision rectangle over all
// of the cell, merge: a 3 x 3 block is one box, not nine.
TEST(TileShapes, ABlockOfWholeWallCellsIsOneCollider) {
    // This tile is a wall by its property alone and has no collision shape; the next is a wall by
    // its shape alone. Both must give the same result.
    const json flagged = {{"id", 0},
                          {"properties", json::array({{{"name", "wall"}, {"type", "bool"}, {"value", true}}})}};
    const json covered = tile(0, json::array({rect(1, 0, 0, 32, 32)}));
    for (const json& t : {flagged, covered}) {
        SCOPED_TRACE(t.dump());
        // A 5 x 5 map with rows and columns 1 to 3 filled, which leaves an empty border of one
        // cell around the block.
        std::vector<std::uint32_t> cells(25, 0);
        for (int r = 1; r < 4; ++r)
            for (int c = 1; c < 4; ++c) cells[static_cast<std::size_t>(r) * 5 + c] = 1;
        Sim sim;
        const TiledMap map = parse(shape_map(5, 5, json::array({t}), cells));
        EXPECT_EQ(map.wall_colliders(), 1u);
        const json doc = map.scene_document("Probe");
        // Whole wall cells are looked for in the scene document, as entities whose name starts
        // with "Wall ". The block covers 1 to 4 on both axes, so the box has size 3 and its centre
        // at 2.5.
        int boxes = 0;
        for (const json& e : doc["entities"])
            if (e.value("name", "").rfind("Wall ", 0) == 0) {
                ++boxes;
                EXPECT_EQ(e["components"][0]["size"], json::array({3.0, 3.0}));
                EXPECT_EQ(e["position"], json::array({2.5, 2.5, 0.0}));
            }
        EXPECT_EQ(boxes, 1);
    }
}

// Rectangles of neighbouring cells that share a whole side are one box: a
// body sliding along them meets no seam.
TEST(TileShapes, RectanglesOfNeighbouringCellsJoin) {
    Sim sim;
    // Tile 1: the lower half of its cell, along the bottom row; tile 2: the
    // right half, down the last column above it.
    const json tiles =
        json::array({tile(0, json::array({rect(1, 0, 16, 32, 16)})), tile(1, json::array({rect(1, 16, 0, 16, 32)}))});
    // The first row listed is the top one: tile 2 fills the last column of the upper two rows and
    // tile 1 the whole bottom row. The column ends at y = 1 and the row's top is at y = 0.5, so
    // the two don't touch and can't become one shape.
    const TiledMap map = parse(shape_map(4, 3, tiles, {0, 0, 0, 2, 0, 0, 0, 2, 1, 1, 1, 1}));
    load_walls(sim, map);
    std::vector<Box> boxes;
    for (PolygonCollider* p : sim.scene().find_components<PolygonCollider>()) {
        const Vec3 at = p->entity().position();
        // Bounds are taken for each collider on its own here, because polygon_bounds() would merge
        // the row and the column into one box.
        Box b{1e9f, 1e9f, -1e9f, -1e9f};
        for (Vec2 v : p->points)
            b = {std::min(b.x0, at.x + v.x), std::min(b.y0, at.y + v.y), std::max(b.x1, at.x + v.x),
                 std::max(b.y1, at.y + v.y)};
        boxes.push_back(b);
    }
    ASSERT_EQ(boxes.size(), 2u) << "a row and a column";
    // The widest comes first, so the row (4 units) is boxes[0] and the column (0.5 units) is
    // boxes[1], whatever order the scene returns them in.
    std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.x1 - a.x0 > b.x1 - b.x0; });
    EXPECT_NEAR(boxes[0].x0, 0.0f, 1e-5f);
    EXPECT_NEAR(boxes[0].x1, 4.0f, 1e-5f);
    EXPECT_NEAR(boxes[0].y0, 0.0f, 1e-5f);
    EXPECT_NEAR(boxes[0].y1, 0.5f, 1e-5f);
    EXPECT_NEAR(boxes[1].x0, 3.5f, 1e-5f);
    EXPECT_NEAR(boxes[1].y0, 1.0f, 1e-5f);
    EXPECT_NEAR(boxes[1].y1, 3.0f, 1e-5f);
}

TEST(TileShapes, APolygonShapeBlocksWhereItIsDrawn) {
    Sim sim;
    // The cell's upper-left triangle: the wall lies above the line y = x.
    const TiledMap map = parse(
        shape_map(1, 1, json::array({tile(0, json::array({polygon(1, 0, 0, {{0, 0}, {32, 0}, {0, 32}})}))}), {1}));
    load_walls(sim, map);
    // A mask with every bit set, so no layer is left out of the ray casts.
    const std::uint32_t all = ~0u;
    // In world units the corners are (0,1), (1,1) and (0,0). A ray going left at height y meets
    // the sloping side at x = y, so the two rays must stop at 0.25 and 0.75. A wall made from the
    // bounding box would stop both at x = 1.
    const std::optional<RayHit> low = raycast({2.0f, 0.25f}, {-1.0f, 0.0f}, 5.0f, all);
    ASSERT_TRUE(low.has_value());
    EXPECT_NEAR(low->point.x, 0.25f, 1e-3f);
    const std::optional<RayHit> high = raycast({2.0f, 0.75f}, {-1.0f, 0.0f}, 5.0f, all);
    ASSERT_TRUE(high.has_value());
    EXPECT_NEAR(high->point.x, 0.75f, 1e-3f);
    // The ray climbs from y = -1 to 0.5 at x = 0.9, where the wall only begins at y = 0.9.
    EXPECT_FALSE(raycast({0.9f, -1.0f}, {0.0f, 1.0f}, 1.5f, all).has_value()) << "below the line stays open";
}

TEST(TileShapes, AnEllipseIsACircleWhenRoundElseAPolygon) {
    Sim sim;
    // Tile 1: a circle of 16 px across in the cell's middle; tile 2: an ellipse 32 x 16 px.
    const TiledMap map = parse(shape_map(2, 1,
                                         json::array({tile(0, json::array({ellipse(1, 8, 8, 16, 16)})),
                                                      tile(1, json::array({ellipse(1, 0, 8, 32, 16)}))}),
                                         {1, 2}));
    load_walls(sim, map);
    const std::vector<CircleCollider*> circles = sim.scene().find_components<CircleCollider>();
    ASSERT_EQ(circles.size(), 1u);
    // Half of 16 px is 8 px, or 0.25 units. The centre is checked as position plus offset, so it
    // doesn't matter how the wall divides it between the two.
    EXPECT_NEAR(circles[0]->radius, 0.25f, 1e-5f);
    const Vec3 at = circles[0]->entity().position();
    EXPECT_NEAR(at.x + circles[0]->offset.x, 0.5f, 1e-5f);
    EXPECT_NEAR(at.y + circles[0]->offset.y, 0.5f, 1e-5f);
    // The circle is no polygon collider, so these bounds are the ellipse's alone. It fills the
    // second cell from x = 1 to 2, and its 16 px of height are centred in the cell: y from 0.25 to
    // 0.75.
    const Box b = polygon_bounds(sim);
    EXPECT_NEAR(b.x0, 1.0f, 1e-4f);
    EXPECT_NEAR(b.x1, 2.0f, 1e-4f);
    EXPECT_NEAR(b.y0, 0.25f, 1e-4f);
    EXPECT_NEAR(b.y1, 0.75f, 1e-4f);
    // The ray comes straight down through the middle, so the outline must reach the ellipse's full
    // height there.
    const std::optional<RayHit> hit = raycast({1.5f, 2.0f}, {0.0f, -1.0f}, 5.0f, ~0u);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->point.y, 0.75f, 1e-3f);
}

// Polygons are cut into convex pieces the physics holds: at most 8 corners,
// together the polygon's area; one whose edges cross makes none.
TEST(TileShapes, PolygonsAreCutIntoConvexPiecesOfAtMostEightCorners) {
    // Twelve corners evenly spaced on the unit circle, counter-clockwise.
    std::vector<Vec2> twelve;
    for (int i = 0; i < 12; ++i) {
        const float t = 2.0f * 3.14159265f * static_cast<float>(i) / 12.0f;
        twelve.push_back({std::cos(t), std::sin(t)});
    }
    struct Case {
        const char* what;
        std::vector<Vec2> ring;
        float area;
    };
    // The expected areas are those of the outlines: the L is 2 + 1 = 3, the comb is a 5 x 1 bar
    // with three unit teeth, so 8. The twelve corners make 12 triangles of sin(30°) / 2 each, 3 in
    // all; that ring is convex already but must still be cut to keep within 8 corners. The
    // clockwise L shows that pieces come out counter-clockwise whichever way the ring runs.
    const Case cases[] = {
        {"an L, clockwise", {{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}}, 3.0f},
        {"a comb",
         {{0, 0}, {5, 0}, {5, 2}, {4, 2}, {4, 1}, {3, 1}, {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}},
         8.0f},
        {"a convex polygon of 12 corners", twelve, 6.0f * std::sin(2.0f * 3.14159265f / 12.0f)},
        {"a square with a corner repeated and one on an edge",
         {{0, 0}, {0.5f, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}},
         1.0f},
        {"a bow tie", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}, 0.0f},
        {"a line", {{0, 0}, {1, 1}, {2, 2}}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::vector<Vec2>> pieces = tiled::convex_pieces(c.ring);
        float total = 0.0f;
        for (const std::vector<Vec2>& p : pieces) {
            EXPECT_GE(p.size(), 3u);
            EXPECT_LE(p.size(), 8u);
            EXPECT_GT(area(p), 0.0f) << "counter-clockwise";
            for (std::size_t i = 0; i < p.size(); ++i) {
                const Vec2 a = p[i], b = p[(i + 1) % p.size()], d = p[(i + 2) % p.size()];
                // The cross product of each corner with the next two must not turn right. The
                // small tolerance lets corners on a straight line and rounding through.
                EXPECT_GE((b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x), -1e-5f) << "convex";
            }
            total += area(p);
        }
        EXPECT_NEAR(total, c.area, 1e-4f);
        // The area comparison has a tolerance, so it could miss a tiny sliver; a ring without a
        // usable area must give no pieces at all.
        if (c.area == 0.0f) {
            EXPECT_TRUE(pieces.empty());
        }
    }
}

// One tile carries a usable rectangle and three shapes that can't be walls. Placed on two cells
// they give three warnings, not six: one for each shape, with the first cell in reading order and
// a count of the others.
TEST(TileShapes, ShapesThatMakeNoWallAreWarnedWithTheirCellInPixels) {
    json polyline = rect(3, 0, 0, 0, 0);
    polyline["polyline"] = json::array({{{"x", 0}, {"y", 0}}, {{"x", 32}, {"y", 32}}});
    json point = rect(4, 5, 5, 0, 0);
    point["point"] = true;
    const json tiles = json::array({tile(0, json::array({rect(1, 0, 0, 16, 16), polyline, point,
                                                         polygon(5, 0, 0, {{0, 0}, {32, 32}, {32, 0}, {0, 32}})}))});
    // Column 3, row 1 of a 4 x 2 map, and again at column 0, row 0.
    const TiledMap map = parse(shape_map(4, 2, tiles, {1, 0, 0, 0, 0, 0, 0, 1 | tiled::kFlipX}));
    const std::vector<std::string>& warnings = map.shape_warnings();
    ASSERT_EQ(warnings.size(), 3u);
    const char* expected[][2] = {{"collision shape 3", "a polyline"},
                                 {"collision shape 4", "a point"},
                                 {"collision shape 5", "its edges cross"}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(warnings[i]);
        EXPECT_NE(warnings[i].find("levels/Shapes.tmj: layer 'walls': tile 0 of tileset 'shapes'"), std::string::npos);
        EXPECT_NE(warnings[i].find(expected[i][0]), std::string::npos);
        EXPECT_NE(warnings[i].find(expected[i][1]), std::string::npos);
        EXPECT_NE(warnings[i].find("on the cell at (0, 0) px and 1 more makes no wall"), std::string::npos);
    }
    EXPECT_EQ(map.wall_colliders(), 2u) << "the usable rectangle still makes its wall on both cells";
}

TEST(TileShapes, TheLevelCheckListsShapesThatMakeNoWallAsWarnings) {
    const TempDir temp;
    json polyline = rect(2, 0, 0, 0, 0);
    polyline["polyline"] = json::array({{{"x", 0}, {"y", 0}}, {{"x", 32}, {"y", 32}}});
    // The one cell with the polyline tile is index 10: column 2, row 2 of a map 4 cells wide,
    // which is where the expected (64, 64) px comes from.
    json map = shape_map(4, 3, json::array({tile(0, json::array({polyline}))}), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0});
    // A second tile without shapes fills the other cells. It has id 1 and so gid 2, because the
    // tileset's first gid is 1.
    map["tilesets"][0]["tiles"].push_back({{"id", 1}});
    for (int i = 0; i < 12; ++i)
        if (map["layers"][0]["data"][i] == 0) map["layers"][0]["data"][i] = 2;
    map["layers"].push_back(
        {{"name", "objects"},
         {"type", "objectgroup"},
         {"objects",
          json::array({{{"id", 1}, {"name", "GameController"}, {"type", "Scaffold"}, {"x", 16}, {"y", 16}}})}});
    const std::string path = (temp.path() / "shapes.tmj").string();
    // The temporary stream closes at the end of the statement, so the whole map is on disk before
    // the check opens it.
    std::ofstream(path) << map.dump();
    Sim sim;
    std::vector<std::string> warnings;
    level::check_level(sim.runtime(), path, &warnings);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("collision shape 2 on the cell at (64, 64) px makes no wall: it is a polyline"),
              std::string::npos)
        << warnings[0];
}

// The editor's XML writes the same shapes: points as "x,y x,y".
TEST(TileShapes, XmlTilesetsReadTheirShapesAsJsonOnes) {
    const TempDir temp;
    std::ofstream(temp.path() / "shapes.tmx") << R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" orientation="orthogonal" width="2" height="1" tilewidth="32" tileheight="32" infinite="0">
 <properties><property name="scaffold" value="scenes/LevelScaffold.json"/></properties>
 <tileset firstgid="1" name="shapes" tilewidth="32" tileheight="32" tilecount="2" columns="2">
  <tile id="0"><objectgroup draworder="index">
   <object id="1" x="0" y="0"><polygon points="0,0 32,0 0,32"/></object>
  </objectgroup></tile>
  <tile id="1"><objectgroup draworder="index">
   <object id="1" x="8" y="8" width="16" height="16"><ellipse/></object>
   <object id="2" x="0" y="0"><polyline points="0,0 32,32"/></object>
  </objectgroup></tile>
 </tileset>
 <layer id="1" name="walls" width="2" height="1"><data encoding="csv">1,2</data></layer>
</map>)";
    std::vector<std::string> faults;
    // A shape that makes no wall is a warning, not a fault: the polyline must leave the fault list
    // empty and show up in shape_warnings() instead.
    const TiledMap map = TiledMap::inspect((temp.path() / "shapes.tmx").string(), faults);
    EXPECT_TRUE(faults.empty());
    EXPECT_EQ(map.wall_colliders(), 2u) << "a triangle and a circle";
    ASSERT_EQ(map.shape_warnings().size(), 1u);
    EXPECT_NE(map.shape_warnings()[0].find("a polyline"), std::string::npos);
    // The lookup takes a gid, so 1 is the tile with id 0.
    const tiled::TileInfo* triangle = map.tile_info(1);
    ASSERT_NE(triangle, nullptr);
    ASSERT_EQ(triangle->shapes.size(), 1u);
    // The stored points keep the editor's form, pixels with y down. They become world units only
    // in the walls.
    EXPECT_EQ(triangle->shapes[0].points, (std::vector<Vec2>{{0, 0}, {32, 0}, {0, 32}}));
}

// Values of the wrong type or out of range stop the parse with a LoadError, unlike well-formed
// shapes that merely can't be walls, which only give warnings.
TEST(TileShapes, BadShapeValuesAreRefusedNamingTheTile) {
    struct Case {
        const char* what;
        json shape;
        const char* expected;
    };
    json bad_point = polygon(1, 0, 0, {{0, 0}, {1, 0}, {0, 1}});
    // Replaces the second point with a plain number, so the error must give its index, polygon[1].
    bad_point["polygon"][1] = 7;
    json text_width = rect(1, 0, 0, 8, 8);
    text_width["width"] = "wide";
    json number_ellipse = rect(1, 0, 0, 8, 8);
    // A flag has to be a JSON boolean; 1 is not taken as true.
    number_ellipse["ellipse"] = 1;
    json number_point = rect(1, 0, 0, 8, 8);
    number_point["point"] = 32;
    // These errors count shapes by their place in the list: the shape has id 1 but is "collision
    // shape 0". The warnings for shapes that make no wall use the id instead, so the two numbers
    // can differ for one shape.
    const Case cases[] = {
        {"a width that is text", text_width, "tile 0: collision shape 0: property 'width'"},
        {"a point past any tile", rect(1, 1e9f, 0, 8, 8), "property 'x': expected a number of pixels"},
        {"a point of a polygon that is no point", bad_point, "polygon[1]: a point is an object"},
        {"an ellipse flag that is a number", number_ellipse, "collision shape 0: property 'ellipse': expected true or false"},
        {"a point flag that is a number", number_point, "collision shape 0: property 'point': expected true or false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            parse(shape_map(1, 1, json::array({tile(0, json::array({c.shape}))}), {1}));
            ADD_FAILURE() << "accepted";
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace qel::test
