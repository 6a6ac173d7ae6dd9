#include "platform/web/PageCanvas.h"

#include <SDL.h>

namespace qel::platform {

std::unique_ptr<PageCanvas> PageCanvas::open(const std::string& title, std::string* error) {
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    // Fingers arrive as finger events; synthetic mouse copies would be a second touch.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (error) *error = std::string("video start-up failed: ") + SDL_GetError();
        return nullptr;
    }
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

PageCanvas::~PageCanvas() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

int PageCanvas::pixel_width() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int PageCanvas::pixel_height() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

float PageCanvas::pixel_density() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return w > 0 ? static_cast<float>(pixel_width()) / static_cast<float>(w) : 1.0f;
}

void PageCanvas::present() { SDL_RenderPresent(renderer_); }

}  // namespace qel::platform
