// The map editor's shipped orthogonal examples, saved as a designer saves
// them, drawn by the game and by the editor's own renderer: the pictures must
// agree but for a few pixels of blending.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <pugixml.hpp>

#include "platform/MapPicture.h"
#include "support/TempDir.h"
#include "support/case_name.h"

namespace qel::test {
namespace {

namespace fs = std::filesystem;

const fs::path kExamples = "/usr/share/doc/tiled/examples";
constexpr double kMostDiffering = 0.001;
// Blends round differently by a step or two; a wrong tile is far off.
constexpr int kTolerance = 8;

// The game draws the cells of a tile sheet sharp and whole pictures (an image
// collection's, an image layer's) smoothed, so each map is compared with the
// editor's picture drawn the same way.
enum class Pictures { Sheets, Whole };

struct Example {
    const char* map;       // under the examples folder, without ".tmx"
    const char* saved_as;  // ".tmx" as shipped, or the format it is exported to
    Pictures pictures = Pictures::Sheets;
};

const Example kCases[] = {
    {"desert", ".tmx"},
    {"desert", ".tmj"},
    {"perspective_walls", ".tmx"},
    {"perspective_walls", ".tmj"},
    {"sewers", ".tmx"},
    {"sewers", ".json"},
    {"rpg/island", ".tmx"},
    {"rpg/island", ".tmj"},
    {"orthogonal-outside", ".tmx"},
    {"orthogonal-outside", ".tmj"},
    {"sewer_automap/sewers", ".tmx"},
    {"sticker-knight/map/sandbox2", ".tmx", Pictures::Whole},
    {"sticker-knight/map/sandbox2", ".tmj", Pictures::Whole},
    {"sticker-knight/map/sandbox", ".tmx", Pictures::Whole},
    {"sticker-knight/map/sandbox", ".tmj", Pictures::Whole},
};

std::string on_path(const char* program) {
    const char* path = std::getenv("PATH");
    for (std::string rest = path ? path : ""; !rest.empty();) {
        const std::size_t colon = rest.find(':');
        const fs::path candidate = fs::path(rest.substr(0, colon)) / program;
        if (fs::is_regular_file(candidate)) return candidate.string();
        rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
    }
    return {};
}

bool run(const std::string& command) {
    return std::system(("QT_QPA_PLATFORM=offscreen " + command + " >/dev/null 2>&1").c_str()) == 0;
}

std::string shell_word(const fs::path& p) { return "'" + p.string() + "'"; }

// The editor outlines areas, points and notes, which the game never draws:
// only tile objects (their own or their template's tile) are pictures, so
// the others leave the editor's copy.
void keep_tile_objects(pugi::xml_node parent) {
    for (pugi::xml_node layer : parent.children()) {
        keep_tile_objects(layer);
        for (pugi::xml_node o = layer.child("object"); o;) {
            const pugi::xml_node next = o.next_sibling("object");
            if (!o.attribute("gid") && !o.attribute("template")) layer.remove_child(o);
            o = next;
        }
    }
}

class EditorPictures : public ::testing::TestWithParam<Example> {
protected:
    void SetUp() override {
        editor_ = on_path("tiled");
        rasteriser_ = on_path("tmxrasterizer");
        if (editor_.empty() || rasteriser_.empty() || !fs::is_directory(kExamples))
            GTEST_SKIP() << "needs the map editor installed: 'tiled' and 'tmxrasterizer' on the PATH and its "
                            "examples in "
                         << kExamples.string();
        // A copy, so the compressed examples can be unpacked beside their pictures.
        fs::copy(kExamples, temp_.path() / "examples", fs::copy_options::recursive);
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(temp_.path() / "examples")) {
            if (e.path().extension() != ".gz") continue;
            ASSERT_TRUE(run("gunzip -f " + shell_word(e.path())));
        }
    }

    test::TempDir temp_;
    std::string editor_;
    std::string rasteriser_;
};

TEST_P(EditorPictures, TheGameDrawsTheMapAsTheEditorDoes) {
    const Example& c = GetParam();
    const fs::path shipped = temp_.path() / "examples" / (std::string(c.map) + ".tmx");
    ASSERT_TRUE(fs::is_regular_file(shipped)) << shipped;
    fs::path map = shipped;
    if (std::string(c.saved_as) != ".tmx") {
        map.replace_extension(c.saved_as);
        ASSERT_TRUE(run(shell_word(editor_) + " --export-map " + shell_word(shipped) + " " + shell_word(map))) << map;
    }
    // Beside the shipped map, so that its tilesets and pictures are found
    // alike. The editor's renderer draws a template's tile only once the
    // object is detached from its template.
    const fs::path pictures_only = shipped.parent_path() / "pictures-only.tmx";
    ASSERT_TRUE(run(shell_word(editor_) + " --export-map --detach-templates " + shell_word(shipped) + " " +
                    shell_word(pictures_only)));
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(pictures_only.c_str()));
    keep_tile_objects(doc.child("map"));
    ASSERT_TRUE(doc.save_file(pictures_only.c_str()));
    const fs::path reference = temp_.path() / "editor.png";
    const std::string smoothing = c.pictures == Pictures::Sheets ? " --no-smoothing " : " ";
    ASSERT_TRUE(run(shell_word(rasteriser_) + smoothing + shell_word(pictures_only) + " " + shell_word(reference)));
    const std::optional<platform::Picture> theirs = platform::read_picture(reference.string());
    ASSERT_TRUE(theirs.has_value());
    std::string error;
    const std::optional<platform::Picture> ours =
        draw_whole_map(map.string(), (temp_.path() / "game.png").string(), error);
    ASSERT_TRUE(ours.has_value()) << error;
    const double share = differing_share(*ours, *theirs, kTolerance);
    EXPECT_LE(share, kMostDiffering) << map.filename() << ": " << share * 100.0 << " % of the pixels differ";
    std::printf("%s%s: %.3f %% of the pixels differ\n", c.map, c.saved_as, share * 100.0);
}

INSTANTIATE_TEST_SUITE_P(Examples, EditorPictures, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Example>& info) {
                             return case_name(std::string(info.param.map) + " " + (info.param.saved_as + 1));
                         });

}  // namespace
}  // namespace qel::test
