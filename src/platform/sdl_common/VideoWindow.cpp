#include "platform/sdl_common/VideoWindow.h"

#include <SDL.h>

#include "platform/sdl_common/OutputRect.h"

namespace qel::platform {

bool VideoWindow::start_video(std::string* error) {
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    // Fingers arrive as finger events; synthetic mouse copies would be a second touch.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (error) *error = std::string("video start-up failed: ") + SDL_GetError();
        return false;
    }
    return true;
}

// Only made after start_video succeeded, so the subsystem it quits is its own.
VideoWindow::~VideoWindow() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

int VideoWindow::pixel_width() const { return output_rect(renderer_).w; }

int VideoWindow::pixel_height() const { return output_rect(renderer_).h; }

float VideoWindow::pixel_density() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return w > 0 ? static_cast<float>(pixel_width()) / static_cast<float>(w) : 1.0f;
}

void VideoWindow::present() { SDL_RenderPresent(renderer_); }

}  // namespace qel::platform
