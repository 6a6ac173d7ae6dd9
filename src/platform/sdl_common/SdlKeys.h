#pragma once
// The keys the game reads, from SDL scancodes (positions on the keyboard, so
// W A S D stay under the left hand on every layout).
#include <optional>

#include "engine/core/input.h"

namespace qel::platform {

std::optional<Key> key_from_scancode(int scancode);

}  // namespace qel::platform
