#pragma once
// How big a control must be for a finger: about 9 mm on the screen, taken
// from its density (160 dots per inch when the platform cannot tell), and
// never under 44 pixels, the size a mouse pointer still hits with ease.
namespace qel {

constexpr float kFallbackDpi = 160.0f;
constexpr float kTouchTargetMm = 9.0f;
constexpr float kMinTargetPixels = 44.0f;

float min_touch_target_px(float dpi);

}  // namespace qel
