#include "platform/sdl/SdlPlatform.h"

#include <SDL.h>

#include "platform/sdl/SdlEvents.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sdl_common/PngEncode.h"
#include "platform/sdl_common/Raster.h"
#include "platform/sdl_common/SdlSystem.h"

namespace qel::platform {

bool SdlPlatform::open(const PlatformConfig& config, std::string* error) {
    WindowConfig wc;
    wc.title = config.title;
    wc.width = config.width;
    wc.height = config.height;
    wc.fullscreen = config.fullscreen;
    std::unique_ptr<SdlWindow> window = SdlWindow::open(wc, error);
    if (!window) return false;
    auto pump = std::make_unique<EventPump>(*window);
    // Caches made in the window's own format are copied without conversion.
    const std::uint32_t format = SDL_GetWindowPixelFormat(window->window());
    attach(std::move(window), std::move(pump), format);
    return true;
}

bool SdlPlatform::save_screenshot(const DrawList& frame, const std::string& png_path) {
    if (!raster()) return false;
    raster()->draw(frame);
    return save_png(*raster(), png_path);
}

bool SdlPlatform::open_url(const std::string& url) { return open_url_with_desktop(url); }

double SdlPlatform::clock_seconds() { return platform::clock_seconds(); }
void SdlPlatform::sleep_seconds(double seconds) { platform::sleep_seconds(seconds); }

}  // namespace qel::platform
