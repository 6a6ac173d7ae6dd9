/*
 * Each poll first settles a pending "tap to continue", then refreshes the insets and drains SDL's
 * queue into the translator, whose events it returns. Window events are handled on the way: hiding
 * tells focus_ that focus is lost, and showing either gives it back or sets waiting_for_tap_,
 * which a later poll clears.
 */
#include "platform/web/PageEvents.h"

#include <SDL.h>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "platform/sdl_common/PointerEvents.h"
#include "platform/web/PageCanvas.h"
#include "platform/web/PageCards.h"

namespace qel::platform {

void PageEvents::hidden(Runtime& runtime) {
    if (runtime.run_in_background() && !slow_background_logged_) {
        // Set before logging, so hiding the tab again stays silent; the focus loss below is
        // reported every time.
        slow_background_logged_ = true;
        log::warn("the page is hidden: the browser slows it, so the game cannot keep running at full rate");
    }
    focus_.focus_lost(runtime);
}

// The pause a hidden tab caused lasts, under "tap to continue", until the
// player is back and taps: a game does not run on by itself the moment its tab shows.
void PageEvents::shown(Runtime& runtime) {
    if (!focus_.holds_pause()) return;
    if (page_cards::ask_to_continue()) {
        // focus_gained is held back here; poll calls it once the tap comes.
        waiting_for_tap_ = true;
    } else {
        focus_.focus_gained(runtime);
    }
}

std::vector<ScriptEvent> PageEvents::poll(Runtime& runtime) {
    // The flag is tested first because asking takes the tap: continue_tapped() is true only once.
    if (waiting_for_tap_ && page_cards::continue_tapped()) {
        waiting_for_tap_ = false;
        focus_.focus_gained(runtime);
    }
    runtime.input().set_safe_insets(page_cards::safe_insets());
    int ww = 1, wh = 1;
    SDL_GetWindowSize(canvas_.window(), &ww, &wh);
    // Covers the frames before any size change has set a density; afterwards the resize case keeps
    // it current.
    if (runtime.input().screen_dpi() <= 0.0f) runtime.input().set_screen_dpi(canvas_.dots_per_inch());
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        // What the translator accepts never reaches the switch below.
        if (translate_pointer_or_key(ev, translator_, ww, wh)) continue;
        switch (ev.type) {
            case SDL_QUIT: close_requested_ = true; break;
            case SDL_WINDOWEVENT:
                switch (ev.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        runtime.input().set_screen_size(canvas_.pixel_width(), canvas_.pixel_height());
                        runtime.input().set_screen_dpi(canvas_.dots_per_inch());
                        break;
                    case SDL_WINDOWEVENT_HIDDEN: hidden(runtime); break;
                    case SDL_WINDOWEVENT_SHOWN: shown(runtime); break;
                    default: break;
                }
                break;
            default: break;
        }
    }
    return translator_.take();
}

}  // namespace qel::platform
