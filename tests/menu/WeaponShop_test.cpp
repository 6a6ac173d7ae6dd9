// The gun shop: the decision table of a gun press, the two dialogs, purchase
// writes, and a purchase that survives a restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/presentation/ui/Image.h"
#include "engine/presentation/ui/Text.h"
#include "engine/core/prefs.h"
#include "engine/services/prefs/SqlitePrefs.h"
#include "menu/MainMenuController.h"
#include "menu/MenuFixture.h"
#include "menu/WeaponPrice.h"
#include "state/PrefKeys.h"
#include "support/FailingStore.h"
#include "support/sim.h"

namespace qel::test {
namespace {

using menu::entity;

MainMenuController& controller(Sim& sim) { return *entity(sim, "Menu").get_component<MainMenuController>(); }
// Gun buttons are named from a1 to a6, so k is the gun number itself and not an index from 0.
WeaponPrice& gun_button(Sim& sim, int k) { return *entity(sim, "a" + std::to_string(k)).get_component<WeaponPrice>(); }
// Counts the one-shot sounds in the simulation's whole list, not those since the last press, so
// expectations are running totals.
int clicks(Sim& sim) { return static_cast<int>(sim.audio().one_shots().size()); }

// Ordered by gun number: gun g has its picture at index g - 1.
const char* const kPictures[6] = {"PicPistol", "PicKar", "PicAK", "PicSHotgun", "PicSniper", "PicMachinegun"};

// Exactly gun g's picture and marks are on.
void expect_chosen(Sim& sim, int g) {
    // Goes through all six guns, so a picture or mark left on from the previous choice fails as
    // surely as a missing one.
    for (int k = 1; k <= 6; ++k) {
        SCOPED_TRACE("gun " + std::to_string(k));
        EXPECT_EQ(entity(sim, kPictures[k - 1]).get_component<Image>()->image_enabled(), k == g);
        EXPECT_EQ(entity(sim, "a" + std::to_string(k)).child(2)->active_self(), k == g);
        EXPECT_EQ(entity(sim, "a" + std::to_string(k)).child(3)->active_self(), k == g);
    }
}

TEST(WeaponShop, GunPressFollowsTheDecisionTable) {
    enum class Result { Chosen, Confirm, Short };
    struct Case {
        const char* what;
        int money;
        int gun;
        bool owned;
        Result result;
    };
    // The boundary rows pin the comparison. With 350 for gun 4 the exact price is enough, while
    // 499 for gun 6 is one short. The rich owner of gun 5 must get the gun without being asked,
    // because ownership is decided before money.
    const Case cases[] = {
        {"free gun, no money", 0, 1, false, Result::Chosen},
        {"owned gun, no money", 0, 2, true, Result::Chosen},
        {"owned gun, rich", 1000, 5, true, Result::Chosen},
        {"affordable gun", 150, 2, false, Result::Confirm},
        {"exact price", 350, 4, false, Result::Confirm},
        {"too dear", 50, 3, false, Result::Short},
        {"one short", 499, 6, false, Result::Short},
    };
    // Each case builds its own Sim, so stored money, ownership and the sound count start afresh.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sim sim;
        sim.prefs().set_int(PrefKeys::money, c.money);
        if (c.owned) sim.prefs().set_string(std::to_string(c.gun), "true");
        // Gun 3 is the choice before the press. It is set before the menu loads, so the pictures
        // checked below start from it, and a press that ends in a dialog has to leave it.
        PlayerShootingShared::GUN = 3;
        menu::load_menu(sim);
        gun_button(sim, c.gun).WeaponSelected();
        // The pressed gun is recorded as pending whatever the outcome, even when it is free or
        // owned and no dialog follows.
        EXPECT_EQ(controller(sim).pending_gun(), c.gun);
        EXPECT_EQ(entity(sim, "Sure").active_self(), c.result == Result::Confirm);
        EXPECT_EQ(entity(sim, "Short").active_self(), c.result == Result::Short);
        EXPECT_EQ(PlayerShootingShared::GUN, c.result == Result::Chosen ? c.gun : 3);
        // The button's own click, and a second one when the gun is chosen.
        EXPECT_EQ(clicks(sim), c.result == Result::Chosen ? 2 : 1);
        EXPECT_EQ(MainMenuControllerShared::MONEY, c.money);
        expect_chosen(sim, c.result == Result::Chosen ? c.gun : 3);
        // A press alone never writes ownership, not even for the free gun, which gets chosen
        // without a key of its own.
        if (!c.owned) {
            EXPECT_FALSE(sim.prefs().has_key(std::to_string(c.gun)));
        }
    }
}

TEST(WeaponShop, ConfirmedPurchasePaysRecordsAndChooses) {
    Sim sim;
    sim.prefs().set_int(PrefKeys::money, 150);
    menu::load_menu(sim);
    gun_button(sim, 2).WeaponSelected();
    ASSERT_TRUE(entity(sim, "Sure").active_self());
    controller(sim).AreYouSureYES();
    // Gun 2 costs 100, so 150 leaves 50. The static and the stored value must both change, since
    // the menu works from one and a restart from the other.
    EXPECT_EQ(MainMenuControllerShared::MONEY, 50);
    EXPECT_EQ(sim.prefs().get_int(PrefKeys::money), 50);
    // Ownership is the string "true" under the gun's number as key, the same form the decision
    // table seeds.
    EXPECT_EQ(sim.prefs().get_string("2"), "true");
    EXPECT_EQ(PlayerShootingShared::GUN, 2);
    // Child 0 of a gun button is on while the gun is unowned. Gun 3 is checked too, so that a
    // purchase cannot clear another gun's.
    EXPECT_FALSE(entity(sim, "a2").child(0)->active_self());
    EXPECT_TRUE(entity(sim, "a3").child(0)->active_self());
    expect_chosen(sim, 2);
    EXPECT_FALSE(entity(sim, "Sure").active_self());
    EXPECT_EQ(clicks(sim), 1);  // the confirmation itself is silent
    EXPECT_TRUE(sim.logged("true 2"));
    sim.step();
    EXPECT_EQ(entity(sim, "MoneyW").get_component<Text>()->text, "$50");

    // Now owned: a second press chooses it without paying.
    PlayerShootingShared::GUN = 1;
    // The choice was put back to gun 1 just before, so only this press can account for gun 2 being
    // chosen again.
    gun_button(sim, 2).WeaponSelected();
    EXPECT_EQ(PlayerShootingShared::GUN, 2);
    EXPECT_EQ(MainMenuControllerShared::MONEY, 50);
    EXPECT_FALSE(entity(sim, "Sure").active_self());
}

TEST(WeaponShop, RefusedPurchaseChangesNothing) {
    Sim sim;
    sim.prefs().set_int(PrefKeys::money, 150);
    menu::load_menu(sim);
    gun_button(sim, 2).WeaponSelected();
    controller(sim).AreYouSureNO();
    EXPECT_FALSE(entity(sim, "Sure").active_self());
    EXPECT_EQ(MainMenuControllerShared::MONEY, 150);
    EXPECT_EQ(PlayerShootingShared::GUN, 1);
    EXPECT_FALSE(sim.prefs().has_key("2"));
    EXPECT_TRUE(entity(sim, "a2").child(0)->active_self());
    // The pending purchase stays until the next gun press.
    EXPECT_EQ(controller(sim).pending_gun(), 2);
    EXPECT_EQ(controller(sim).pending_price(), 100);
    // The one sound is the gun press; refusing adds none.
    EXPECT_EQ(clicks(sim), 1);
}

TEST(WeaponShop, NotEnoughMoneyDialogClosesWithoutChoosing) {
    Sim sim;
    sim.prefs().set_int(PrefKeys::money, 50);
    menu::load_menu(sim);
    gun_button(sim, 3).WeaponSelected();
    ASSERT_TRUE(entity(sim, "Short").active_self());
    controller(sim).NotEnoughMoneyOkayBtn();
    EXPECT_FALSE(entity(sim, "Short").active_self());
    EXPECT_EQ(PlayerShootingShared::GUN, 1);
    EXPECT_EQ(MainMenuControllerShared::MONEY, 50);
}

TEST(WeaponShop, GunButtonCopiesTheStoredMoneyEveryFrame) {
    Sim sim;
    menu::load_menu(sim);
    EXPECT_NE(WeaponPriceShared::instance.get(), nullptr);
    // Written after the menu has loaded, so a copy taken once at load would miss the 42.
    sim.prefs().set_int(PrefKeys::money, 42);
    sim.step();
    EXPECT_EQ(WeaponPriceShared::Money, 42);
    // With the key gone the read gives 0, and the copy has to follow it down instead of holding
    // the last 42.
    sim.prefs().delete_all();
    sim.step();
    EXPECT_EQ(WeaponPriceShared::Money, 0);
}

TEST(WeaponShop, BackControlSwapsPanelsSilently) {
    Sim sim;
    menu::load_menu(sim);
    // Switched off by hand first, so that the back control has a panel to bring up.
    entity(sim, "LevelPanel").set_active(false);
    controller(sim).WeaponSelectionBack();
    EXPECT_TRUE(entity(sim, "LevelPanel").active_self());
    EXPECT_FALSE(entity(sim, "WeaponPanel").active_self());
    EXPECT_EQ(clicks(sim), 0);
}

TEST(WeaponShop, FirstGunTurnsBrownOnlyWhenItsPriceIsShort) {
    struct Case {
        int price1;
        int money;
        bool brown;
    };
    // Brown needs the money to be strictly below the price: 10 against 50 is short, 50 against 50
    // is not, and a price of 0 is never short even with no money.
    const Case cases[] = {{0, 0, false}, {50, 10, true}, {50, 50, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("price1 " + std::to_string(c.price1) + " money " + std::to_string(c.money));
        Sim sim;
        sim.prefs().set_int(PrefKeys::money, c.money);
        menu::load_menu(sim);
        // Gun 1 is free in the menu as loaded, so a price is put in by hand to reach the short
        // case.
        controller(sim).price1 = c.price1;
        controller(sim).Weapon1Selection();
        const Colour colour = entity(sim, "a1").get_component<Image>()->colour;
        // The inner parentheses keep the commas of the braced colours from being read as
        // separators of macro arguments.
        EXPECT_EQ(colour, c.brown ? (Colour{0.5f, 0.4f, 0.1f, 1.0f}) : (Colour{1.0f, 1.0f, 1.0f, 1.0f}));
    }
}

TEST(WeaponShop, AFailedWriteNeverTakesThePriceWithoutTheGun) {
    // Moves the failure one write further each round. With fail_at 1 the store fails on its second
    // commit, the first after the seed. If a purchase needs fewer commits than fail_at, the
    // failure is not reached and the purchase simply lands.
    for (int fail_at = 1; fail_at <= 3; ++fail_at) {
        SCOPED_TRACE("write " + std::to_string(fail_at) + " of the purchase fails");
        auto store = std::make_unique<FailingStore>(fail_at + 1);  // the first commit seeds the money
        // The store is seeded while the test still owns it; the move into Sim on the next line
        // leaves this pointer empty.
        store->set_int(PrefKeys::money, 150);
        Sim sim(std::move(store));
        menu::load_menu(sim);
        gun_button(sim, 2).WeaponSelected();
        controller(sim).AreYouSureYES();
        const int stored = sim.prefs().get_int(PrefKeys::money);
        const bool owned = sim.prefs().get_string("2") == "true";
        // Just two pairs are allowed: 150 without the gun, or 50 with it. Either mixed pair, paid
        // without the gun or the gun without payment, fails.
        EXPECT_TRUE((stored == 150 && !owned) || (stored == 50 && owned)) << "money " << stored << ", owned " << owned;
        // What the player sees agrees with what a restart will find.
        EXPECT_EQ(MainMenuControllerShared::MONEY, stored);
        EXPECT_EQ(PlayerShootingShared::GUN, owned ? 2 : 1);
        // A purchase that did not land keeps its dialog open to say so.
        EXPECT_EQ(entity(sim, "Sure").active_self(), !owned);
    }
}

TEST(WeaponShop, PurchaseSurvivesARestartOfTheProcess) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test processes running side by side out of each other's
    // database.
    const fs::path file = fs::temp_directory_path() / ("qel_shop_" + std::to_string(::getpid()) + ".db");
    // A crashed earlier process with the same id may have left the database or its side files.
    auto remove_store = [&file] {
        // Removing a file that does not exist returns false and does not throw, so this works on a
        // clean directory as well as on leftovers.
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(file.string() + suffix);
    };
    remove_store();
    {
        // The inner block ends this Sim, and the store it owns, before the next one opens the same
        // file, so later values can only come from disk.
        Sim sim(open_sqlite_store(file.string()));
        sim.prefs().set_int(PrefKeys::money, 400);
        menu::load_menu(sim);
        gun_button(sim, 4).WeaponSelected();
        controller(sim).AreYouSureYES();
        ASSERT_EQ(PlayerShootingShared::GUN, 4);
    }
    {
        Sim sim(open_sqlite_store(file.string()));
        menu::load_menu(sim);
        EXPECT_EQ(PlayerShootingShared::GUN, 1);  // the choice is not stored
        // Gun 4 costs 350, so the 400 seeded by the first run has become 50.
        EXPECT_EQ(MainMenuControllerShared::MONEY, 50);
        EXPECT_EQ(sim.prefs().get_string("4"), "true");
        EXPECT_FALSE(entity(sim, "a4").child(0)->active_self());
        gun_button(sim, 4).WeaponSelected();
        EXPECT_EQ(PlayerShootingShared::GUN, 4);
        EXPECT_FALSE(entity(sim, "Sure").active_self());
        EXPECT_EQ(MainMenuControllerShared::MONEY, 50);
        // A reset makes it unowned again.
        controller(sim).ResetBtn();
    }
    {
        // A third opening shows that the reset reached the file and not just the values in memory.
        Sim sim(open_sqlite_store(file.string()));
        EXPECT_FALSE(sim.prefs().has_key("4"));
        EXPECT_FALSE(sim.prefs().has_key(PrefKeys::money));
    }
    remove_store();
}

}  // namespace
}  // namespace qel::test
