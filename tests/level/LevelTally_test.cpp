// The level's tally on screen: kills against the quota and the money held on
// the HUD, the level's kills and earnings on the victory panel, and the
// amount of a money pickup where it was taken.
#include <gtest/gtest.h>

#include <string>

#include "enemies/Enemy.h"
#include "engine/core/runtime.h"
#include "engine/core/template.h"
#include "engine/presentation/render/WorldText.h"
#include "engine/presentation/ui/Text.h"
#include "fx/DamageFlash.h"
#include "level/Finish.h"
#include "level/LevelTally.h"
#include "level/UI.h"
#include "player/Player.h"
#include "support/LayoutScreens.h"
#include "support/sim.h"

namespace qel::test {
namespace {

// The Finish literal carries its own trailing comma, so the entity list stays valid with or
// without it. Leaving it out gives a level that has no quota.
std::string tally_scene(bool with_finish) {
    const std::string finish =
        with_finish ? R"({"name": "Goal", "components": [{"type": "Finish", "Kills": 4}]},)" : "";
    return R"({"entities": [)" + finish + R"(
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
          {"name": "Kills", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
          {"name": "Money", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
          {"name": "Summary", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
          {"name": "Tally", "components": [{"type": "LevelTally", "KillsText": "Canvas/Kills",
              "MoneyText": "Canvas/Money", "SummaryText": "Canvas/Summary"}]}]}]})";
}

// Dereferences unchecked, so the path must name an entity that has a Text.
std::string text_of(Sim& sim, const std::string& path) { return sim.get(path).get_component<Text>()->text; }

TEST(LevelTally, CountsKillsAgainstTheQuotaAndTheMoneyEarnedSinceTheLevelStarted) {
    struct Case {
        const char* what;
        bool finish;
        int money_at_start;
        int kills;
        int earned;
        const char* kills_line;
        const char* money_line;
        const char* summary;
    };
    // With 120 at the start and 25 earned, the HUD shows the total of 145 while the summary shows
    // only the 25. Kills beyond the quota are not capped, hence 6 / 4, and without a finish zone
    // the line drops the quota part.
    const Case cases[] = {
        {"fresh level", true, 0, 0, 0, "KILLS 0 / 4", "$0", "KILLS 0\nEARNED $0"},
        {"money carried in", true, 120, 3, 25, "KILLS 3 / 4", "$145", "KILLS 3\nEARNED $25"},
        {"past the quota", true, 40, 6, 90, "KILLS 6 / 4", "$130", "KILLS 6\nEARNED $90"},
        {"no finish zone", false, 10, 2, 5, "KILLS 2", "$15", "KILLS 2\nEARNED $5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sim sim;
        // Set before the scene loads, because the tally measures earnings from the money held when
        // the level starts. Set after the first step, it would count as earned.
        MainMenuControllerShared::MONEY = c.money_at_start;
        sim.load_json(tally_scene(c.finish));
        // Start-up has to be over before the additions below, since Finish zeroes the kill count
        // in it. The last case has no Finish and still expects 2 after a case that ended at 6, so
        // it relies on the count being back at 0 in a new Sim.
        sim.step();
        FinishShared::currentKills += c.kills;  // as deaths count them
        MainMenuControllerShared::MONEY += c.earned;
        sim.step();
        EXPECT_EQ(text_of(sim, "Canvas/Kills"), c.kills_line);
        EXPECT_EQ(text_of(sim, "Canvas/Money"), c.money_line);
        EXPECT_EQ(text_of(sim, "Canvas/Summary"), c.summary);
    }
}

// EXPECT_NE records a missing template by name but does not stop the test, and the null goes back
// to the caller.
const Template* find_template(const char* name) {
    const Template* t = Runtime::get().templates().find(name);
    EXPECT_NE(t, nullptr) << name;
    return t;
}

// Takes the first active enemy in scene order. It returns null when there is none, which the
// caller has to check.
Enemy* first_enemy(Sim& sim) {
    for (Entity* e : sim.scene().all_entities())
        if (auto* enemy = e->get_component<Enemy>(); enemy && e->active()) return enemy;
    return nullptr;
}

// The rectangle a text line of the draw list is drawn in, lower-left origin.
bool text_inside(const DrawList& frame, const std::string& line, const ScreenRect& box) {
    // The first text command equal to line decides, and touching the box's edge counts as inside.
    // The whole command text has to match, so a two-line summary is looked up one line at a time.
    // A line that is not drawn at all gives false.
    for (const DrawCommand& c : frame.commands) {
        if (c.kind != DrawKind::Text || c.text != line) continue;
        const ScreenRect& r = c.control_rect;
        return r.x >= box.x && r.y >= box.y && r.x + r.w <= box.x + box.w && r.y + r.h <= box.y + box.h;
    }
    return false;
}

// Matches the control by address and takes the first command drawn for it. An undrawn control
// marks the test as failed, but the default rectangle lets it run on.
ScreenRect rect_of(const DrawList& frame, const Entity& control) {
    for (const DrawCommand& c : frame.commands)
        if (c.control.get() == &control) return c.control_rect;
    ADD_FAILURE() << control.name() << " is not drawn";
    return {};
}

TEST(LevelTally, TheShippedLevelShowsAPickupAKillAndAHitAndSumsThemUpAtTheFinish) {
    Sim sim;
    sim.set_screen(1280, 720);
    sim.load_scene("Level3");
    sim.step(3);
    Player* figure = PlayerShared::instance.get();
    ASSERT_NE(figure, nullptr);
    // Read from the running level, so a different quota in the level's data does not break the
    // expectations below.
    const int quota = FinishShared::instance->Kills;
    EXPECT_EQ(text_of(sim, "Canvas/HUD/Tally/Kills"), "KILLS 0 / " + std::to_string(quota));
    EXPECT_EQ(text_of(sim, "Canvas/HUD/Tally/Money"), "$0");

    // A money pickup on the figure: "+5" rises from where it lay.
    const Vec3 at = figure->entity().position() + Vec3{0.1f, 0.0f, 0.0f};
    // The pickup lies 0.1 to the side of the figure, which lets the x check below tell the
    // pickup's place from the figure's.
    spawn(TemplateRef{"Pickup Money", find_template("Pickup Money")}, at, 0.0f);
    ASSERT_TRUE(sim.step_until([] { return MainMenuControllerShared::MONEY == 5; }, 30));
    const Entity* popup = nullptr;
    for (Entity* e : sim.scene().all_entities())
        if (e->template_name() == "Money Popup") popup = e;
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->get_component_in_children<WorldText>()->text, "+5");
    EXPECT_NEAR(popup->position().x, at.x, 1e-4f);
    // The popup may already have risen for some frames, so its height is checked against a range
    // of 0.5, while x has to match closely.
    EXPECT_GE(popup->position().y, at.y);
    EXPECT_LT(popup->position().y, at.y + 0.5f);

    // A kill pays the enemy's reward and counts against the quota.
    Enemy* enemy = first_enemy(sim);
    ASSERT_NE(enemy, nullptr);
    // Copied before the kill, because the enemy may be gone when the sum is checked.
    const int reward = enemy->reward;
    // With 1 health left, a single mine is enough to kill.
    enemy->curHP = 1.0f;
    const Vec3 e = enemy->entity().position();
    Entity* mine = spawn(TemplateRef{"Mine", find_template("Mine")}, e, 0.0f);
    ASSERT_NE(mine, nullptr);
    // The mine is handed to the handler directly, so the kill does not depend on the physics step
    // finding the contact.
    enemy->on_trigger_begin(*mine);
    sim.step();
    EXPECT_EQ(FinishShared::currentKills, 1);
    EXPECT_EQ(text_of(sim, "Canvas/HUD/Tally/Kills"), "KILLS 1 / " + std::to_string(quota));
    EXPECT_EQ(text_of(sim, "Canvas/HUD/Tally/Money"), "$" + std::to_string(5 + reward));

    // A hit flashes the edges.
    PlayerShared::HP -= 10.0f;
    // Health was lowered in the shared state without any hit, so the flash has to follow from the
    // drop alone.
    sim.step();
    EXPECT_GT(sim.get("Canvas/HUD/DamageFlash").get_component<DamageFlash>()->opacity(), 0.0f);

    // The victory panel sums the level up, inside its box.
    UIShared::instance->LevelCompletePanelMoveIn();
    // The panel slides in, and a full second lets it come to rest before its box is measured.
    sim.step(60);
    const std::string earned = "EARNED $" + std::to_string(5 + reward);
    EXPECT_EQ(text_of(sim, "Canvas/CompletePanel/CompletePanelBG/Summary"), "KILLS 1\n" + earned);
    const auto sized = frame_at(sim, 1280, 720);
    ASSERT_NE(sized, nullptr);
    // A reference into sized, which therefore has to stay alive until the last check.
    const DrawList& frame = sized->frame;
    const ScreenRect box = rect_of(frame, sim.get("Canvas/CompletePanel/CompletePanelBG"));
    EXPECT_TRUE(text_inside(frame, "KILLS 1", box));
    EXPECT_TRUE(text_inside(frame, earned, box));
}

}  // namespace
}  // namespace qel::test
