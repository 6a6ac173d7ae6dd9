/*
 * Pauses the runtime when focus goes and lifts that pause when it returns, with one flag telling
 * whose pause it is.
 */
#include "engine/core/focus_pause.h"

#include "engine/core/runtime.h"

namespace qel {

void FocusPause::focus_lost(Runtime& runtime) {
    if (runtime.run_in_background() || runtime.application_paused()) return;
    runtime.set_application_paused(true);
    paused_by_focus_ = true;
}

void FocusPause::focus_gained(Runtime& runtime) {
    if (!paused_by_focus_) return;
    paused_by_focus_ = false;
    runtime.set_application_paused(false);
}

}  // namespace qel
