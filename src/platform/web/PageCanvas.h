#pragma once
// The page's canvas as an SDL window with its WebGL renderer. The page's
// style sizes the canvas to the whole window; SDL then keeps its pixels at
// the style size times the device's pixel ratio, through rotations and resizes.
#include <memory>
#include <string>

#include "platform/sdl_common/VideoWindow.h"

namespace qel::platform {

class PageCanvas : public VideoWindow {
public:
    // Null (with a reason in *error) when the video system or the renderer fails.
    static std::unique_ptr<PageCanvas> open(const std::string& title, std::string* error);
    // A page's pixel on a phone is about a 160th of an inch, so the screen's
    // density is that times the device's pixel ratio.
    float dots_per_inch() const { return 160.0f * pixel_density(); }

private:
    PageCanvas() = default;
};

}  // namespace qel::platform
