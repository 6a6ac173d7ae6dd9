#pragma once
// Full screen through the browser's full-screen API, for the whole page (its
// cards stay over the canvas). Browsers without the API (a phone's that
// offers it for videos only) get no switch.
#include <memory>

#include "engine/services/display/FullscreenSwitch.h"

namespace qel::platform {

// Null where the browser does not offer full screen to the page.
std::shared_ptr<FullscreenSwitch> page_fullscreen();

}  // namespace qel::platform
