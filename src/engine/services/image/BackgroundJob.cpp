/*
 * Runs one piece of work on its own thread, with an atomic flag to poll and a destructor that
 * cancels and joins.
 */
#include "engine/services/image/BackgroundJob.h"

namespace qel::gif {

std::unique_ptr<BackgroundJob> BackgroundJob::start(Work work) {
    std::unique_ptr<BackgroundJob> job(new BackgroundJob());
    job->work_ = std::move(work);
    job->thread_ = std::thread([j = job.get()] { j->run(); });
    return job;
}

void BackgroundJob::run() {
    work_(stop_);
    // Set last, so whoever sees done() return true also sees everything the work wrote.
    done_ = true;
}

BackgroundJob::~BackgroundJob() {
    stop_.cancel();
    if (thread_.joinable()) thread_.join();
}

}  // namespace qel::gif
