#pragma once
// The headless backend: no window and no sound device. Input comes only from
// input scripts; frames are drawn only for screenshots, by SDL's software
// renderer into memory. Needs SDL2, SDL2_image and SDL2_ttf (offscreen video
// and dummy audio drivers, forced so nothing reaches a desktop).
#include <memory>

#include "engine/Platform.h"

namespace qel::platform {

class OffscreenCanvas;

class HeadlessPlatform : public Platform {
public:
    HeadlessPlatform();
    ~HeadlessPlatform() override;

    bool open(const PlatformConfig& config, std::string* error) override;
    void close() override;
    PolledInput poll_input(Runtime&) override { return {}; }
    bool shows_frames() const override { return false; }
    void present(const DrawList&) override {}
    bool save_screenshot(const DrawList& frame, const std::string& png_path) override;
    int screen_width() const override { return width_; }
    int screen_height() const override { return height_; }
    std::unique_ptr<AudioBackend> open_audio() override;
    bool open_url(const std::string& url) override;
    double clock_seconds() override;
    void sleep_seconds(double seconds) override;

    PixelSize text_size(const std::string& line, int font_pixels) override;
    std::optional<PixelSize> texture_size(FileId file, bool nearest) override;

private:
    // Made at the first screenshot; kept so fonts and textures load once.
    OffscreenCanvas& canvas();

    int width_ = 1280;
    int height_ = 720;
    bool opened_ = false;
    std::unique_ptr<OffscreenCanvas> canvas_;
};

}  // namespace qel::platform
