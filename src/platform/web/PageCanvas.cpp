#include "platform/web/PageCanvas.h"

#include <SDL.h>

namespace qel::platform {

std::unique_ptr<PageCanvas> PageCanvas::open(const std::string& title, std::string* error) {
    if (!start_video(error)) return nullptr;
    std::unique_ptr<PageCanvas> c(new PageCanvas());
    // Resizable with a page-styled canvas: SDL takes the style's size and follows it.
    c->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 390, 844,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!c->window_) {
        if (error) *error = std::string("canvas start-up failed: ") + SDL_GetError();
        return nullptr;
    }
    // No vsync request: the browser already shows one frame per display refresh.
    c->renderer_ = SDL_CreateRenderer(c->window_, -1, SDL_RENDERER_ACCELERATED);
    if (!c->renderer_) {
        if (error) *error = std::string("no WebGL renderer: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(c->renderer_, SDL_BLENDMODE_BLEND);
    return c;
}

}  // namespace qel::platform
