/*
 * Translates one SDL scancode into the game's own Key through a plain switch, with no state.
 */
#include "platform/sdl_common/SdlKeys.h"

#include <SDL.h>

namespace qel::platform {

std::optional<Key> key_from_scancode(int scancode) {
    switch (scancode) {
        case SDL_SCANCODE_W: return Key::W;
        case SDL_SCANCODE_A: return Key::A;
        case SDL_SCANCODE_S: return Key::S;
        case SDL_SCANCODE_D: return Key::D;
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_P: return Key::P;
        case SDL_SCANCODE_R: return Key::R;
        case SDL_SCANCODE_E: return Key::E;
        case SDL_SCANCODE_Q: return Key::Q;
        // The two enter keys stay apart: this one gives KeypadEnter, the main one Return, so a
        // caller that accepts either has to test for both.
        case SDL_SCANCODE_KP_ENTER: return Key::KeypadEnter;
        case SDL_SCANCODE_ESCAPE: return Key::Escape;
        case SDL_SCANCODE_RETURN: return Key::Return;
        case SDL_SCANCODE_UP: return Key::Up;
        case SDL_SCANCODE_DOWN: return Key::Down;
        case SDL_SCANCODE_LEFT: return Key::Left;
        case SDL_SCANCODE_RIGHT: return Key::Right;
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_F12: return Key::F12;
        // Digits, other letters and SDL's unknown scancode end here, as an empty value.
        default: return std::nullopt;
    }
}

}  // namespace qel::platform
