// The shipped menu tells the player what is locked and what a purchase costs.
#include <gtest/gtest.h>

#include <string>

#include "engine/presentation/ui/RectTransform.h"
#include "engine/presentation/ui/Text.h"
#include "menu/MainMenuController.h"
#include "menu/MenuFixture.h"
#include "menu/WeaponPrice.h"
#include "state/PrefKeys.h"
#include "support/sim.h"

namespace qel::test {
namespace {

using menu::entity;

// Loads the real menu scene with given progress, money and screen size, so the tests check the
// texts, padlocks and layout that the player gets. All settings go in before the load because
// start-up reads them, and one step lets it run. The tests then find entities by name or path and
// read their text, active state or screen rectangle.
void open_shipped_menu(Sim& sim, int levels, int money, int width = 1920, int height = 1080) {
    sim.set_screen(width, height);
    sim.prefs().set_int(PrefKeys::levels, levels);
    sim.prefs().set_int(PrefKeys::money, money);
    sim.load_scene("MainMenu");
    sim.step();
}

TEST(MenuFeedback, ThePurchaseDialogNamesTheGunItsPriceAndTheBalance) {
    struct Case {
        int gun;
        const char* message;
        const char* detail;
    };
    const Case cases[] = {{2, "Buy Kar?", "Price $100, you have $640"},
                          {3, "Buy AK?", "Price $200, you have $640"},
                          {4, "Buy Shotgun?", "Price $350, you have $640"},
                          {5, "Buy Sniper?", "Price $400, you have $640"},
                          {6, "Buy Machine gun?", "Price $500, you have $640"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gun);
        Sim sim;
        // Seven levels open all gun gates and $640 covers the highest price, $500, so each of the
        // five cards can offer its purchase.
        open_shipped_menu(sim, 7, 640);
        const std::string card = "Canvas/WeaponPanel/a" + std::to_string(c.gun);
        sim.get(card).get_component<WeaponPrice>()->WeaponSelected();
        ASSERT_TRUE(entity(sim, "AreYouSurePanel").active_self());
        EXPECT_EQ(entity(sim, "AreYouSurePanel").find_child("Box/Message")->get_component<Text>()->text, c.message);
        EXPECT_EQ(entity(sim, "AreYouSurePanel").find_child("Box/Detail")->get_component<Text>()->text, c.detail);
    }
}

TEST(MenuFeedback, LockedLevelsCarryAPadlockAndUnlockedOnesDoNot) {
    for (const int levels : {1, 4, 10, 11}) {
        SCOPED_TRACE(levels);
        Sim sim;
        open_shipped_menu(sim, levels, 0);
        for (int n = 1; n <= 10; ++n) {
            const Entity* lock = entity(sim, "L" + std::to_string(n)).find_child("Lock");
            ASSERT_NE(lock, nullptr) << n;
            // With 4 levels the padlocks show on 5 to 10; with 10 or 11 none shows.
            EXPECT_EQ(lock->active_self(), n > levels) << "level " << n;
        }
    }
}

// The comparisons are strict, so rectangles that only share an edge do not count as overlapping.
bool overlap(const ScreenRect& a, const ScreenRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST(MenuFeedback, TheLevelGateOfAGunCardLeavesItsPriceClear) {
    // One wide and one tall screen, since the layout may shift with the aspect ratio.
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{1080, 2340}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Sim sim;
        // With one level unlocked the gates of guns 2 to 6 are all still up.
        open_shipped_menu(sim, 1, 0, w, h);
        for (int k = 2; k <= 6; ++k) {
            const std::string n = std::to_string(k);
            const Entity& gate = sim.get("Canvas/WeaponPanel/a" + n + "R" + n);
            ASSERT_TRUE(gate.active()) << "gun " << k << " is gated";
            const ScreenRect need = gate.find_child("Need")->get_component<RectTransform>()->screen_rect();
            const ScreenRect price =
                sim.get("Canvas/WeaponPanel/a" + n + "/PriceTag").get_component<RectTransform>()->screen_rect();
            // Rules out a label collapsed to no width, for which a missing overlap would say
            // little.
            EXPECT_GT(need.w, 0.0f);
            EXPECT_FALSE(overlap(need, price)) << "gun " << k;
        }
    }
}

}  // namespace
}  // namespace qel::test
