#pragma once
// What a backend with an SDL window does alike on the desktop and in the page:
// it holds the window, its event source and the rasteriser, closes them in
// that order, polls and applies input, draws and shows frames, and answers
// the screen's size and the metrics of text and pictures. A backend opens its
// window and event source and hands them over with attach().
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Platform.h"
#include "engine/core/input_script.h"

namespace qel::platform {

class Raster;
class VideoWindow;

// A window's event queue, drained once per frame.
class WindowEvents {
public:
    virtual ~WindowEvents() = default;
    // The input events of this frame (not yet applied to the runtime's input);
    // size and focus changes reach the runtime at once.
    virtual std::vector<ScriptEvent> poll(Runtime& runtime) = 0;
    virtual bool close_requested() const = 0;
};

class SdlWindowBackend : public Platform {
public:
    ~SdlWindowBackend() override;

    void close() override;
    PolledInput poll_input(Runtime& runtime) override;
    bool shows_frames() const override { return true; }
    void present(const DrawList& frame) override;
    int screen_width() const override;
    int screen_height() const override;
    float pixel_density() const override;
    std::unique_ptr<AudioBackend> open_audio() override;
    PixelSize text_size(const std::string& line, int font_pixels) override;
    std::optional<PixelSize> texture_size(FileId file, bool nearest) override;

protected:
    SdlWindowBackend();
    // Takes the opened window and its events; the rasteriser draws into the
    // window (`target_format`: see Raster).
    void attach(std::unique_ptr<VideoWindow> window, std::unique_ptr<WindowEvents> events,
                std::uint32_t target_format = 0);
    Raster* raster() const { return raster_.get(); }
    // After each frame shown.
    virtual void frame_shown() {}

private:
    std::unique_ptr<VideoWindow> window_;
    std::unique_ptr<WindowEvents> events_;
    std::unique_ptr<Raster> raster_;
};

}  // namespace qel::platform
