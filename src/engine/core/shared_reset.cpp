/*
 * Keeps a process-wide list of restore callbacks and runs them in the order they were added.
 */
#include "engine/core/shared_reset.h"

#include <vector>

namespace qel::shared_state {
namespace {
// Built on first use, so static initialisers elsewhere can already register.
std::vector<std::function<void()>>& resets() {
    static std::vector<std::function<void()>> r;
    return r;
}
}  // namespace

void add_reset(std::function<void()> reset) { resets().push_back(std::move(reset)); }

void reset_all() {
    for (auto& r : resets()) r();
}

}  // namespace qel::shared_state
