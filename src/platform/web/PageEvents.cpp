#include "platform/web/PageEvents.h"

#include <SDL.h>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "platform/sdl_common/SdlKeys.h"
#include "platform/web/PageCanvas.h"

namespace qel::platform {

void PageEvents::hidden(Runtime& runtime) {
    if (runtime.run_in_background() && !slow_background_logged_) {
        slow_background_logged_ = true;
        log::warn("the page is hidden: the browser slows it, so the game cannot keep running at full rate");
    }
    focus_.focus_lost(runtime);
}

std::vector<ScriptEvent> PageEvents::poll(Runtime& runtime) {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(canvas_.window(), &ww, &wh);
    auto fx = [&](int x) { return pixel_fraction(x, ww); };
    auto fy = [&](int y) { return pixel_fraction(y, wh); };
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
            case SDL_QUIT: close_requested_ = true; break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (!ev.key.repeat) translator_.key(key_from_scancode(ev.key.keysym.scancode), ev.type == SDL_KEYDOWN);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_LEFT)
                    translator_.mouse_button(ev.type == SDL_MOUSEBUTTONDOWN, fx(ev.button.x), fy(ev.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (ev.motion.which != SDL_TOUCH_MOUSEID) translator_.mouse_motion(fx(ev.motion.x), fy(ev.motion.y));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                FingerPhase phase = ev.type == SDL_FINGERDOWN   ? FingerPhase::Down
                                    : ev.type == SDL_FINGERUP ? FingerPhase::Up
                                                              : FingerPhase::Move;
                translator_.finger(static_cast<std::int64_t>(ev.tfinger.fingerId), phase, ev.tfinger.x, ev.tfinger.y);
                break;
            }
            case SDL_WINDOWEVENT:
                switch (ev.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        runtime.input().set_screen_size(canvas_.pixel_width(), canvas_.pixel_height());
                        break;
                    case SDL_WINDOWEVENT_HIDDEN: hidden(runtime); break;
                    case SDL_WINDOWEVENT_SHOWN: focus_.focus_gained(runtime); break;
                    default: break;
                }
                break;
            default: break;
        }
    }
    return translator_.take();
}

}  // namespace qel::platform
