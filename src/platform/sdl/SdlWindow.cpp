/*
 * Opens the game window and attaches a renderer to it, and wraps two desktop services: display
 * density and opening an address. Opening runs video start, window, then renderer, and stops with
 * null at the first step that fails.
 */
#include "platform/sdl/SdlWindow.h"

#include <SDL.h>

#include "engine/core/log.h"
#include "platform/sdl/RendererChoice.h"

namespace qel::platform {

std::unique_ptr<SdlWindow> SdlWindow::open(const WindowConfig& config, std::string* error) {
    if (!start_video(error)) return nullptr;
    // The constructor is private, so make_unique cannot reach it. From here the pointer owns the
    // half-built window, and the early returns below destroy it.
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    int width = config.width;
    int height = config.height;
    if (config.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        // Made at the desktop's size: some GL drivers keep the first size's framebuffer otherwise.
        SDL_DisplayMode mode;
        // Display 0 is the one asked. If the query fails, the configured size stays in use.
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
            width = mode.w;
            height = mode.h;
        }
    }
    w->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  flags);
    if (!w->window_) {
        if (error) *error = std::string("window creation failed: ") + SDL_GetError();
        return nullptr;
    }
    w->renderer_ = create_renderer(w->window_, config.vsync);
    if (!w->renderer_) {
        if (error) *error = std::string("renderer creation failed: ") + SDL_GetError();
        return nullptr;
    }
    // SDL's default for plain shapes overwrites the target; with blending, their alpha takes
    // effect. Textures carry their own blend mode.
    SDL_SetRenderDrawBlendMode(w->renderer_, SDL_BLENDMODE_BLEND);
    return w;
}

float SdlWindow::dots_per_inch() const {
    float diagonal = 0.0f;
    const int display = SDL_GetWindowDisplayIndex(window_);
    // An unknown display and a failed query both give 0. Only the diagonal density is requested;
    // SDL accepts null for the other two.
    if (display < 0 || SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) != 0) return 0.0f;
    return diagonal;
}

bool open_url_with_desktop(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) {
        log::warn(std::string("could not open address: ") + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace qel::platform
