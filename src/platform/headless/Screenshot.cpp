/*
 * Takes one picture of the running scene through a software renderer and memory surface that live
 * only for this call.
 */
#include "platform/headless/Screenshot.h"

#include <SDL.h>

#include "engine/log.h"
#include "engine/runtime.h"
#include "platform/sdl/Renderer.h"

namespace qel::platform {

bool render_screenshot(Runtime& runtime, const std::string& png_path, int w, int h) {
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
        log::warn("screenshot size out of range");
        return false;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        log::warn(std::string("cannot make a screenshot surface: ") + SDL_GetError());
        return false;
    }
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    if (!sdl) {
        log::warn(std::string("cannot make a software renderer: ") + SDL_GetError());
        SDL_FreeSurface(surface);
        return false;
    }
    Input& input = runtime.input();
    // Read only once the surface and renderer exist, so the early returns above leave the
    // runtime's input untouched.
    int old_w = input.screen_width();
    int old_h = input.screen_height();
    input.set_screen_size(w, h);
    bool ok;
    {
        // The inner scope destroys this object before SDL_DestroyRenderer frees the SDL renderer
        // it was given.
        Renderer renderer(sdl);
        renderer.draw(runtime);
        ok = renderer.save_png(png_path);
    }
    // A failed save still gets here, because its result is only kept in ok until the size is back.
    input.set_screen_size(old_w, old_h);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace qel::platform
