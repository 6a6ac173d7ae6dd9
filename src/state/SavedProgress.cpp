/*
 * Reads the saved balance and level count with defaults for missing keys, copies them into the
 * menu's shared values, and adds money without integer overflow.
 */
#include "state/SavedProgress.h"

#include <algorithm>
#include <climits>
#include <string>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "state/PrefKeys.h"
#include "state/SharedState.h"

namespace SavedProgress {

int stored_money(const qel::PrefStore& store) {
    if (!store.has_key(PrefKeys::money)) return 0;
    const int money = store.get_int(PrefKeys::money);
    if (money >= 0) return money;
    // The store is const here, so the negative value stays in it and each later read warns again.
    qel::log::warn(std::string("preference \"") + PrefKeys::money + "\" holds a negative balance (" +
                   std::to_string(money) + "); reading it as 0");
    return 0;
}

int stored_levels(const qel::PrefStore& store) {
    return store.has_key(PrefKeys::levels) ? store.get_int(PrefKeys::levels) : 1;
}

void load_money_and_levels(const qel::PrefStore& store) {
    MainMenuControllerShared::MONEY = stored_money(store);
    MainMenuControllerShared::LEVELS = stored_levels(store);
}

int add_money(int balance, long long amount) {
    // The sum is made in long long and then clamped: 2147483000 + 1000 gives 2147483647. The lower
    // bound is INT_MIN, so a negative amount can take the result below 0.
    return static_cast<int>(std::clamp(static_cast<long long>(balance) + amount, static_cast<long long>(INT_MIN),
                                       static_cast<long long>(INT_MAX)));
}

}  // namespace SavedProgress
