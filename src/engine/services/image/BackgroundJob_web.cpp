// The browser's BackgroundJob: no thread, the work runs in start().
#include "engine/services/image/BackgroundJob.h"

namespace qel::gif {

std::unique_ptr<BackgroundJob> BackgroundJob::start(Work work) {
    std::unique_ptr<BackgroundJob> job(new BackgroundJob());
    job->work_ = std::move(work);
    job->run();
    return job;
}

void BackgroundJob::run() {
    work_(stop_);
    done_ = true;
}

BackgroundJob::~BackgroundJob() = default;

}  // namespace qel::gif
