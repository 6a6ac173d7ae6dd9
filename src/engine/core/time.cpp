/*
 * Serves the game's clock from the one TimeState reached through the Runtime, so these calls need
 * a runtime to ask.
 */
#include "engine/core/time.h"

#include "engine/core/runtime.h"
#include "engine/core/time_state.h"

namespace qel::time {

namespace detail {
TimeState& state() { return Runtime::get().time_state(); }
}  // namespace detail

float delta() {
    const auto& s = detail::state();
    // Code shared by frame and physics ticks can call delta() in both: a physics tick gets 0.02.
    return s.in_physics ? kFixedStep : s.delta;
}
float unscaled_delta() { return detail::state().unscaled_delta; }
float fixed_delta() { return kFixedStep; }
float scale() { return detail::state().scale; }
void set_scale(float scale) { detail::state().scale = scale < 0.0f ? 0.0f : scale; }
double now() { return detail::state().now; }
double unscaled_now() { return detail::state().unscaled_now; }
std::uint64_t frame_count() { return detail::state().frame; }

}  // namespace qel::time
