// What a map draws beside its tile layers, on a tiny map drawn whole at one
// map pixel a screen pixel: an animated tile, a tileset with margin and
// spacing and a clear colour, flipped, turned and stretched tile objects, an
// image layer (also repeating) and a layer of parallax.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/MapPicture.h"
#include "support/TempDir.h"

namespace qel::test {
namespace {

struct Rgb {
    std::uint8_t r, g, b;
};
constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kCyan{0, 255, 255}, kBlue{0, 0, 255}, kMagenta{255, 0, 255},
    kWhite{255, 255, 255}, kYellow{255, 255, 0}, kBlack{0, 0, 0};

void save_png(const std::string& path, int w, int h, const std::function<Rgb(int, int)>& colour) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgb c = colour(x, y);
            auto* p = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = 255;
        }
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0);
    SDL_FreeSurface(s);
}

// Four 8 x 8 tiles, one pixel of margin and two of spacing, all yellow:
// 0 red, 1 green on the left and cyan on the right, 2 blue, 3 magenta (the
// clear colour) round a white middle.
Rgb sheet(int x, int y) {
    const int col = (x - 1) / 10, row = (y - 1) / 10, tx = (x - 1) % 10, ty = (y - 1) % 10;
    if (x < 1 || y < 1 || col > 1 || row > 1 || tx >= 8 || ty >= 8) return kYellow;
    switch (row * 2 + col) {
        case 0: return kRed;
        case 1: return tx < 4 ? kGreen : kCyan;
        case 2: return kBlue;
        default: return tx >= 3 && tx <= 4 && ty >= 3 && ty <= 4 ? kWhite : kMagenta;
    }
}

// 4 x 2 cells of 8 pixels. The camera of a whole map's picture looks at the
// map's middle, 16 x 8 pixels from the parallax origin, so the half-speed
// layer lies 8 right and 4 down of its cells.
const char* kMap = R"({
  "orientation": "orthogonal", "width": 4, "height": 2, "tilewidth": 8, "tileheight": 8,
  "tilesets": [{"firstgid": 1, "name": "sheet", "tilewidth": 8, "tileheight": 8, "margin": 1, "spacing": 2,
                "columns": 2, "tilecount": 4, "image": "sheet.png", "imagewidth": 20, "imageheight": 20,
                "transparentcolor": "#ff00ff",
                "tiles": [{"id": 0, "animation": [{"tileid": 0, "duration": 100}, {"tileid": 2, "duration": 100}]}]}],
  "layers": [
    {"type": "tilelayer", "name": "ground", "width": 4, "height": 2, "data": [1, 4, 0, 0, 0, 0, 0, 0]},
    {"type": "imagelayer", "name": "picture", "image": "white.png", "offsetx": 20, "offsety": 2},
    {"type": "objectgroup", "name": "things", "objects": [
      {"id": 1, "gid": 2147483650, "x": 24, "y": 16, "width": 8, "height": 8}]},
    {"type": "tilelayer", "name": "far", "parallaxx": 0.5, "parallaxy": 0.5, "width": 4, "height": 2,
     "data": [0, 0, 0, 0, 3, 0, 0, 0]}]})";

// The same map as the editor's XML.
const char* kMapXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" orientation="orthogonal" width="4" height="2" tilewidth="8" tileheight="8">
 <tileset firstgid="1" name="sheet" tilewidth="8" tileheight="8" spacing="2" margin="1" tilecount="4" columns="2">
  <image source="sheet.png" trans="ff00ff" width="20" height="20"/>
  <tile id="0"><animation><frame tileid="0" duration="100"/><frame tileid="2" duration="100"/></animation></tile>
 </tileset>
 <layer id="1" name="ground" width="4" height="2"><data encoding="csv">1,4,0,0,0,0,0,0</data></layer>
 <imagelayer id="2" name="picture" offsetx="20" offsety="2"><image source="white.png" width="4" height="4"/></imagelayer>
 <objectgroup id="3" name="things"><object id="1" gid="2147483650" x="24" y="16" width="8" height="8"/></objectgroup>
 <layer id="4" name="far" width="4" height="2" parallaxx="0.5" parallaxy="0.5"><data encoding="csv">0,0,0,0,3,0,0,0</data></layer>
</map>
)";

class MapPictures : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        save_png(temp_.file("sheet.png"), 20, 20, sheet);
        save_png(temp_.file("white.png"), 4, 4, [](int, int) { return kWhite; });
        write_bytes(temp_.file("tiny.tmj"), kMap);
        write_bytes(temp_.file("tiny.tmx"), kMapXml);
    }
    platform::Picture draw(float seconds) {
        std::string error;
        const std::optional<platform::Picture> pic =
            draw_whole_map(temp_.file(std::string("tiny") + GetParam()), temp_.file("shot.png"), error, seconds);
        EXPECT_TRUE(pic.has_value()) << error;
        return pic.value_or(platform::Picture{});
    }
    static void expect(const platform::Picture& pic, int x, int y, Rgb want, const char* what) {
        const platform::Picture::Pixel p = pic.at(x, y);
        EXPECT_TRUE(p.r == want.r && p.g == want.g && p.b == want.b)
            << what << ": pixel (" << x << ", " << y << ") is " << int(p.r) << " " << int(p.g) << " " << int(p.b);
    }
    TempDir temp_;
};

TEST_P(MapPictures, EachFeatureDrawsAsTheEditorShowsIt) {
    const platform::Picture pic = draw(0.0f);
    ASSERT_EQ(pic.width, 32);
    ASSERT_EQ(pic.height, 16);
    expect(pic, 3, 3, kRed, "an animated tile starts on its first frame");
    expect(pic, 9, 1, kBlack, "the clear colour shows what lies below");
    expect(pic, 11, 3, kWhite, "the rest of a tile with a clear colour");
    expect(pic, 21, 3, kWhite, "the image layer at its offset");
    expect(pic, 19, 3, kBlack, "beside the image layer");
    expect(pic, 25, 12, kCyan, "the tile object flipped left to right: its right half on the left");
    expect(pic, 30, 12, kGreen, "the tile object flipped left to right: its left half on the right");
    expect(pic, 10, 13, kBlue, "the parallax layer, moved by half the camera's distance from the origin");
    expect(pic, 2, 10, kBlack, "where the parallax layer's cell lies when not moved");
    // The tiles come from inside their own rectangles: no margin or spacing shows.
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x) {
            const platform::Picture::Pixel p = pic.at(x, y);
            ASSERT_FALSE(p.r == 255 && p.g == 255 && p.b == 0) << "spacing colour at (" << x << ", " << y << ")";
        }
}

TEST_P(MapPictures, AnAnimatedTileFollowsTheGamesClock) {
    expect(draw(0.15f), 3, 3, kBlue, "the second frame, 100 to 200 ms in");
    expect(draw(0.25f), 3, 3, kRed, "the first frame again, the cycle over");
}

INSTANTIATE_TEST_SUITE_P(Formats, MapPictures, ::testing::Values(".tmj", ".tmx"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param + 1); });

// A 4 x 4 picture of four colours on a 32 x 16 map, placed 5 right and 3
// down: repeating along an axis, it fills the whole picture that way, its
// copies lined up with the one placed, also left of and above it.
TEST(MapImageLayers, ARepeatingPictureFillsTheViewAlongItsAxes) {
    const TempDir temp;
    auto quarter = [](int x, int y) { return y < 2 ? (x < 2 ? kRed : kGreen) : (x < 2 ? kBlue : kCyan); };
    save_png(temp.file("four.png"), 4, 4, quarter);
    struct Case {
        bool x, y;
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        auto flag = [](bool on, bool xml) { return std::string(on ? (xml ? "1" : "true") : (xml ? "0" : "false")); };
        write_bytes(temp.file("repeat.tmj"),
                    R"({"orientation": "orthogonal", "width": 4, "height": 2, "tilewidth": 8, "tileheight": 8,
            "tilesets": [], "layers": [{"type": "imagelayer", "name": "sky", "image": "four.png", "offsetx": 5,
            "offsety": 3, "repeatx": )" +
                        flag(c.x, false) + R"(, "repeaty": )" + flag(c.y, false) + "}]}");
        write_bytes(temp.file("repeat.tmx"),
                    R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" orientation="orthogonal" width="4" height="2" tilewidth="8" tileheight="8">
 <imagelayer id="1" name="sky" offsetx="5" offsety="3" repeatx=")" +
                        flag(c.x, true) + R"(" repeaty=")" + flag(c.y, true) +
                        R"("><image source="four.png" width="4" height="4"/></imagelayer>
</map>
)");
        for (const char* format : {"repeat.tmj", "repeat.tmx"}) {
            SCOPED_TRACE(std::string(format) + (c.x ? " across" : "") + (c.y ? " down" : ""));
            std::string error;
            const std::optional<platform::Picture> pic =
                draw_whole_map(temp.file(format), temp.file("shot.png"), error);
            ASSERT_TRUE(pic.has_value()) << error;
            ASSERT_EQ(pic->width, 32);
            ASSERT_EQ(pic->height, 16);
            int wrong = 0;
            for (int y = 0; y < pic->height; ++y)
                for (int x = 0; x < pic->width; ++x) {
                    const int px = x - 5, py = y - 3;
                    const bool shown = (c.x || (px >= 0 && px < 4)) && (c.y || (py >= 0 && py < 4));
                    const Rgb want = shown ? quarter((px % 4 + 4) % 4, (py % 4 + 4) % 4) : kBlack;
                    const platform::Picture::Pixel p = pic->at(x, y);
                    if (p.r != want.r || p.g != want.g || p.b != want.b) ++wrong;
                }
            EXPECT_EQ(wrong, 0) << "pixels unlike the picture repeated";
        }
    }
}

// Tile objects of an image collection as the editor draws them: a 4 x 4
// picture turned a quarter about its lower-left corner on whole pixels is the
// same pixels turned; a 2 x 2 picture stretched to 8 x 8 from x = 4.5 covers
// the pixels whose centres it covers, each blended from its nearest two.
TEST(MapTileObjects, TurnedAndStretchedPicturesAreDrawnBetweenPixels) {
    const TempDir temp;
    auto quarter = [](int x, int y) { return y < 2 ? (x < 2 ? kRed : kGreen) : (x < 2 ? kBlue : kCyan); };
    save_png(temp.file("four.png"), 4, 4, quarter);
    save_png(temp.file("two.png"), 2, 2, [](int x, int) { return x == 0 ? kRed : kGreen; });
    write_bytes(temp.file("objects.tmj"), R"({"orientation": "orthogonal", "width": 4, "height": 2,
        "tilewidth": 8, "tileheight": 8,
        "tilesets": [{"firstgid": 1, "name": "pictures", "tilewidth": 4, "tileheight": 4, "tilecount": 2, "columns": 0,
                      "tiles": [{"id": 0, "image": "four.png", "imagewidth": 4, "imageheight": 4},
                                {"id": 1, "image": "two.png", "imagewidth": 2, "imageheight": 2}]}],
        "layers": [{"type": "objectgroup", "name": "things", "objects": [
          {"id": 1, "gid": 1, "x": 8, "y": 4, "width": 4, "height": 4, "rotation": 90},
          {"id": 2, "gid": 2, "x": 4.5, "y": 16, "width": 8, "height": 8}]}]})");
    std::string error;
    const std::optional<platform::Picture> pic = draw_whole_map(temp.file("objects.tmj"), temp.file("shot.png"), error);
    ASSERT_TRUE(pic.has_value()) << error;
    ASSERT_EQ(pic->width, 32);
    ASSERT_EQ(pic->height, 16);
    auto near = [](const platform::Picture::Pixel& p, Rgb want) {
        return std::abs(p.r - want.r) <= 1 && std::abs(p.g - want.g) <= 1 && std::abs(p.b - want.b) <= 1;
    };
    for (int y = 4; y < 8; ++y)
        for (int x = 8; x < 12; ++x) {
            const platform::Picture::Pixel p = pic->at(x, y);
            EXPECT_TRUE(near(p, quarter(y - 4, 11 - x)))
                << "turned picture at (" << x << ", " << y << "): " << int(p.r) << " " << int(p.g) << " " << int(p.b);
        }
    // Pixel x's centre lies (x - 4) / 8 of the way along, 2 (x - 4) / 8 - 0.5 past the red pixel's centre; a
    // centre on the picture's edge is covered on the right (12.5) but not on the left (4.5), as the editor rounds.
    for (int x = 3; x <= 13; ++x) {
        const float green = std::clamp((static_cast<float>(x) - 4.0f) / 4.0f - 0.5f, 0.0f, 1.0f);
        const std::uint8_t g = static_cast<std::uint8_t>(std::lround(255.0f * green));
        const Rgb want = x < 5 || x > 12 ? kBlack : Rgb{static_cast<std::uint8_t>(255 - g), g, 0};
        const platform::Picture::Pixel p = pic->at(x, 12);
        EXPECT_TRUE(near(p, want)) << "stretched picture at (" << x << ", 12): " << int(p.r) << " " << int(p.g) << " "
                                   << int(p.b) << ", not " << int(want.r) << " " << int(want.g) << " " << int(want.b);
    }
}

// Six tiles of 16 pixels in three columns, in six colours none of them the
// yellow of the margin and spacing; a map of 6 x 4 cells holding each tile
// four times, drawn at scales that put tile edges between screen pixels.
TEST(MapSeams, NoTileShowsItsTilesetsMarginOrSpacing) {
    constexpr int kTile = 16, kColumns = 3, kRows = 2;
    const Rgb colours[] = {kRed, kGreen, kBlue, kCyan, kWhite, {128, 0, 255}};
    const TempDir temp;
    std::string cells;
    for (int i = 0; i < 24; ++i) cells += (i ? ", " : "") + std::to_string(1 + (i + i / 6) % 6);
    std::vector<std::string> seams;
    for (int margin = 0; margin <= 6; ++margin)
        for (int spacing = 0; spacing <= 6; ++spacing) {
            const int w = 2 * margin + kColumns * kTile + (kColumns - 1) * spacing;
            const int h = 2 * margin + kRows * kTile + (kRows - 1) * spacing;
            save_png(temp.file("sheet.png"), w, h, [&](int x, int y) {
                const int col = (x - margin) / (kTile + spacing), row = (y - margin) / (kTile + spacing);
                const int tx = (x - margin) % (kTile + spacing), ty = (y - margin) % (kTile + spacing);
                if (x < margin || y < margin || col >= kColumns || row >= kRows || tx >= kTile || ty >= kTile)
                    return kYellow;
                return colours[row * kColumns + col];
            });
            write_bytes(temp.file("seams.tmj"),
                        R"({"orientation": "orthogonal", "width": 6, "height": 4, "tilewidth": 16, "tileheight": 16,
                "tilesets": [{"firstgid": 1, "name": "sheet", "tilewidth": 16, "tileheight": 16, "margin": )" +
                            std::to_string(margin) + R"(, "spacing": )" + std::to_string(spacing) +
                            R"(, "columns": 3, "tilecount": 6, "image": "sheet.png", "imagewidth": )" +
                            std::to_string(w) + R"(, "imageheight": )" + std::to_string(h) + R"(}],
                "layers": [{"type": "tilelayer", "name": "ground", "width": 6, "height": 4, "data": [)" +
                            cells + "]}]}");
            for (float scale : {0.77f, 1.0f, 1.37f, 2.6f}) {
                std::string error;
                const std::optional<platform::Picture> pic =
                    draw_whole_map(temp.file("seams.tmj"), temp.file("shot.png"), error, 0.0f, scale);
                ASSERT_TRUE(pic.has_value()) << error;
                int yellow = 0;
                for (int y = 0; y < pic->height; ++y)
                    for (int x = 0; x < pic->width; ++x) {
                        const platform::Picture::Pixel p = pic->at(x, y);
                        if (p.r > 200 && p.g > 200 && p.b < 60) ++yellow;
                    }
                if (yellow > 0)
                    seams.push_back("margin " + std::to_string(margin) + " spacing " + std::to_string(spacing) +
                                    " at scale " + std::to_string(scale) + ": " + std::to_string(yellow) + " pixels");
            }
        }
    std::string all;
    for (const std::string& s : seams) all += "\n  " + s;
    EXPECT_TRUE(seams.empty()) << seams.size() << " drawings show the spacing colour:" << all;
}

}  // namespace
}  // namespace qel::test
