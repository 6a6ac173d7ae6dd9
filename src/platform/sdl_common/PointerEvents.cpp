/*
 * Sorts SDL's keyboard, mouse and finger events into translator calls, turning mouse pixels into
 * window fractions on the way. The result says whether the event type belongs here, not whether it
 * had an effect: key repeats and other mouse buttons also return true, so the caller does not look
 * at them again.
 */
#include "platform/sdl_common/PointerEvents.h"

#include <SDL.h>

#include "platform/sdl_common/SdlKeys.h"

namespace qel::platform {

bool translate_pointer_or_key(const SDL_Event& ev, InputTranslator& translator, int window_w, int window_h) {
    auto fx = [&](int x) { return pixel_fraction(x, window_w); };
    auto fy = [&](int y) { return pixel_fraction(y, window_h); };
    switch (ev.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (!ev.key.repeat) translator.key(key_from_scancode(ev.key.keysym.scancode), ev.type == SDL_KEYDOWN);
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL can also report a touch as mouse input; skipping that copy keeps one finger from
            // counting as two touches.
            if (ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_LEFT)
                translator.mouse_button(ev.type == SDL_MOUSEBUTTONDOWN, fx(ev.button.x), fy(ev.button.y));
            return true;
        case SDL_MOUSEMOTION:
            if (ev.motion.which != SDL_TOUCH_MOUSEID) translator.mouse_motion(fx(ev.motion.x), fy(ev.motion.y));
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            FingerPhase phase = ev.type == SDL_FINGERDOWN   ? FingerPhase::Down
                                : ev.type == SDL_FINGERUP ? FingerPhase::Up
                                                          : FingerPhase::Move;
            // SDL already gives finger positions as fractions of the window, so they skip the
            // pixel conversion.
            translator.finger(static_cast<std::int64_t>(ev.tfinger.fingerId), phase, ev.tfinger.x, ev.tfinger.y);
            return true;
        }
        default: return false;
    }
}

}  // namespace qel::platform
