#pragma once
// Class-level shared values live as long as the process. Each owner registers
// how to restore its initial values; tests call reset_all() to act as a fresh process.
#include <functional>

namespace qel::shared_state {

void add_reset(std::function<void()> reset);
void reset_all();

}  // namespace qel::shared_state
