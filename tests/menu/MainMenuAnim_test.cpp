// Panel motion: every move's target and duration, the extra steps, and the
// camera's hook that starts the level.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/schema.h"
#include "menu/MainMenuAnim.h"
#include "menu/MenuFixture.h"
#include "menu/ScriptOnCameraAnim.h"
#include "support/sim.h"

namespace qel::test {
namespace {

using menu::entity;

// One part's motion along one axis: the local coordinate it must reach and the seconds it takes.
struct Move {
    const char* entity;
    char axis;
    float target;
    float duration;
};

struct OpCase {
    const char* op;
    std::vector<Move> moves;
};

// An axis other than 'x' is read as y.
float coord(Sim& sim, const Move& m) {
    Vec3 p = entity(sim, m.entity).local_position();
    return m.axis == 'x' ? p.x : p.y;
}

TEST(MainMenuAnim, EveryMoveReachesItsTargetAtTheEndOfItsDuration) {
    const OpCase cases[] = {
        {"MenuBtnMoveIn", {{"PlayBtn", 'x', -724, 0.5f}, {"SettingsBtn", 'x', -724, 0.8f}, {"QuitBtn", 'x', -724, 1.0f}}},
        {"MenuBtnMoveOut",
         {{"PlayBtn", 'x', -2370, 0.5f}, {"SettingsBtn", 'x', -2370, 0.8f}, {"QuitBtn", 'x', -2370, 1.0f}}},
        {"SettingMoveIn", {{"SettingPanel", 'x', 0, 0.5f}, {"SettingBack", 'y', -518, 0.5f}}},
        {"SettingMoveOut", {{"SettingPanel", 'x', -2000, 0.5f}, {"SettingBack", 'y', -719, 0.5f}}},
        {"LevelSelectionIn", {{"LevelPanel", 'x', 0, 0.5f}, {"LevelBack", 'y', -518, 0.5f}}},
        {"LevelSelectionOut", {{"LevelPanel", 'x', -2200, 0.5f}, {"LevelBack", 'y', -719, 0.5f}}},
        {"WeaponSelectionIn",
         {{"WeaponPanel", 'x', 0, 0.5f}, {"WeaponPlay", 'y', -518, 0.5f}, {"WeaponBack", 'y', -518, 0.5f}}},
        {"WeaponSelectionOut",
         {{"WeaponPanel", 'x', 2350, 0.5f}, {"WeaponPlay", 'y', -719, 0.5f}, {"WeaponBack", 'y', -719, 0.5f}}},
        {"WeaponSelectionOutForCS",
         {{"WeaponPanel", 'x', 2350, 0.5f}, {"WeaponPlay", 'y', -719, 0.5f}, {"WeaponBack", 'y', -719, 0.5f}}},
    };
    for (const OpCase& c : cases) {
        SCOPED_TRACE(c.op);
        Sim sim;
        // Return code 7: no move at start-up, every part at its starting place.
        sim.prefs().set_int("MainMenuController", 7);
        menu::load_menu(sim);
        MainMenuAnim* mover = entity(sim, "Menu").get_component<MainMenuAnim>();
        // The operation is called by its name as text, so a name that cannot be resolved stops the
        // test here.
        ASSERT_TRUE(call_op(*mover, c.op));
        // Each part's coordinate after every frame; index 0 is before the first frame.
        std::vector<std::vector<float>> track(c.moves.size());
        // 70 frames outlast the longest move, 1.0 s or 60 frames, and leave room for the index one
        // past its end.
        for (int f = 0; f <= 70; ++f) {
            for (std::size_t i = 0; i < c.moves.size(); ++i) track[i].push_back(coord(sim, c.moves[i]));
            sim.step();
        }
        for (std::size_t i = 0; i < c.moves.size(); ++i) {
            const Move& m = c.moves[i];
            SCOPED_TRACE(m.entity);
            // Just before the end the part is on its way; from the end on it is there.
            const int end_frame = static_cast<int>(std::ceil(m.duration * 60.0f - 1e-3f));
            // For 0.5 s the end frame is 30: the part is compared at index 28, still moving, and
            // at 31, arrived. The 1e-3 taken off before rounding up keeps float noise in the
            // product from adding a frame.
            const float start = track[i][0];
            const float before = track[i][static_cast<std::size_t>(end_frame - 2)];
            EXPECT_NE(before, m.target);
            EXPECT_NE(before, start);
            // Being nearer than at the start rules out a move that runs the wrong way.
            EXPECT_LT(std::abs(before - m.target), std::abs(start - m.target));
            EXPECT_FLOAT_EQ(track[i][static_cast<std::size_t>(end_frame + 1)], m.target);
            EXPECT_FLOAT_EQ(track[i].back(), m.target);
        }
    }
}

TEST(MainMenuAnim, WeaponPanelMovesCarryTheirExtraSteps) {
    struct Case {
        const char* op;
        int clicks;
        float level_x;
        float level_back_y;
    };
    // Bringing the weapon panel in sends the level panel out to -2200 and -719; taking it out
    // brings the level panel back to 0 and -518. The CS variant does neither and plays no click,
    // so the level panel keeps its starting place at -1000 and -600.
    const Case cases[] = {
        {"WeaponSelectionIn", 1, -2200, -719},
        {"WeaponSelectionOut", 1, 0, -518},
        {"WeaponSelectionOutForCS", 0, -1000, -600},  // level panel stays put
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        Sim sim;
        // The code has to be stored before the menu loads, because start-up reads it to choose an
        // opening move, which would disturb the places checked here.
        sim.prefs().set_int("MainMenuController", 7);
        menu::load_menu(sim);
        ASSERT_TRUE(call_op(*entity(sim, "Menu").get_component<MainMenuAnim>(), c.op));
        // No frame has run since the call, so the click is played at once and not when the slide
        // ends.
        EXPECT_EQ(static_cast<int>(sim.audio().one_shots().size()), c.clicks);
        menu::settle(sim);
        EXPECT_FLOAT_EQ(entity(sim, "LevelPanel").local_position().x, c.level_x);
        EXPECT_FLOAT_EQ(entity(sim, "LevelBack").local_position().y, c.level_back_y);
    }
}

TEST(MainMenuAnim, PublishesItselfAtStartUp) {
    Sim sim;
    menu::load_menu(sim);
    EXPECT_EQ(MainMenuAnimShared::instance.get(), entity(sim, "Menu").get_component<MainMenuAnim>());
}

TEST(ScriptOnCameraAnim, StartGameRunsTheStartRoutineOnTheCamera) {
    Sim sim;
    menu::use_fixture_project(sim);
    sim.prefs().set_int("levels", 2);
    menu::load_menu(sim);
    MainMenuControllerShared::Level = 2;
    entity(sim, "Cam").get_component<ScriptOnCameraAnim>()->StartGame();
    EXPECT_EQ(sim.audio().one_shots().size(), 1u);
    // The level does not load at once: after 25 frames the menu is still the scene, and by frame
    // 35 the chosen level has replaced it.
    sim.step(25);
    EXPECT_EQ(sim.scene().build_index(), 0);
    sim.step(10);
    EXPECT_EQ(sim.scene().build_index(), 2);
}

TEST(ScriptOnCameraAnim, StartRoutineEndsWithTheCamera) {
    Sim sim;
    menu::use_fixture_project(sim);
    menu::load_menu(sim);
    entity(sim, "Cam").get_component<ScriptOnCameraAnim>()->StartGame();
    // Deactivating the camera stops the routine that runs on it. 60 frames are well past the 35 by
    // which the level loads when the camera stays active.
    entity(sim, "Cam").set_active(false);
    sim.step(60);
    EXPECT_EQ(sim.scene().build_index(), 0);
}

}  // namespace
}  // namespace qel::test
