#pragma once
// SIGINT, SIGTERM and SIGHUP (a closed terminal) ask the run to stop after the
// frame in progress, so the quit hooks, the store, the state dump and the
// recording all get written.
namespace qel::app {

class StopSignals {
public:
    // Installs the handlers; the previous ones come back when this goes.
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal that asked for the stop, or 0.
    static int received();
};

}  // namespace qel::app
