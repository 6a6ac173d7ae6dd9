#pragma once
// A picture of the current scene without any window: a software renderer
// draws into memory, the result goes to a PNG file.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qel {
class Runtime;
}

namespace qel::platform {

class Renderer;

// A software renderer drawing into memory at a fixed size; kept across frames
// so a run that saves many screenshots loads its fonts and textures once.
class OffscreenCanvas {
public:
    OffscreenCanvas(int w, int h);
    ~OffscreenCanvas();
    OffscreenCanvas(const OffscreenCanvas&) = delete;
    OffscreenCanvas& operator=(const OffscreenCanvas&) = delete;
    bool valid() const { return renderer_ != nullptr; }
    // Draws the active scene (the runtime's screen size is w x h meanwhile) and saves a PNG.
    bool shoot(Runtime& runtime, const std::string& png_path);

private:
    int w_;
    int h_;
    void* surface_ = nullptr;
    void* sdl_renderer_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
};

// Draws the runtime's active scene at w x h pixels (the runtime's screen size
// is w x h while it draws, then restored) and saves it as a PNG.
bool render_screenshot(Runtime& runtime, const std::string& png_path, int w, int h);

// A decoded picture: RGBA, 4 bytes a pixel, rows from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    struct Pixel {
        std::uint8_t r, g, b, a;
    };
    Pixel at(int x, int y) const;
};
// Reads a PNG (or any picture file the image library knows); nothing on failure.
std::optional<Picture> read_picture(const std::string& path);

}  // namespace qel::platform
