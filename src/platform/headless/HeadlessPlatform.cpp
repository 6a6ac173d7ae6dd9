/*
 * Lets the engine run with no display. Opening records only the picture size; the first screenshot
 * or size measurement builds the canvas, and later ones share it. That is why open has to come
 * first for the configured size to count.
 */
#include "platform/headless/HeadlessPlatform.h"

#include <cstdlib>

#include "engine/core/log.h"
#include "engine/services/audio/AudioSource.h"
#include "platform/headless/OffscreenCanvas.h"
#include "platform/sdl_common/Raster.h"
#include "platform/sdl_common/SdlAudio.h"
#include "platform/sdl_common/SdlSystem.h"

namespace qel::platform {

HeadlessPlatform::HeadlessPlatform() = default;

HeadlessPlatform::~HeadlessPlatform() { close(); }

bool HeadlessPlatform::open(const PlatformConfig& config, std::string*) {
    // Forced, so nothing in a headless run reaches a desktop or a sound device.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    width_ = config.width;
    height_ = config.height;
    opened_ = true;
    return true;
}

void HeadlessPlatform::close() {
    // Done even if open never ran, since canvas() can build without it. It precedes shutdown_sdl
    // because the canvas holds an SDL renderer and surface.
    canvas_.reset();
    if (!opened_) return;
    // Cleared so that a second close, such as the destructor's after an explicit one, does not
    // shut SDL down again.
    opened_ = false;
    shutdown_sdl();
}

OffscreenCanvas& HeadlessPlatform::canvas() {
    if (!canvas_) canvas_ = std::make_unique<OffscreenCanvas>(width_, height_);
    return *canvas_;
}

bool HeadlessPlatform::save_screenshot(const DrawList& frame, const std::string& png_path) {
    return canvas().shoot(frame, png_path);
}

std::unique_ptr<AudioBackend> HeadlessPlatform::open_audio() { return SdlAudio::open(); }

bool HeadlessPlatform::open_url(const std::string& url) {
    log::info("open address (no platform to open it): " + url);
    return false;
}

double HeadlessPlatform::clock_seconds() { return platform::clock_seconds(); }
void HeadlessPlatform::sleep_seconds(double seconds) { platform::sleep_seconds(seconds); }

PixelSize HeadlessPlatform::text_size(const std::string& line, int font_pixels) {
    // Null when the canvas could not be made. The failed canvas object is still kept, so it is not
    // retried on each call.
    Raster* r = canvas().raster();
    return r ? r->text_size(line, font_pixels) : PixelSize{};
}

std::optional<PixelSize> HeadlessPlatform::texture_size(FileId file, bool nearest) {
    Raster* r = canvas().raster();
    return r ? r->texture_size(file, nearest) : std::nullopt;
}

}  // namespace qel::platform
