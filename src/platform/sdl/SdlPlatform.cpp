/*
 * Connects the engine to a desktop window: each poll feeds input into the runtime, and each
 * present draws a list and shows it. The raster and the event pump are both built on the window,
 * so open makes the window first and close drops it last. Before open and after close, the
 * drawing, input and size calls do nothing or return neutral values.
 */
#include "platform/sdl/SdlPlatform.h"

#include <SDL.h>

#include "engine/core/input_script.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/services/audio/AudioSource.h"
#include "platform/sdl/SdlEvents.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sdl_common/PngEncode.h"
#include "platform/sdl_common/Raster.h"
#include "platform/sdl_common/SdlAudio.h"
#include "platform/sdl_common/SdlSystem.h"

namespace qel::platform {

SdlPlatform::SdlPlatform() = default;

SdlPlatform::~SdlPlatform() { close(); }

bool SdlPlatform::open(const PlatformConfig& config, std::string* error) {
    WindowConfig wc;
    wc.title = config.title;
    wc.width = config.width;
    wc.height = config.height;
    wc.fullscreen = config.fullscreen;
    window_ = SdlWindow::open(wc, error);
    if (!window_) return false;
    // Caches made in the window's own format are copied without conversion.
    raster_ = std::make_unique<Raster>(window_->renderer(), SDL_GetWindowPixelFormat(window_->window()));
    pump_ = std::make_unique<EventPump>(*window_);
    return true;
}

void SdlPlatform::close() {
    // Everything that draws goes before the window it draws into.
    raster_.reset();
    pump_.reset();
    // Also the way out for a repeated close, so SDL is shut down once for each opened window.
    if (!window_) return;
    window_.reset();
    shutdown_sdl();
}

PolledInput SdlPlatform::poll_input(Runtime& runtime) {
    PolledInput in;
    if (!pump_) return in;
    in.events = pump_->poll(runtime);
    in.close_requested = pump_->close_requested();
    // On a close request the events are still returned to the caller but not applied to the
    // runtime's input.
    if (in.close_requested) return in;
    for (const ScriptEvent& e : in.events) apply_event(e, runtime.input());
    return in;
}

void SdlPlatform::present(const DrawList& frame) {
    // This test covers the window too: the raster is made after it and dropped before it, so a
    // live raster means a live window.
    if (!raster_) return;
    raster_->draw(frame);
    window_->present();
}

bool SdlPlatform::save_screenshot(const DrawList& frame, const std::string& png_path) {
    if (!raster_) return false;
    // Drawn afresh, since SDL does not promise to keep the back buffer after a present. Nothing is
    // presented here, so taking a picture does not itself update the window.
    raster_->draw(frame);
    return save_png(*raster_, png_path);
}

int SdlPlatform::screen_width() const { return window_ ? window_->pixel_width() : 0; }
int SdlPlatform::screen_height() const { return window_ ? window_->pixel_height() : 0; }
// 1.0 stands for an unscaled display while there is no window.
float SdlPlatform::pixel_density() const { return window_ ? window_->pixel_density() : 1.0f; }

std::unique_ptr<AudioBackend> SdlPlatform::open_audio() { return SdlAudio::open(); }

bool SdlPlatform::open_url(const std::string& url) { return open_url_with_desktop(url); }

// The platform:: qualifier selects the free function; without it the call would find this method
// and recurse forever.
double SdlPlatform::clock_seconds() { return platform::clock_seconds(); }
void SdlPlatform::sleep_seconds(double seconds) { platform::sleep_seconds(seconds); }

PixelSize SdlPlatform::text_size(const std::string& line, int font_pixels) {
    return raster_ ? raster_->text_size(line, font_pixels) : PixelSize{};
}

std::optional<PixelSize> SdlPlatform::texture_size(const std::string& asset, bool nearest) {
    return raster_ ? raster_->texture_size(asset, nearest) : std::nullopt;
}

}  // namespace qel::platform
