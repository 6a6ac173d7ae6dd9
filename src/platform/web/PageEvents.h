#pragma once
// Drains SDL's event queue of the page once per frame: keys, the mouse and
// fingers go through the translator; canvas size changes reach the runtime's
// screen size, the page's safe-area insets the runtime's; a hidden tab pauses
// the game as a lost focus does, until the player taps the page's "tap to
// continue" on return, unless the game runs in the background, which a
// hidden tab cannot do at full rate (the browser slows it): that is logged once.
#include <vector>

#include "engine/core/focus_pause.h"
#include "engine/core/input_script.h"
#include "platform/sdl_common/InputTranslator.h"

namespace qel {
class Runtime;
}

namespace qel::platform {

class PageCanvas;

class PageEvents {
public:
    explicit PageEvents(PageCanvas& canvas) : canvas_(canvas) {}

    // The input events of this frame (not yet applied to the runtime's input).
    std::vector<ScriptEvent> poll(Runtime& runtime);
    bool close_requested() const { return close_requested_; }

private:
    void hidden(Runtime& runtime);
    void shown(Runtime& runtime);

    PageCanvas& canvas_;
    InputTranslator translator_;
    FocusPause focus_;
    bool close_requested_ = false;
    bool slow_background_logged_ = false;
    bool waiting_for_tap_ = false;
};

}  // namespace qel::platform
