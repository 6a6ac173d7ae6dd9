/*
 * Expands the lists in SharedState.h into one assignment per shared value, and registers the
 * resulting function with the engine during static initialisation, so no class has to call it.
 */
#include "state/SharedState.h"

#include "engine/core/shared_reset.h"

#define QEL_SHARED_RESET_VALUE(type, name, initial) Block::name = initial;
#define QEL_SHARED_RESET_BLOCK(Class)              \
    {                                              \
        using Block = Class##Shared;               \
        QEL_SHARED_##Class(QEL_SHARED_RESET_VALUE) \
    }

void reset_shared_state() { QEL_SHARED_CLASSES(QEL_SHARED_RESET_BLOCK) }

namespace {
[[maybe_unused]] const bool registered = [] {
    qel::shared_state::add_reset(reset_shared_state);
    return true;
}();
}  // namespace
