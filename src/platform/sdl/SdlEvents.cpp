/*
 * Turns the SDL events waiting at each poll into one list of engine input events. Every event is
 * offered first to the pointer and key translation; what that leaves reaches the switch, which
 * feeds controller input into the same translator, so both kinds end up in one list. Size and
 * focus changes bypass the list and act on the runtime during the poll. The window is held by
 * reference and must outlive the pump.
 */
#include "platform/sdl/SdlEvents.h"

#include <map>

#include <SDL.h>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sdl_common/PointerEvents.h"

namespace qel::platform {
namespace {

// Buttons with no engine counterpart, such as the shoulder buttons, give nothing, and poll drops
// them.
std::optional<PadButton> pad_button(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
        case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
        case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
        case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DpadRight;
        default: return std::nullopt;
    }
}

}  // namespace

// Owns the opened controllers, keyed by instance id, which is what a removal event carries.
struct EventPump::Pads {
    std::map<SDL_JoystickID, SDL_GameController*> open;
    ~Pads() {
        for (auto& [id, pad] : open) SDL_GameControllerClose(pad);
    }
};

EventPump::EventPump(SdlWindow& window) : window_(window), pads_(std::make_unique<Pads>()) {
    // A failure only warns; the pump goes on to serve the other input.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        log::warn(std::string("game controllers unavailable: ") + SDL_GetError());
}

EventPump::~EventPump() {
    // The controllers are closed while their subsystem is still running.
    pads_.reset();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void EventPump::sync_screen_size(Runtime& runtime) {
    runtime.input().set_screen_size(window_.pixel_width(), window_.pixel_height());
    runtime.input().set_screen_dpi(window_.dots_per_inch());
}

std::vector<ScriptEvent> EventPump::poll(Runtime& runtime) {
    // Window units, not pixels: on a high-density display the two differ. The translation gets
    // this size with each event.
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_.window(), &ww, &wh);
    // The window may move to another display; its density comes along.
    runtime.input().set_screen_dpi(window_.dots_per_inch());
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        if (translate_pointer_or_key(ev, translator_, ww, wh)) continue;
        switch (ev.type) {
            case SDL_QUIT: close_requested_ = true; break;
            case SDL_CONTROLLERDEVICEADDED:
                // Here which is a device index, while in a removal event it is an instance id. The
                // id is therefore read from the opened pad and used as the key.
                if (SDL_GameController* pad = SDL_GameControllerOpen(ev.cdevice.which)) {
                    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
                    // SDL counts opens of the same controller, so closing the second one drops
                    // only the extra reference and the stored pad stays usable.
                    if (pads_->open.count(id))
                        SDL_GameControllerClose(pad);
                    else
                        pads_->open[id] = pad;
                }
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                // Removal of a pad that was never stored is ignored, and the translator is not
                // told.
                if (auto it = pads_->open.find(ev.cdevice.which); it != pads_->open.end()) {
                    SDL_GameControllerClose(it->second);
                    pads_->open.erase(it);
                    translator_.pad_removed();
                }
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                if (auto b = pad_button(ev.cbutton.button))
                    translator_.pad_button(*b, ev.type == SDL_CONTROLLERBUTTONDOWN);
                break;
            case SDL_CONTROLLERAXISMOTION:
                // Only the left stick is passed on. Values run from -32768 to 32767, so full right
                // gives 1.0, half gives about 0.5, and full left lands just past -1.0.
                if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                    translator_.pad_axis(ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ? PadAxis::LeftX : PadAxis::LeftY,
                                         static_cast<float>(ev.caxis.value) / 32767.0f);
                break;
            case SDL_WINDOWEVENT:
                switch (ev.window.event) {
                    // SDL sends this for changes made by the user and by the program alike, so one
                    // case covers both.
                    case SDL_WINDOWEVENT_SIZE_CHANGED: sync_screen_size(runtime); break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: focus_.focus_lost(runtime); break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: focus_.focus_gained(runtime); break;
                    default: break;
                }
                break;
            default: break;
        }
    }
    return translator_.take();
}

}  // namespace qel::platform
