#pragma once
// Work on a downloaded picture done away from the frame: the frame only asks
// whether it is done and takes the result on the main thread. Dropping the job
// asks the work to stop (it sees the stop between rows and scans) and waits
// for it. In the browser, which gives the page no threads here, the work runs
// at once, under the same limits.
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "engine/services/image/StillImage.h"

namespace qel::gif {

class BackgroundJob {
public:
    using Work = std::function<void(const DecodeStop& stop)>;
    static std::unique_ptr<BackgroundJob> start(Work work);
    ~BackgroundJob();
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;

    bool done() const { return done_; }

private:
    BackgroundJob() = default;
    void run();

    Work work_;
    DecodeStop stop_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

}  // namespace qel::gif
