#pragma once
// An SDL window and its renderer, as the desktop and the page both hold them:
// video started with the touch hints both want, and the drawable's size.
#include <string>

struct SDL_Window;
struct SDL_Renderer;

namespace qel::platform {

class VideoWindow {
public:
    virtual ~VideoWindow();
    VideoWindow(const VideoWindow&) = delete;
    VideoWindow& operator=(const VideoWindow&) = delete;

    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    // Drawable size in pixels (may exceed the window size on high-density screens).
    int pixel_width() const;
    int pixel_height() const;
    // Drawable pixels per window point; 1 when the system does not say.
    float pixel_density() const;
    void present();

protected:
    VideoWindow() = default;
    // Starts video and events; false with a reason in *error.
    static bool start_video(std::string* error);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

}  // namespace qel::platform
