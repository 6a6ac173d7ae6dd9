// Maps as the map editor writes them: every layer encoding, every kind of
// tileset, any tile size, infinite maps, groups and object templates. The
// files come from tools/gen_tiled_samples.py and hold the same cells.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/json_node.h"
#include "engine/core/scene_loader.h"
#include "engine/data/tiled/TiledMap.h"
#include "engine/data/tiled/TiledXml.h"
#include "engine/presentation/render/Sprite.h"
#include "engine/presentation/render/TileGrid.h"
#include "support/sim.h"

namespace qel::test {
namespace {

using nlohmann::json;
using tiled::TiledMap;

const std::string kFolder = std::string(QEL_TEST_DATA_DIR) + "/tiled";
constexpr std::uint32_t FX = tiled::kFlipX, FY = tiled::kFlipY, FD = tiled::kFlipDiagonal;
// The cells every sample holds, by row from the top; gid 3 is the wall tile.
const std::uint32_t kCells[12] = {3, 3 | FX, 3 | FY, 3 | FD, 1, 2 | FX | FD, 1, 0, 2, 1, 2 | FY, 1};

TiledMap sample(const std::string& name) {
    return TiledMap::parse(tiled::read_tiled_file(kFolder + "/" + name, "tiled/" + name), "tiled/" + name, kFolder);
}

// The map built as a level in the simulation, its tiles laid out.
void build(Sim& sim, const TiledMap& map) {
    sim.runtime().load_scene_document(data_node(map.scene_document("Probe")), map.file());
    map.add_tile_grids(sim.scene());
}

// The tile at a cell, if its picture's lower-left corner lies on the cell's.
bool drawn_at(Sim& sim, int col, int row, TileLook& out) {
    for (const TileGrid* g : sim.scene().find_components<TileGrid>()) {
        const TileLook* look = g->look_at(col, row);
        if (!look) continue;
        const Vec2 corner = look->centre - look->size * 0.5f;
        if (std::abs(corner.x) < 1e-4f && std::abs(corner.y) < 1e-4f) {
            out = *look;
            return true;
        }
    }
    return false;
}

struct Sample {
    const char* file;
    int tile_pixels;      // the map's cells
    Vec2 wide_tile_size;  // gid 2's sprite at cell (1, 1), diagonal flipped
};

class SampleMaps : public ::testing::TestWithParam<Sample> {};

TEST_P(SampleMaps, ReadTheSameCellsFlipsAndWalls) {
    Sim sim;
    const Sample s = GetParam();
    TiledMap map = sample(s.file);
    EXPECT_EQ(map.width(), 4);
    EXPECT_EQ(map.height(), 3);
    EXPECT_EQ(map.tile_width(), s.tile_pixels);
    ASSERT_EQ(map.tile_layers().size(), 1u);
    const auto& cells = map.tile_layers()[0].cells;
    ASSERT_EQ(cells.size(), 12u);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(cells[i], kCells[i]) << "cell " << i;
    for (int c = 0; c < 4; ++c) {
        EXPECT_TRUE(map.wall(c, 0)) << c;
        EXPECT_FALSE(map.wall(c, 1)) << c;
    }
    EXPECT_TRUE(map.floor(1, 1));
    EXPECT_FALSE(map.floor(3, 1)) << "an empty cell";

    build(sim, map);
    TileLook d;
    ASSERT_TRUE(drawn_at(sim, 0, 0, d));
    EXPECT_FALSE(d.flip_x || d.flip_y || d.flip_diagonal);
    ASSERT_TRUE(drawn_at(sim, 1, 0, d));
    EXPECT_TRUE(d.flip_x);
    EXPECT_FALSE(d.flip_y);
    ASSERT_TRUE(drawn_at(sim, 2, 0, d));
    EXPECT_TRUE(d.flip_y);
    EXPECT_FALSE(d.flip_x);
    ASSERT_TRUE(drawn_at(sim, 3, 0, d));
    EXPECT_TRUE(d.flip_diagonal);
    ASSERT_TRUE(drawn_at(sim, 1, 1, d));
    EXPECT_TRUE(d.flip_x);
    EXPECT_TRUE(d.flip_diagonal);
    EXPECT_FLOAT_EQ(d.size.x, s.wide_tile_size.x);
    EXPECT_FLOAT_EQ(d.size.y, s.wide_tile_size.y);
    ASSERT_TRUE(drawn_at(sim, 2, 2, d));
    EXPECT_TRUE(d.flip_y);
    EXPECT_FALSE(drawn_at(sim, 3, 1, d)) << "nothing drawn in an empty cell";
}

INSTANTIATE_TEST_SUITE_P(
    TiledMap, SampleMaps,
    ::testing::Values(Sample{"encoding_csv.tmj", 32, {1, 1}}, Sample{"encoding_base64.tmj", 32, {1, 1}},
                      Sample{"encoding_zlib.tmj", 32, {1, 1}}, Sample{"encoding_gzip.tmj", 32, {1, 1}},
                      Sample{"encoding_zstd.tmj", 32, {1, 1}}, Sample{"tileset_embedded.tmj", 32, {1, 1}},
                      Sample{"tileset_tsj.tmj", 32, {1, 1}}, Sample{"tileset_tsx.tmj", 32, {1, 1}},
                      // gid 2 is a 64 x 32 picture: two cells wide, and upright once its diagonal flip swaps its sides.
                      Sample{"tileset_collection.tmj", 32, {1, 2}}, Sample{"size_16.tmj", 16, {1, 1}},
                      Sample{"size_24.tmj", 24, {1, 1}}, Sample{"size_31.tmj", 31, {1, 1}},
                      Sample{"size_32.tmj", 32, {1, 1}}, Sample{"size_64.tmj", 64, {1, 1}},
                      // As the editor saves them in its XML format.
                      Sample{"encoding_csv.tmx", 32, {1, 1}}, Sample{"encoding_gzip.tmx", 32, {1, 1}},
                      Sample{"encoding_zstd.tmx", 32, {1, 1}}, Sample{"tileset_tsx.tmx", 32, {1, 1}},
                      Sample{"tileset_collection.tmx", 32, {1, 2}}),
    [](const ::testing::TestParamInfo<Sample>& info) {
        const std::filesystem::path file(info.param.file);
        std::string n = file.stem().string() + (file.extension() == ".tmx" ? "_tmx" : "");
        for (char& c : n)
            if (c == '_') c = 'X';
        return n;
    });

// Where each kind of tileset finds a tile's picture.
TEST(TiledMap, TilePicturesOfEveryTilesetKind) {
    Sim sim;
    const std::string folder = std::filesystem::path(kFolder).lexically_normal().string();
    TiledMap tsx = sample("tileset_tsx.tmj");
    EXPECT_EQ(tsx.tile_rect(2 | FX), (TextureRect{35, 1, 32, 32})) << "margin 1, spacing 2; flags ignored";
    EXPECT_EQ(tsx.tile_texture(2).path, folder + "/atlas32m.png");
    TiledMap sized = sample("size_24.tmj");
    EXPECT_EQ(sized.tile_rect(3), (TextureRect{48, 0, 24, 24}));
    TiledMap pictures = sample("tileset_collection.tmj");
    EXPECT_TRUE(pictures.tile_rect(2).whole());
    EXPECT_EQ(pictures.tile_texture(2).path, folder + "/pic_b.png");
    EXPECT_EQ(pictures.tile_texture(3).path, folder + "/pic_c.png");
    EXPECT_FALSE(pictures.tile_texture(4)) << "past the tileset";
    // A 32 x 64 picture reaches up from its cell: its centre half a cell above the cell's top.
    build(sim, pictures);
    TileLook d;
    ASSERT_TRUE(drawn_at(sim, 0, 0, d));
    EXPECT_FLOAT_EQ(d.size.x, 1.0f);
    EXPECT_FLOAT_EQ(d.size.y, 2.0f);
}

// Chunks placed where the editor shows them, a hidden layer that only holds
// walls, a group's offset, tint and opacity, and objects from templates.
TEST(TiledMap, InfiniteMapWithGroupsAndTemplates) {
    Sim sim;
    TiledMap map = sample("infinite.tmj");
    EXPECT_EQ(map.width(), 8);
    EXPECT_EQ(map.height(), 3);
    ASSERT_EQ(map.tile_layers().size(), 2u);
    const tiled::TileLayer& hidden = map.tile_layers()[0];
    const tiled::TileLayer& chunks = map.tile_layers()[1];
    EXPECT_FALSE(hidden.visible);
    EXPECT_EQ(chunks.cells[0], 1u) << "the left chunk";
    EXPECT_EQ(chunks.cells[4 + 1], 3u | FX) << "the right chunk's top row";
    EXPECT_EQ(chunks.cells[2 * 8 + 6], 2u | FY);
    EXPECT_TRUE(map.wall(3, 2)) << "walls of a hidden layer still stand";
    EXPECT_TRUE(map.wall(5, 0));
    EXPECT_FALSE(map.wall(2, 2));
    EXPECT_FLOAT_EQ(chunks.opacity, 0.25f);
    EXPECT_FLOAT_EQ(chunks.offset.x, 16.0f);
    EXPECT_FLOAT_EQ(chunks.offset.y, -8.0f);

    ASSERT_EQ(map.objects().size(), 3u);
    const tiled::MapObject& finish = map.objects()[0];
    EXPECT_EQ(finish.type, "Finish");
    ASSERT_NE(finish.property("Kills"), nullptr);
    EXPECT_EQ(finish.property("Kills")->value, 4);
    // 32 x 32 at (-64, -64) px, moved by the group's (16, -8) px, from the chunks' corner (-4, -3).
    EXPECT_FLOAT_EQ(finish.position.x, 3.0f);
    EXPECT_FLOAT_EQ(finish.position.y, 1.75f);
    EXPECT_EQ(map.objects()[1].type, "Gate");
    EXPECT_EQ(map.objects()[1].name, "Gate A");
    EXPECT_EQ(map.objects()[2].property("Kills")->value, 9) << "the map's value over the template's";

    // The hidden layer draws nothing; the drawn tiles carry the group's tint and opacity.
    build(sim, map);
    TileLook d;
    EXPECT_FALSE(drawn_at(sim, 3, 2, d));
    int tinted = 0;
    for (const TileGrid* g : sim.scene().find_components<TileGrid>())
        for (int row = 0; row < g->rows; ++row)
            for (int col = 0; col < g->columns; ++col)
                if (const TileLook* look = g->look_at(col, row); look && look->texture) {
                    ++tinted;
                    EXPECT_NEAR(look->colour.r, 1.0f, 1e-3f);
                    EXPECT_NEAR(look->colour.g, 128.0f / 255.0f, 1e-3f);
                    EXPECT_NEAR(look->colour.b, 64.0f / 255.0f, 1e-3f);
                    EXPECT_NEAR(look->colour.a, 0.25f * 128.0f / 255.0f, 1e-3f);
                }
    EXPECT_EQ(tinted, 23) << "every tile of the drawn layer but the empty cell";
}

// Saved by the editor in XML, the same map comes in chunks of 16 x 16 from
// cell (-16, -16): the cells and objects keep their places relative to them.
TEST(TiledMap, InfiniteMapSavedAsXml) {
    Sim sim;
    TiledMap map = sample("infinite.tmx");
    EXPECT_EQ(map.width(), 32);
    EXPECT_EQ(map.height(), 16);
    ASSERT_EQ(map.tile_layers().size(), 2u);
    const auto& chunks = map.tile_layers()[1].cells;
    // Editor cell (x, y) is grid cell (x + 16, y + 16).
    EXPECT_EQ(chunks[13 * 32 + 12], 1u) << "the left chunk";
    EXPECT_EQ(chunks[13 * 32 + 17], 3u | FX) << "the right chunk's top row";
    EXPECT_EQ(chunks[15 * 32 + 18], 2u | FY);
    EXPECT_TRUE(map.wall(15, 15)) << "the hidden layer's wall";
    EXPECT_FALSE(map.tile_layers()[0].visible);
    EXPECT_FLOAT_EQ(map.tile_layers()[1].opacity, 0.25f);
    ASSERT_EQ(map.objects().size(), 3u);
    EXPECT_EQ(map.objects()[0].type, "Finish");
    EXPECT_FLOAT_EQ(map.objects()[0].position.x, 15.0f);
    EXPECT_FLOAT_EQ(map.objects()[0].position.y, 1.75f);
    EXPECT_EQ(map.objects()[2].property("Kills")->value, 9);
}

// A map the loader cannot use names its file, its layer or tileset and the reason.
TEST(TiledMap, UnreadableLayersAndTilesetsAreRefusedByName) {
    Sim sim;
    struct Case {
        const char* what;
        json map;
        std::vector<std::string> expected;
    };
    std::ifstream in(kFolder + "/encoding_zlib.tmj");
    const json zlib = json::parse(in);
    json short_data = zlib, bad_text = zlib, bad_compression = zlib, bad_encoding = zlib, not_zlib = zlib;
    short_data["layers"][0]["data"] = "AQAAAA==";
    short_data["layers"][0].erase("compression");
    bad_text["layers"][0]["data"] = "!!!!";
    bad_compression["layers"][0]["compression"] = "lzma";
    bad_encoding["layers"][0]["encoding"] = "hex";
    not_zlib["layers"][0]["data"] = "AAAAAAAAAAAAAAAA";
    json no_tileset = zlib, xml_tileset = zlib, zero_size = zlib;
    no_tileset["tilesets"][0]["source"] = "missing.tsx";
    xml_tileset["tilesets"][0]["source"] = "broken.tsx";
    zero_size["tilewidth"] = 0;
    const std::string f = "tiled/encoding_zlib.tmj";
    const Case cases[] = {
        {"too few bytes", short_data, {f, "layer 'tiles'", "'data'", "bytes"}},
        {"not base64", bad_text, {f, "layer 'tiles'", "base64"}},
        {"unknown compression", bad_compression, {f, "layer 'tiles'", "'compression'", "lzma"}},
        {"unknown encoding", bad_encoding, {f, "layer 'tiles'", "'encoding'", "hex"}},
        {"not zlib data", not_zlib, {f, "layer 'tiles'", "zlib"}},
        {"missing tileset", no_tileset, {f, "tilesets[0]", "missing.tsx"}},
        {"broken XML tileset", xml_tileset, {"tiled/broken.tsx", "not valid XML"}},
        {"tiles of no pixels", zero_size, {f, "'tilewidth'"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            TiledMap::parse(c.map, f, kFolder).scene_document("Probe");
            ADD_FAILURE() << "accepted";
        } catch (const LoadError& e) {
            const std::string msg = e.what();
            for (const std::string& part : c.expected) EXPECT_NE(msg.find(part), std::string::npos) << msg;
        }
    }
    // Layers that each decode from a few bytes may not claim memory without end.
    try {
        sample("too_many_cells.tmj");
        ADD_FAILURE() << "accepted";
    } catch (const LoadError& e) {
        const std::string msg = e.what();
        EXPECT_NE(msg.find("layer 'layer 17'"), std::string::npos) << msg;
        EXPECT_NE(msg.find("cells in all"), std::string::npos) << msg;
    }
}

// Numbers past every integer's range, and "nan" or "inf", in a map's attributes
// or its cells are refused by key like any other bad number.
TEST(TiledMap, XmlNumbersOutOfRangeAreRefusedByKey) {
    Sim sim;
    std::ifstream in(kFolder + "/encoding_csv.tmx");
    const std::string csv((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string probe = std::string(QEL_TEST_OUTPUT_DIR) + "/out_of_range.tmx";
    struct Case {
        const char* from;
        std::string to;
        const char* expected;
    };
    const Case cases[] = {
        {"width=\"4\"", "width=\"1e300\"", "'width'"},
        {"width=\"4\"", "width=\"-9223372036854775809\"", "'width'"},
        {"width=\"4\"", "width=\"nan\"", "'width'"},
        {"tilewidth=\"32\"", "tilewidth=\"inf\"", "'tilewidth'"},
        {"2684354562", "2684354577777777777777777777777777777777762", "layer 'tiles'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        std::string text = csv;
        const std::size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::string(c.from).size(), c.to);
        std::ofstream(probe) << text;
        try {
            TiledMap::parse(tiled::read_tiled_file(probe, "tiled/out_of_range.tmx"), "tiled/out_of_range.tmx", kFolder);
            ADD_FAILURE() << "accepted";
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace qel::test
