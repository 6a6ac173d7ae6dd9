#pragma once
// The game window and its SDL renderer (accelerated when the system offers
// it, else software). Headless runs draw with platform/headless instead.
#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;

namespace qel::platform {

struct WindowConfig {
    std::string title = "Qelvarin";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
};

class SdlWindow {
public:
    // Null (with a reason in *error) when the video system or the window fails.
    static std::unique_ptr<SdlWindow> open(const WindowConfig& config, std::string* error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    // Drawable size in pixels (may exceed the window size on high-density screens).
    int pixel_width() const;
    int pixel_height() const;
    // Drawable pixels per window point; 1 when the system does not say.
    float pixel_density() const;
    // Dots per inch of the display the window is on; 0 when the system cannot tell.
    float dots_per_inch() const;
    void present();

private:
    SdlWindow() = default;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

// Hands a web address to the desktop (the runtime has already checked it).
bool open_url_with_desktop(const std::string& url);

}  // namespace qel::platform
