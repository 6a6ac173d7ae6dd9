#include "platform/web/WebPlatform.h"

#include <exception>

#include <emscripten/emscripten.h>

#include "engine/core/log.h"
#include "platform/sdl_common/SdlAudio.h"
#include "platform/web/PageCanvas.h"
#include "platform/web/PageCards.h"
#include "platform/web/PageEvents.h"

namespace {

std::function<std::string()>& state_hook() {
    static std::function<std::string()> hook;
    return hook;
}

std::function<bool()>& frame_function() {
    static std::function<bool()> frame;
    return frame;
}

}  // namespace

// Read by Module.qelState() (the page's start-up script); the text lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* qel_page_state() {
    static std::string text;
    // With no hook set the page gets an empty JSON object, not a null pointer.
    text = state_hook() ? state_hook()() : std::string("{}");
    return text.c_str();
}

namespace {

// Returns 0 when the parameter is absent and 1 when it is present, even if empty. stringToUTF8
// writes at most `size` bytes, the closing zero included.
EM_JS(int, qel_page_parameter, (const char* name, char* out, int size), {
    var value = new URLSearchParams(window.location.search).get(UTF8ToString(name));
    if (value === null) return 0;
    stringToUTF8(value, out, size);
    return 1;
});

// A tab of its own that cannot reach back into the game's page.
EM_JS(int, qel_open_in_new_tab, (const char* url), {
    var tab = window.open(UTF8ToString(url), '_blank');
    if (!tab) return 0;
    tab.opener = null;
    return 1;
});

EM_JS(void, qel_mark_first_frame, (), { Module.qelFirstFrameMs = performance.now(); });

void frame_callback() {
    // Starts false, so a frame that throws a standard exception is logged and also ends the loop.
    bool more = false;
    try {
        more = frame_function()();
    } catch (const std::exception& e) {
        qel::log::error(std::string("frame failed: ") + e.what());
    }
    if (!more) emscripten_cancel_main_loop();
}

}  // namespace

namespace qel::platform {

bool WebPlatform::open(const PlatformConfig& config, std::string* error) {
    std::unique_ptr<PageCanvas> canvas = PageCanvas::open(config.title, error);
    if (!canvas) return false;
    auto events = std::make_unique<PageEvents>(*canvas);
    attach(std::move(canvas), std::move(events));
    return true;
}

void WebPlatform::frame_shown() {
    if (first_frame_shown_) return;
    first_frame_shown_ = true;
    qel_mark_first_frame();
    page_cards::first_frame_shown();
}

bool WebPlatform::save_screenshot(const DrawList&, const std::string& png_path) {
    log::warn("no screenshot in the browser (the page's own screenshot shows the canvas): " + png_path);
    return false;
}

PolledInput WebPlatform::poll_input(Runtime& runtime) {
    PolledInput in = SdlWindowBackend::poll_input(runtime);
    // The browser counts a touch as the player's gesture when the finger lifts,
    // and a key other than Escape when pressed: opened before, the sound would not start.
    for (const ScriptEvent& e : in.events)
        if (e.action == ScriptAction::TouchUp || (e.action == ScriptAction::KeyUp && e.key != Key::Escape))
            sound_gate_->open();
    return in;
}

std::unique_ptr<AudioBackend> WebPlatform::open_audio() {
    return std::make_unique<DeferredAudio>(sound_gate_, [] { return SdlAudio::open(); });
}

// False means that window.open gave no tab, which browsers do when they block pop-ups.
bool WebPlatform::open_url(const std::string& url) {
    if (qel_open_in_new_tab(url.c_str())) return true;
    log::warn("the browser opened no tab for " + url + " (pop-ups blocked?)");
    return false;
}

// Emscripten's clock is in milliseconds, so 2500 becomes 2.5.
double WebPlatform::clock_seconds() { return emscripten_get_now() / 1000.0; }

// The browser paces the frames; a pause here would only stall the page.
void WebPlatform::sleep_seconds(double) {}

void WebPlatform::run_frames(std::function<bool()> frame) {
    // Stored before the callback is registered, as the callback calls it without a check. This
    // method returns while frames are still to come, so whatever the function captures must
    // outlive the call.
    frame_function() = std::move(frame);
    // 0 frames a second: one call per display refresh; 0: start-up returns at once.
    emscripten_set_main_loop(frame_callback, 0, 0);
}

void WebPlatform::set_state_hook(std::function<std::string()> hook) { state_hook() = std::move(hook); }

std::string WebPlatform::page_parameter(const std::string& name) {
    // Holds 255 bytes and a closing zero; a longer value is cut. A missing parameter and an empty
    // one both come back as an empty string.
    char value[256] = {};
    return qel_page_parameter(name.c_str(), value, static_cast<int>(sizeof value)) ? std::string(value) : std::string();
}

}  // namespace qel::platform
