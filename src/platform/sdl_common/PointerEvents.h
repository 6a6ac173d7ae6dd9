#pragma once
// Keys, the mouse and fingers from an SDL event into the input translator:
// the same on the desktop and on the page.
#include "platform/sdl_common/InputTranslator.h"

union SDL_Event;

namespace qel::platform {

// False when the event is not a key, mouse or finger event, and so is left to the caller.
// Mouse positions are read against a window of window_w x window_h points.
bool translate_pointer_or_key(const SDL_Event& ev, InputTranslator& translator, int window_w, int window_h);

}  // namespace qel::platform
