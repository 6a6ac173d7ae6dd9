#pragma once
// The page's canvas as an SDL window with its WebGL renderer. The page's
// style sizes the canvas to the whole window; SDL then keeps its pixels at
// the style size times the device's pixel ratio, through rotations and resizes.
#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;

namespace qel::platform {

class PageCanvas {
public:
    // Null (with a reason in *error) when the video system or the renderer fails.
    static std::unique_ptr<PageCanvas> open(const std::string& title, std::string* error);
    ~PageCanvas();
    PageCanvas(const PageCanvas&) = delete;
    PageCanvas& operator=(const PageCanvas&) = delete;

    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    int pixel_width() const;
    int pixel_height() const;
    // Canvas pixels per page point (the device's pixel ratio).
    float pixel_density() const;
    void present();

private:
    PageCanvas() = default;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

}  // namespace qel::platform
