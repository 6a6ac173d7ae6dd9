#pragma once
// The browser backend: the page's canvas through SDL's WebGL renderer, filling
// the page at the device's pixel ratio and following rotation and resizing;
// fingers (each its own touch) and the mouse (touch 0) and keys; WebAudio
// sound, which the browser lets start at the first touch; a hidden tab as a
// lost focus; addresses opened in a new tab. The browser drives the frames
// (run_frames): nothing here blocks or sleeps. Needs SDL2, SDL2_image,
// SDL2_ttf and SDL2_mixer built for wasm. Screenshots are not written: the
// page's own screenshot shows the canvas.
#include <functional>
#include <memory>
#include <string>

#include "engine/Platform.h"

namespace qel::platform {

class PageEvents;
class Raster;
class PageCanvas;

class WebPlatform : public Platform {
public:
    WebPlatform();
    ~WebPlatform() override;

    bool open(const PlatformConfig& config, std::string* error) override;
    void close() override;
    PolledInput poll_input(Runtime& runtime) override;
    bool shows_frames() const override { return true; }
    void present(const DrawList& frame) override;
    bool save_screenshot(const DrawList& frame, const std::string& png_path) override;
    int screen_width() const override;
    int screen_height() const override;
    float pixel_density() const override;
    std::unique_ptr<AudioBackend> open_audio() override;
    bool open_url(const std::string& url) override;
    double clock_seconds() override;
    void sleep_seconds(double seconds) override;

    PixelSize text_size(const std::string& line, int font_pixels) override;
    std::optional<PixelSize> texture_size(const std::string& asset, bool nearest) override;

    // Calls `frame` once per display refresh while it returns true, and
    // returns at once: the browser keeps calling after start-up has ended.
    void run_frames(std::function<bool()> frame);
    // What the page's read-only state hook (Module.qelState()) answers: JSON text.
    void set_state_hook(std::function<std::string()> hook);
    // A parameter of the page's address (?name=value); empty when absent.
    static std::string page_parameter(const std::string& name);

private:
    std::unique_ptr<PageCanvas> canvas_;
    std::unique_ptr<PageEvents> events_;
    std::unique_ptr<Raster> raster_;
    bool first_frame_shown_ = false;
};

}  // namespace qel::platform
