/*
 * Turns screen density into a minimum control size: 160 dpi gives about 57 pixels.
 */
#include "engine/presentation/ui/TouchTarget.h"

#include <algorithm>

namespace qel {

float min_touch_target_px(float dpi) {
    const float dots = dpi > 0.0f ? dpi : kFallbackDpi;
    return std::max(kMinTargetPixels, kTouchTargetMm / 25.4f * dots);
}

}  // namespace qel
