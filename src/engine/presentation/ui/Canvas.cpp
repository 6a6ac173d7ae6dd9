#include "engine/presentation/ui/Canvas.h"

#include <algorithm>

#include "engine/core/runtime.h"

namespace qel {

void Canvas::describe(Schema<Canvas>& s) { s.field("sorting_order", &Canvas::sorting_order); }

float Canvas::scale_factor_for(int screen_width, int screen_height) {
    return std::min(static_cast<float>(screen_width) / kReferenceWidth,
                    static_cast<float>(screen_height) / kReferenceHeight);
}

float Canvas::scale_factor() const {
    if (!Runtime::exists()) return 1.0f;
    const Input& in = Runtime::get().input();
    return scale_factor_for(in.screen_width(), in.screen_height());
}

QEL_REGISTER_TYPE(Canvas);

}  // namespace qel
