#pragma once
// The window backend: an SDL window with its renderer, keyboard, mouse,
// touch and game-controller input, focus and size changes, the sound device
// and the desktop's address opener. Needs SDL2, SDL2_image, SDL2_ttf and
// SDL2_mixer; without a sound device it plays silently (one warning).
#include <memory>

#include "engine/Platform.h"

namespace qel::platform {

class EventPump;
class Raster;
class SdlWindow;

class SdlPlatform : public Platform {
public:
    SdlPlatform();
    ~SdlPlatform() override;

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

private:
    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<EventPump> pump_;
    std::unique_ptr<Raster> raster_;
};

}  // namespace qel::platform
