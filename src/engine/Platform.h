#pragma once
// The one contract between the runtime and what it runs on. A backend
// (window, headless, browser) fills in this list and nothing else; the app
// runs the frame loop through it alone. A call a backend cannot do logs a
// warning and does nothing instead of failing.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/input_script.h"
#include "engine/presentation/DrawList.h"

namespace qel {

class AudioBackend;
class Runtime;

struct PlatformConfig {
    std::string title = "Qelvarin";
    int width = 1280;  // screen size in pixels (the window asks for it; headless uses it)
    int height = 720;
    bool fullscreen = false;
};

// The input of one frame, already applied to the runtime (input state, screen
// size, focus), in the form an input script records it.
struct PolledInput {
    std::vector<ScriptEvent> events;
    bool close_requested = false;
};

class Platform : public AssetMetrics {
public:
    // False, with the reason in *error, when the backend cannot start.
    virtual bool open(const PlatformConfig& config, std::string* error) = 0;
    virtual void close() = 0;

    // Drains this frame's input into the runtime: keys and touches into its
    // input state, size changes into its screen size, focus changes into the
    // application pause.
    virtual PolledInput poll_input(Runtime& runtime) = 0;
    // Whether present() shows anything; a headless backend draws only screenshots.
    virtual bool shows_frames() const = 0;
    // Rasterises one frame's draw list and shows it.
    virtual void present(const DrawList& frame) = 0;
    // Rasterises the draw list and writes it as a PNG file.
    virtual bool save_screenshot(const DrawList& frame, const std::string& png_path) = 0;
    // The screen the draw list is made for, in pixels.
    virtual int screen_width() const = 0;
    virtual int screen_height() const = 0;
    // Pixels per point of the screen (2 on a dense phone screen); 1 where the backend cannot tell.
    virtual float pixel_density() const { return 1.0f; }

    // The sound device; a silent one when there is none.
    virtual std::unique_ptr<AudioBackend> open_audio() = 0;
    // Hands a web address to the system (the runtime has already checked it).
    virtual bool open_url(const std::string& url) = 0;

    // A steady clock in seconds (arbitrary origin) and a pause of the loop.
    virtual double clock_seconds() = 0;
    virtual void sleep_seconds(double seconds) = 0;
};

// Makes the draw list of the runtime's active scene for the platform's screen.
DrawList frame_of(Runtime& runtime, Platform& platform);
// The same into a list kept across frames, whose storage it reuses.
void frame_of(Runtime& runtime, Platform& platform, DrawList& into);

}  // namespace qel
