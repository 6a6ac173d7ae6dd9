#pragma once
// The game window and its SDL renderer (see RendererChoice.h). Headless runs
// draw with platform/headless instead.
#include <memory>
#include <string>

#include "platform/sdl_common/VideoWindow.h"

namespace qel::platform {

struct WindowConfig {
    std::string title = "Qelvarin";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
};

class SdlWindow : public VideoWindow {
public:
    // Null (with a reason in *error) when the video system or the window fails.
    static std::unique_ptr<SdlWindow> open(const WindowConfig& config, std::string* error);

    // Dots per inch of the display the window is on; 0 when the system cannot tell.
    float dots_per_inch() const;

private:
    SdlWindow() = default;
};

// Hands a web address to the desktop (the runtime has already checked it).
bool open_url_with_desktop(const std::string& url);

}  // namespace qel::platform
