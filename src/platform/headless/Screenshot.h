#pragma once
// A picture of the current scene without any window: a software renderer
// draws into memory, the result goes to a PNG file.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qel {
class Runtime;
}

namespace qel::platform {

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
