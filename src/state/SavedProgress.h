#pragma once
// The menu's guarded reads of the saved balance and unlocked levels, shared by
// the menus and by a level started directly; and the one way money is added.
namespace qel {
class PrefStore;
}

namespace SavedProgress {

// "money" when stored, else 0. No writer stores a negative balance, so one
// found in the file reads as 0, with a warning.
int stored_money(const qel::PrefStore& store);
// "levels" when stored, else 1.
int stored_levels(const qel::PrefStore& store);
// MainMenuController.MONEY and LEVELS from the store, as the menu's start-up
// loads them: a level's finish then adds to what is saved instead of
// replacing it.
void load_money_and_levels(const qel::PrefStore& store);
// balance + amount, held at the int range instead of wrapping.
int add_money(int balance, long long amount);

}  // namespace SavedProgress
