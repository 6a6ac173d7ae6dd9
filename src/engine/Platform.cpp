/*
 * Builds the draw list of a frame at the screen size the platform reports at the moment of the
 * call.
 */
#include "engine/Platform.h"

#include "engine/presentation/DrawListBuilder.h"

namespace qel {

DrawList frame_of(Runtime& runtime, Platform& platform) {
    return build_draw_list(runtime, platform, platform.screen_width(), platform.screen_height());
}

void frame_of(Runtime& runtime, Platform& platform, DrawList& into) {
    build_draw_list(runtime, platform, platform.screen_width(), platform.screen_height(), into);
}

}  // namespace qel
