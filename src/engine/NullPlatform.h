#pragma once
// A platform that draws nothing and hears nothing: the game's rules run on it
// with no backend built at all. Text is measured with a fixed advance; no
// picture loads; input comes only from scripts.
#include "engine/Platform.h"
#include "engine/presentation/DrawListBuilder.h"
#include "engine/presentation/FixedMetrics.h"

namespace qel {

class NullPlatform : public Platform {
public:
    bool open(const PlatformConfig& config, std::string* error) override;
    void close() override {}
    PolledInput poll_input(Runtime& runtime) override;
    bool shows_frames() const override { return false; }
    void present(const DrawList&) override {}
    // Nothing is written: there are no pixels to save.
    bool save_screenshot(const DrawList& frame, const std::string& png_path) override;
    int screen_width() const override { return width_; }
    int screen_height() const override { return height_; }
    std::unique_ptr<AudioBackend> open_audio() override;
    bool open_url(const std::string& url) override;
    double clock_seconds() override;
    void sleep_seconds(double) override {}

    PixelSize text_size(const std::string& line, int font_pixels) override {
        return metrics_.text_size(line, font_pixels);
    }
    std::optional<PixelSize> texture_size(FileId file, bool nearest) override {
        return metrics_.texture_size(file, nearest);
    }

private:
    FixedMetrics metrics_;
    int width_ = 1280;
    int height_ = 720;
};

}  // namespace qel
