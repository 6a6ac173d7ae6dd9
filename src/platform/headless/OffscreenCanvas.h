#pragma once
// Pictures of draw lists without any window: a software renderer draws into
// memory, the result goes to a PNG file.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/presentation/DrawList.h"

namespace qel {
class Runtime;
}

namespace qel::platform {

class Raster;

// A software renderer drawing into memory at a fixed size; kept across frames
// so a run that saves many screenshots loads its fonts and textures once.
class OffscreenCanvas {
public:
    OffscreenCanvas(int w, int h);
    ~OffscreenCanvas();
    OffscreenCanvas(const OffscreenCanvas&) = delete;
    OffscreenCanvas& operator=(const OffscreenCanvas&) = delete;
    bool valid() const { return raster_ != nullptr; }
    int width() const { return w_; }
    int height() const { return h_; }
    // Null when the canvas could not be made.
    Raster* raster() const { return raster_.get(); }
    // Rasterises the list and saves it as a PNG.
    bool shoot(const DrawList& frame, const std::string& png_path);

private:
    int w_;
    int h_;
    void* surface_ = nullptr;
    void* sdl_renderer_ = nullptr;
    std::unique_ptr<Raster> raster_;
};

// Draws the runtime's active scene at w x h pixels (the runtime's screen size
// is w x h while its draw list is made, then restored) and saves it as a PNG.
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
