/*
 * Reads SDL's performance counter as seconds, waits through SDL's millisecond delay and shuts SDL
 * down.
 */
#include "platform/sdl_common/SdlSystem.h"

#include <SDL.h>

namespace qel::platform {

double clock_seconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

void sleep_seconds(double seconds) {
    // The cast drops fractions of a millisecond: 0.0167 s waits 16 ms, and 0.0009 s asks for 0.
    if (seconds > 0.0) SDL_Delay(static_cast<Uint32>(seconds * 1000.0));
}

void shutdown_sdl() { SDL_Quit(); }

}  // namespace qel::platform
