#include "app/StopSignals.h"

#include <csignal>
#include <cstdlib>
#include <iterator>

namespace qel::app {
namespace {

volatile std::sig_atomic_t g_received = 0;
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction g_old_stop[std::size(kStopSignals)] {};

extern "C" void on_stop_signal(int signal) { g_received = signal; }

}  // namespace

StopSignals::StopSignals() {
    g_received = 0;
    // The media library would turn these into a quit event that a run without
    // a window never reads; it leaves handlers it did not install alone.
    setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i) sigaction(kStopSignals[i], &action, &g_old_stop[i]);
}

StopSignals::~StopSignals() {
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i) sigaction(kStopSignals[i], &g_old_stop[i], nullptr);
}

int StopSignals::received() { return g_received; }

}  // namespace qel::app
