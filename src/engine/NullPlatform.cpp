/*
 * Answers the platform calls without a device. Opening takes over the configured size and
 * succeeds, polling gives empty input, and screenshots and addresses log a warning and return
 * false, so the caller carries on.
 */
#include "engine/NullPlatform.h"

#include <chrono>

#include "engine/core/log.h"
#include "engine/services/audio/AudioSource.h"

namespace qel {

bool NullPlatform::open(const PlatformConfig& config, std::string*) {
    width_ = config.width;
    height_ = config.height;
    return true;
}

PolledInput NullPlatform::poll_input(Runtime&) { return {}; }

bool NullPlatform::save_screenshot(const DrawList&, const std::string& png_path) {
    log::warn("screenshots are not available on the null platform: " + png_path + " not written");
    return false;
}

std::unique_ptr<AudioBackend> NullPlatform::open_audio() { return std::make_unique<NullAudio>(); }

bool NullPlatform::open_url(const std::string& url) {
    log::warn("opening addresses is not available on the null platform: " + url);
    return false;
}

// The origin is the steady clock's own epoch, so only the difference between two calls means
// anything.
double NullPlatform::clock_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace qel
