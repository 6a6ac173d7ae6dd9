// In a level the chosen gun's model is switched on; guns 2 and 5 share one.
#include <gtest/gtest.h>

#include <string>

#include "menu/MenuFixture.h"
#include "state/SharedState.h"
#include "support/sim.h"

namespace qel::test {
namespace {

// Every model starts switched off, so one found active after a step was turned on by the component
// or by the test itself.
constexpr const char* kFigure = R"({"entities": [{"name": "Aim", "components": [{"type": "weaponSkin",
    "Pistol": "Aim/Pistol", "AK": "Aim/AK", "MG": "Aim/MG", "Snipe": "Aim/Snipe",
    "Shotgun": "Aim/Shotgun", "Crossbow": "Aim/Crossbow"}],
  "children": [{"name": "Pistol", "active": false}, {"name": "AK", "active": false},
               {"name": "MG", "active": false}, {"name": "Snipe", "active": false},
               {"name": "Shotgun", "active": false}, {"name": "Crossbow", "active": false}]}]})";

TEST(weaponSkin, ShowsTheChosenGunsModelOnly) {
    struct Case {
        int gun;
        const char* model;  // null: none
    };
    const Case cases[] = {{1, "Pistol"}, {2, "Snipe"}, {3, "AK"},   {4, "Shotgun"},
                          {5, "Snipe"},  {6, "MG"},    {7, nullptr}, {0, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE("gun " + std::to_string(c.gun));
        // Each gun gets a fresh figure: the component leaves active models on, so one shared by
        // all cases would still show the earlier guns.
        Sim sim;
        PlayerShootingShared::GUN = c.gun;
        sim.load_json(kFigure);
        sim.step();
        for (const char* m : {"Pistol", "AK", "MG", "Snipe", "Shotgun", "Crossbow"}) {
            // A null model stops at the first test, before a string is built from it, and so
            // expects all six models to stay off.
            const bool on = c.model && std::string(c.model) == m;
            EXPECT_EQ(menu::entity(sim, m).active_self(), on) << m;
        }
        // The gun's number is logged even for 7 and 0, which show no model.
        EXPECT_TRUE(sim.logged(std::to_string(c.gun)));
    }
}

TEST(weaponSkin, DeactivatesNoModel) {
    Sim sim;
    PlayerShootingShared::GUN = 3;
    sim.load_json(kFigure);
    // Pistol is switched on by hand while gun 3 stands for AK. Both are active after the step,
    // because the component turns its model on without clearing the others.
    menu::entity(sim, "Pistol").set_active(true);
    sim.step();
    EXPECT_TRUE(menu::entity(sim, "Pistol").active_self());
    EXPECT_TRUE(menu::entity(sim, "AK").active_self());
}

}  // namespace
}  // namespace qel::test
