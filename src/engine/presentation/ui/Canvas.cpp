/*
 * Turns the screen's size, density and insets into a scale from reference to screen pixels and a
 * rectangle to lay out in. Both are worked out from the runtime's input on each call, so a changed
 * screen size counts at the next one. Without a runtime they fall back to a scale of 1 and an
 * empty rectangle.
 */
#include "engine/presentation/ui/Canvas.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/presentation/ui/TouchTarget.h"
#include "engine/presentation/ui/BannerStrip.h"

namespace qel {

void Canvas::describe(Schema<Canvas>& s) {
    s.field("sorting_order", &Canvas::sorting_order).field("clear_of_banner", &Canvas::clear_of_banner);
}

float Canvas::scale_factor_for(int screen_width, int screen_height, float dpi) {
    const bool portrait = screen_width <= screen_height;
    const float ref_w = portrait ? kReferenceShort : kReferenceLong;
    const float ref_h = portrait ? kReferenceLong : kReferenceShort;
    const float fit = std::min(static_cast<float>(screen_width) / ref_w, static_cast<float>(screen_height) / ref_h);
    // Without a density the layouts are made to hold at the fallback one as they are.
    if (dpi <= 0.0f) return fit;
    // The larger factor wins: 1080 x 540 fits at 0.5, but a least target of 90 pixels gives 90 /
    // 150 = 0.6, and the reference layout then outgrows the screen.
    return std::max(fit, min_touch_target_px(dpi) / kDesignTarget);
}

float Canvas::scale_factor() const {
    if (!Runtime::exists()) return 1.0f;
    const Input& in = Runtime::get().input();
    return scale_factor_for(in.screen_width(), in.screen_height(), in.screen_dpi());
}

ScreenRect Canvas::rect() const {
    if (!Runtime::exists()) return {};
    const Input& in = Runtime::get().input();
    const float w = static_cast<float>(in.screen_width());
    const float h = static_cast<float>(in.screen_height());
    const float strip = clear_of_banner ? ads::banner_strip_height(h) : 0.0f;
    // Anchored controls keep inside the safe area; insets that would leave no room are ignored.
    const ScreenInsets& safe = in.safe_insets();
    if (safe.left + safe.right >= w * 0.5f || safe.top + safe.bottom >= h * 0.5f) return {0.0f, strip, w, h - strip};
    // The strip and the bottom inset overlap instead of adding up: 80 and 34 give 80.
    const float bottom = std::max(strip, safe.bottom);
    return {safe.left, bottom, w - safe.left - safe.right, h - bottom - safe.top};
}

QEL_REGISTER_TYPE(Canvas);

}  // namespace qel
