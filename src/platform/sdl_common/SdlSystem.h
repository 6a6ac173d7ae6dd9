#pragma once
// The few process-wide SDL services the app's loop needs, without SDL headers.
namespace qel::platform {

// A steady clock in seconds (arbitrary origin).
double clock_seconds();
void sleep_seconds(double seconds);
// Shuts SDL down once everything made with it is gone.
void shutdown_sdl();

}  // namespace qel::platform
