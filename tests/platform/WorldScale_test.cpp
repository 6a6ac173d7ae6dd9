// One world scale per physical size: on the same phone held upright and
// sideways the figure is drawn at the same size, and every world text (the
// hints as the figure stands at them, the pickup's sign, the money popup)
// reads at least 2 mm high on the phone's own density, inside the screen;
// sideways on a wide phone no button hides what lies within the aim's reach.
// Read from the draw list, with the font the screen draws with; the start of
// the level is pictured in both orientations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/template.h"
#include "engine/presentation/DrawListBuilder.h"
#include "engine/presentation/render/Camera.h"
#include "engine/presentation/render/Sprite.h"
#include "engine/presentation/render/WorldText.h"
#include "engine/presentation/ui/Button.h"
#include "engine/presentation/ui/Text.h"
#include "fx/TEXTS.h"
#include "platform/headless/OffscreenCanvas.h"
#include "platform/sdl_common/Raster.h"
#include "player/Player.h"
#include "player/PlayerAIM.h"
#include "support/sim.h"

namespace qel::platform {
namespace {

// DejaVu Sans: a capital is 1493 of the em's 2048 units high, and a line is
// 1.17 times the font's pixel size.
constexpr float kCapPerFontPixel = 1493.0f / 2048.0f;
constexpr float kLineHeightPerFontPixel = 1.17f;
constexpr float kMinCapMm = 2.0f;

struct Phone {
    const char* name;
    int short_side;
    int long_side;
    float dpi;
};

const Phone kPhones[] = {
    {"Large", 1080, 2340, 400.0f},
    {"Small", 540, 1170, 200.0f},
    {"Compact", 720, 1280, 320.0f},
};

float cap_height_px(float line_height) {
    return std::round(line_height / kLineHeightPerFontPixel) * kCapPerFontPixel;
}

struct Level1 {
    test::Sim sim;
    OffscreenCanvas canvas;
    Level1(int w, int h, float dpi) : canvas(w, h) {
        sim.set_screen(w, h);
        sim.runtime().input().set_screen_dpi(dpi);
        sim.load_scene("Level1Tutorial");
        sim.step(5);
    }
    DrawList frame() { return build_draw_list(sim.runtime(), *canvas.raster(), canvas.width(), canvas.height()); }
    Entity& figure() { return PlayerShared::instance->entity(); }
};

// The figure's body: the flat shape of its visual's colour nearest the screen's centre.
std::optional<float> figure_diameter(const DrawList& frame, Rgba8 body) {
    const Vec2 centre{frame.width * 0.5f, frame.height * 0.5f};
    std::optional<float> best;
    float nearest = 1e9f;
    for (const DrawCommand& c : frame.commands)
        for (const FlatShape& f : c.flats) {
            if (c.kind != DrawKind::Flat || f.colour != body) continue;
            const float d = (f.at + f.size * 0.5f - centre).length();
            if (d < nearest) {
                nearest = d;
                best = f.size.x;
            }
        }
    return best;
}

void PrintTo(const Phone& p, std::ostream* os) { *os << p.name; }

class WorldScale : public ::testing::TestWithParam<Phone> {};

TEST_P(WorldScale, TheFigureIsAsLargeUprightAsSideways) {
    const Phone p = GetParam();
    std::vector<float> sizes;
    for (bool upright : {true, false}) {
        const int w = upright ? p.short_side : p.long_side;
        const int h = upright ? p.long_side : p.short_side;
        Level1 level(w, h, p.dpi);
        ASSERT_TRUE(level.canvas.valid());
        const Sprite* visual = level.figure().find_child("Visual")->get_component<Sprite>();
        ASSERT_NE(visual, nullptr);
        const DrawList frame = level.frame();
        const std::optional<float> d = figure_diameter(frame, to_rgba8(visual->colour));
        ASSERT_TRUE(d.has_value()) << w << "x" << h << ": the figure is not drawn";
        sizes.push_back(*d);
        // For a person to compare the two.
        const std::filesystem::path dir = std::filesystem::path(QEL_TEST_OUTPUT_DIR) / "screenshots";
        std::filesystem::create_directories(dir);
        const std::string name = "Level1Tutorial_Start_" + std::to_string(w) + "x" + std::to_string(h) + ".png";
        ASSERT_TRUE(level.canvas.shoot(frame, (dir / name).string()));
    }
    EXPECT_NEAR(sizes[0], sizes[1], 0.1f * sizes[1]) << "upright " << sizes[0] << " px, sideways " << sizes[1] << " px";
    // Not a speck: at least 2 mm across on the phone.
    EXPECT_GE(sizes[0], kMinCapMm / 25.4f * p.dpi);
}

// Every world text line of the frame that belongs to `texts` and shows: at
// least 2 mm high and, where it must `fit`, wholly inside the screen.
void expect_readable(const DrawList& frame, Raster& raster, float dpi, const std::vector<std::string>& texts,
                     const std::string& where, bool fit) {
    const float min_cap = kMinCapMm / 25.4f * dpi;
    int seen = 0;
    for (const DrawCommand& c : frame.commands) {
        if (c.kind != DrawKind::Text || c.control) continue;
        bool ours = false;
        for (const std::string& t : texts) ours = ours || t.find(c.text) != std::string::npos;
        const float w = text_width(raster, c.text, c.line_height);
        const bool inside = c.at.x >= 0.0f && c.at.y >= 0.0f && c.at.x + w <= frame.width &&
                            c.at.y + c.line_height <= frame.height;
        const bool off = c.at.x + w < 0.0f || c.at.y + c.line_height < 0.0f || c.at.x > frame.width ||
                         c.at.y > frame.height;
        if (!ours || off) continue;
        ++seen;
        EXPECT_GE(cap_height_px(c.line_height), min_cap) << where << ": \"" << c.text << "\" is drawn "
                                                          << c.line_height << " px high";
        if (fit) {
            EXPECT_TRUE(inside) << where << ": \"" << c.text << "\" is cut off at " << c.at.x << "," << c.at.y << " "
                                << w << " px wide";
        }
    }
    EXPECT_GT(seen, 0) << where << ": none of the texts is drawn";
}

TEST_P(WorldScale, WorldTextReadsAtTwoMillimetresOnThePhone) {
    const Phone p = GetParam();
    for (bool upright : {true, false}) {
        const int w = upright ? p.short_side : p.long_side;
        const int h = upright ? p.long_side : p.short_side;
        const std::string shape = std::to_string(w) + "x" + std::to_string(h);
        Level1 level(w, h, p.dpi);
        ASSERT_TRUE(level.canvas.valid());
        std::vector<Entity*> hints;
        for (TEXTS* t : level.sim.scene().find_components<TEXTS>()) hints.push_back(&t->entity());
        ASSERT_FALSE(hints.empty());
        // The figure stands at each hint in turn, where it shows at its full size.
        for (Entity* hint : hints) {
            level.figure().set_position(hint->position() - Vec3{0.0f, 0.3f, 0.0f});
            level.sim.step(2);
            const WorldText* text = hint->get_component<WorldText>();
            expect_readable(level.frame(), *level.canvas.raster(), p.dpi, {text->text}, shape + " hint", true);
        }
        // A pickup's sign and the amount it pays, beside the figure.
        const Vec3 at = level.figure().position() + Vec3{0.0f, 1.2f, 0.0f};
        Entity* coin = spawn(TemplateRef{"Pickup Money", Runtime::get().templates().find("Pickup Money")}, at, 0.0f);
        ASSERT_NE(coin, nullptr);
        level.sim.step();
        expect_readable(level.frame(), *level.canvas.raster(), p.dpi, {"$"}, shape + " coin", false);
        level.figure().set_position(at);
        level.sim.step(3);
        expect_readable(level.frame(), *level.canvas.raster(), p.dpi, {"+5"}, shape + " popup", true);
    }
}

// Every phone shape with its density, from 4:3 to 21:9, upright and sideways.
const Phone kHudPhones[] = {
    {"Large", 1080, 2340, 400.0f},  {"Small", 540, 1170, 200.0f}, {"Compact", 720, 1280, 320.0f},
    {"Tablet", 768, 1024, 132.0f}, {"Widest", 1080, 2560, 400.0f},
};

// Every label the HUD shows (gauges, buttons, the tally, the mines left)
// reads at least 2 mm high, as world text does.
TEST(WorldScale, EveryHudLabelReadsAtTwoMillimetresOnThePhone) {
    for (const Phone& p : kHudPhones)
        for (bool upright : {true, false}) {
            const int w = upright ? p.short_side : p.long_side;
            const int h = upright ? p.long_side : p.short_side;
            const std::string shape = std::to_string(w) + "x" + std::to_string(h);
            Level1 level(w, h, p.dpi);
            ASSERT_TRUE(level.canvas.valid());
            std::vector<std::string> labels;
            for (const Text* t : level.sim.scene().find_components<Text>()) {
                const std::string path = t->entity().path();
                if (path.rfind("Canvas/HUD/", 0) == 0 && t->enabled_text && !t->text.empty()) labels.push_back(path);
            }
            ASSERT_GE(labels.size(), 9u) << shape;
            const float min_cap = kMinCapMm / 25.4f * p.dpi;
            for (const DrawCommand& c : level.frame().commands) {
                if (c.kind != DrawKind::Text || !c.control) continue;
                const auto it = std::find(labels.begin(), labels.end(), c.control->path());
                if (it == labels.end()) continue;
                EXPECT_GE(cap_height_px(c.line_height), min_cap)
                    << shape << ": \"" << c.text << "\" of " << *it << " has a cap height of "
                    << cap_height_px(c.line_height) / p.dpi * 25.4f << " mm";
                labels.erase(it);
            }
            for (const std::string& missing : labels) ADD_FAILURE() << shape << ": " << missing << " is not drawn";
        }
}

// Sideways on a wide phone the buttons stand at the screen's right edge:
// the world's scale keeps them beyond the aim's reach from the figure, so
// no enemy it aims at, nor one close enough to see it, hides under one.
TEST(WorldScale, NothingWithinTheAimsReachHidesUnderAButtonOnAWidePhone) {
    for (const Phone& p : {Phone{"Wide", 1080, 2340, 400.0f}, Phone{"Widest", 1080, 2560, 0.0f}}) {
        Level1 level(p.long_side, p.short_side, p.dpi);
        ASSERT_TRUE(level.canvas.valid());
        const PlayerAIM* aim = level.figure().get_component_in_children<PlayerAIM>();
        const Camera* cam = Camera::main();
        ASSERT_NE(aim, nullptr);
        ASSERT_NE(cam, nullptr);
        const float reach = aim->maxdist / cam->units_per_pixel();
        const Vec2 figure = cam->world_to_screen(level.figure().position().xy());
        int buttons = 0;
        for (const DrawCommand& c : level.frame().commands) {
            const Entity* e = c.control.get();
            if (!e || !e->get_component<Button>()) continue;
            ++buttons;
            const ScreenRect& r = c.control_rect;
            const float dx = std::max({r.x - figure.x, 0.0f, figure.x - (r.x + r.w)});
            const float dy = std::max({r.y - figure.y, 0.0f, figure.y - (r.y + r.h)});
            EXPECT_GE(std::sqrt(dx * dx + dy * dy), reach) << p.long_side << "x" << p.short_side << ": " << e->path();
        }
        EXPECT_GE(buttons, 5);
    }
}

INSTANTIATE_TEST_SUITE_P(Phones, WorldScale, ::testing::ValuesIn(kPhones),
                         [](const ::testing::TestParamInfo<Phone>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qel::platform
