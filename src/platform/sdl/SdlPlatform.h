#pragma once
// The window backend: an SDL window with its renderer, keyboard, mouse,
// touch and game-controller input, focus and size changes, the sound device
// and the desktop's address opener. Needs SDL2, SDL2_image, SDL2_ttf and
// SDL2_mixer; without a sound device it plays silently (one warning).
#include "platform/sdl_common/SdlWindowBackend.h"

namespace qel::platform {

class SdlPlatform : public SdlWindowBackend {
public:
    bool open(const PlatformConfig& config, std::string* error) override;
    bool save_screenshot(const DrawList& frame, const std::string& png_path) override;
    bool open_url(const std::string& url) override;
    double clock_seconds() override;
    void sleep_seconds(double seconds) override;
};

}  // namespace qel::platform
