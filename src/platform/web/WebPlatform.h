#pragma once
// The browser backend: the page's canvas through SDL's WebGL renderer, filling
// the page at the device's pixel ratio and following rotation and resizing;
// fingers (each its own touch) and the mouse (touch 0) and keys; WebAudio
// sound, opened after the first tap or key (the browser lets it start only
// then); a hidden tab as a
// lost focus; addresses opened in a new tab. The browser drives the frames
// (run_frames): nothing here blocks or sleeps. Needs SDL2, SDL2_image,
// SDL2_ttf and SDL2_mixer built for wasm. Screenshots are not written: the
// page's own screenshot shows the canvas.
#include <functional>
#include <memory>
#include <string>

#include "engine/services/audio/DeferredAudio.h"
#include "platform/sdl_common/SdlWindowBackend.h"

namespace qel::platform {

class WebPlatform : public SdlWindowBackend {
public:
    bool open(const PlatformConfig& config, std::string* error) override;
    PolledInput poll_input(Runtime& runtime) override;
    std::unique_ptr<AudioBackend> open_audio() override;
    bool save_screenshot(const DrawList& frame, const std::string& png_path) override;
    bool open_url(const std::string& url) override;
    double clock_seconds() override;
    void sleep_seconds(double seconds) override;

    // Calls `frame` once per display refresh while it returns true, and
    // returns at once: the browser keeps calling after start-up has ended.
    void run_frames(std::function<bool()> frame);
    // What the page's read-only state hook (Module.qelState()) answers: JSON text.
    void set_state_hook(std::function<std::string()> hook);
    // A parameter of the page's address (?name=value); empty when absent.
    static std::string page_parameter(const std::string& name);

private:
    void frame_shown() override;

    bool first_frame_shown_ = false;
    std::shared_ptr<AudioGate> sound_gate_ = std::make_shared<AudioGate>();
};

}  // namespace qel::platform
