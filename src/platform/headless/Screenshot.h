#pragma once
// A picture of the current scene without any window: a software renderer
// draws into memory, the result goes to a PNG file.
#include <string>

namespace qel {
class Runtime;
}

namespace qel::platform {

// Draws the runtime's active scene at w x h pixels (the runtime's screen size
// is w x h while it draws, then restored) and saves it as a PNG.
bool render_screenshot(Runtime& runtime, const std::string& png_path, int w, int h);

}  // namespace qel::platform
