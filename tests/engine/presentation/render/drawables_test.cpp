// Drawable settings read from data, with their defaults; unknown shapes are reported.
#include <gtest/gtest.h>

#include "engine/presentation/render/Sprite.h"
#include "engine/presentation/render/WorldText.h"
#include "engine/core/scene_loader.h"
#include "engine/presentation/ui/Text.h"
#include "support/sim.h"

namespace qel::test {
namespace {

// Loads drawable components from JSON and checks the values they end up with, both given and
// default. Bad input is treated in two ways: a malformed texture_rect stops the load with a
// LoadError, while an unknown shape, fill method or alignment still loads and is reported in the
// log. The tests read components straight after loading, with no step in between, so settings must
// be complete by then.
TEST(Drawables, SettingsFromDataAndDefaults) {
    Sim sim(1.0f / 60.0f, false);
    sim.load_json(R"({"name": "S", "entities": [
        {"name": "Wall", "components": [{"type": "Sprite", "shape": "polygon", "points": [[0, 0], [1, 0], [0, 1]],
            "colour": [0.5, 0.5, 0.5, 1], "sorting_order": -2}]},
        {"name": "Plain", "components": [{"type": "Sprite"}, {"type": "WorldText"}, {"type": "Text"}]},
        {"name": "Hint", "components": [{"type": "WorldText", "text": "Mine", "character_size": 0.1, "font_size": 40}]},
        {"name": "Money", "components": [{"type": "RectTransform"},
            {"type": "Text", "text": "120", "font_size": 60, "alignment": "right", "vertical": "middle"}]}]})");
    auto* wall = sim.get("Wall").get_component<Sprite>();
    EXPECT_EQ(wall->shape, "polygon");
    ASSERT_EQ(wall->points.size(), 3u);
    EXPECT_EQ(wall->points[2], (Vec2{0, 1}));
    EXPECT_EQ(wall->sorting_order, -2);
    auto* plain = sim.get("Plain").get_component<Sprite>();
    EXPECT_EQ(plain->shape, "box");
    EXPECT_EQ(plain->size, (Vec2{1, 1}));
    EXPECT_TRUE(plain->visible);
    auto* wt = sim.get("Plain").get_component<WorldText>();
    EXPECT_EQ(wt->effective_font_size(), 13);
    // The line height is character size * font size / 10. The default 1.3 fits a font size of 13
    // at character size 1, and Hint below gives 0.1 * 40 / 10 = 0.4.
    EXPECT_FLOAT_EQ(wt->line_height(), 1.3f);
    auto* hint = sim.get("Hint").get_component<WorldText>();
    EXPECT_FLOAT_EQ(hint->line_height(), 0.1f * 40.0f / 10.0f);
    // The height is worked out from the current fields on each call, so changing the character
    // size after the load takes effect at once.
    hint->character_size = 0.0f;
    EXPECT_FLOAT_EQ(hint->line_height(), 0.0f) << "character size 0 hides the text";
    auto* money = sim.get("Money").get_component<Text>();
    EXPECT_EQ(money->text, "120");
    EXPECT_EQ(money->font_size, 60);
    EXPECT_EQ(money->alignment, "right");
    EXPECT_EQ(money->vertical_alignment, "middle");
    // Valid names must leave no such report, the counterpart of the unknown names tested further
    // down.
    EXPECT_FALSE(sim.logged("unknown"));
}

TEST(Drawables, SpriteTakesAPartOfItsTextureAndAnOffset) {
    Sim sim(1.0f / 60.0f, false);
    sim.load_json(R"({"name": "S", "entities": [
        {"name": "Tiles", "components": [
            {"type": "Sprite", "texture_rect": [64, 32, 32, 16], "offset": [1.5, -0.5]},
            {"type": "Sprite"}]}]})");
    // An entity may hold several Sprites. They come back in the order of the data, which the
    // indices below rely on.
    auto sprites = sim.get("Tiles").get_components<Sprite>();
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[0]->texture_rect, (TextureRect{64, 32, 32, 16}));
    EXPECT_FALSE(sprites[0]->texture_rect.whole());
    EXPECT_EQ(sprites[0]->offset, (Vec2{1.5f, -0.5f}));
    EXPECT_TRUE(sprites[1]->texture_rect.whole()) << "by default the whole texture";
    EXPECT_EQ(sprites[1]->offset, (Vec2{0, 0}));

    // Three faults are covered: too few numbers, a negative width, and a string in place of an
    // array.
    for (const char* bad : {"[1, 2, 3]", "[0, 0, -32, 32]", "\"all\""}) {
        Sim other(1.0f / 60.0f, false);
        try {
            other.load_json(std::string(R"({"name": "S", "entities": [{"name": "T", "components": [
                {"type": "Sprite", "texture_rect": )") + bad + "}]}]}");
            ADD_FAILURE() << bad << ": loaded";
        } catch (const LoadError& e) {
            // The message has to name the field at fault, whichever of the three faults it was.
            const std::string m = e.what();
            EXPECT_NE(m.find("texture_rect"), std::string::npos) << m;
        }
    }
}

TEST(Drawables, UnknownNamesAreReported) {
    struct Case {
        const char* component;
        const char* expected;
    };
    // The accepted words differ by setting: vertical alignment takes "middle", as Money uses
    // above, so "center" is unknown.
    const Case cases[] = {
        {R"({"type": "Sprite", "shape": "star"})", "unknown shape 'star'"},
        {R"({"type": "Image", "shape": "star"})", "unknown shape 'star'"},
        {R"({"type": "Image", "fill_method": "diagonal"})", "unknown fill method 'diagonal'"},
        {R"({"type": "Text", "alignment": "justify"})", "unknown alignment 'justify'"},
        {R"({"type": "Text", "vertical": "center"})", "unknown vertical alignment 'center'"},
    };
    for (const Case& c : cases) {
        Sim sim(1.0f / 60.0f, false);
        // The RectTransform is added ahead of every component under test, as Image and Text are UI
        // parts; the Sprite case simply carries it along. The load must succeed despite the bad
        // name, since an exception here would fail the test.
        sim.load_json(std::string(R"({"name": "S", "entities": [{"name": "E", "components": [{"type": "RectTransform"}, )") +
                      c.component + "]}]}");
        EXPECT_TRUE(sim.logged(c.expected)) << c.component;
    }
}

}  // namespace
}  // namespace qel::test
