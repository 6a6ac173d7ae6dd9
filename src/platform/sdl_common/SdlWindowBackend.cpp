/*
 * Forwards the platform's calls to a window, its events and a rasteriser, which are null before
 * attach() and again after close(). Without them the size queries answer zero or nothing and the
 * density 1, while polling returns no events and present() does nothing. With them, present()
 * draws, shows the window's frame and then calls the frame_shown() hook.
 */
#include "platform/sdl_common/SdlWindowBackend.h"

#include "engine/core/runtime.h"
#include "engine/services/audio/AudioSource.h"
#include "platform/sdl_common/Raster.h"
#include "platform/sdl_common/SdlAudio.h"
#include "platform/sdl_common/SdlSystem.h"
#include "platform/sdl_common/VideoWindow.h"

namespace qel::platform {

SdlWindowBackend::SdlWindowBackend() = default;

// An override in a derived class is out of reach by now, so the call names this class's version.
SdlWindowBackend::~SdlWindowBackend() { SdlWindowBackend::close(); }

void SdlWindowBackend::attach(std::unique_ptr<VideoWindow> window, std::unique_ptr<WindowEvents> events,
                              std::uint32_t target_format) {
    window_ = std::move(window);
    // Needs window_ already set: the `window` parameter is null after the move.
    raster_ = std::make_unique<Raster>(window_->renderer(), target_format);
    events_ = std::move(events);
}

void SdlWindowBackend::close() {
    // Everything that draws goes before the window it draws into.
    raster_.reset();
    events_.reset();
    // Without a window, as on a second call, SDL is not shut down again.
    if (!window_) return;
    window_.reset();
    shutdown_sdl();
}

PolledInput SdlWindowBackend::poll_input(Runtime& runtime) {
    PolledInput in;
    if (!events_) return in;
    in.events = events_->poll(runtime);
    in.close_requested = events_->close_requested();
    // Events that come with a close request are returned but not applied.
    if (in.close_requested) return in;
    for (const ScriptEvent& e : in.events) apply_event(e, runtime.input());
    return in;
}

void SdlWindowBackend::present(const DrawList& frame) {
    if (!raster_) return;
    raster_->draw(frame);
    window_->present();
    frame_shown();
}

int SdlWindowBackend::screen_width() const { return window_ ? window_->pixel_width() : 0; }
int SdlWindowBackend::screen_height() const { return window_ ? window_->pixel_height() : 0; }
float SdlWindowBackend::pixel_density() const { return window_ ? window_->pixel_density() : 1.0f; }

std::unique_ptr<AudioBackend> SdlWindowBackend::open_audio() { return SdlAudio::open(); }

PixelSize SdlWindowBackend::text_size(const std::string& line, int font_pixels) {
    return raster_ ? raster_->text_size(line, font_pixels) : PixelSize{};
}

std::optional<PixelSize> SdlWindowBackend::texture_size(FileId file, bool nearest) {
    return raster_ ? raster_->texture_size(file, nearest) : std::nullopt;
}

}  // namespace qel::platform
