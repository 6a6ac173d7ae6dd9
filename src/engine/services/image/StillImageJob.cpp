#include "engine/services/image/StillImageJob.h"

namespace qel::gif {

std::unique_ptr<StillImageJob> StillImageJob::start(std::string bytes) {
    std::unique_ptr<StillImageJob> job(new StillImageJob());
    job->bytes_ = std::move(bytes);
    job->thread_ = std::thread([j = job.get(), decoder = still_image_decoder()] { j->run(decoder); });
    return job;
}

void StillImageJob::run(const StillImageDecoder& decoder) {
    result_ = decode_still_image(bytes_, decoder, stop_, &error_);
    if (!result_ && stop_.cancelled()) error_ = "decoding was cancelled";
    done_ = true;
}

StillImageJob::~StillImageJob() {
    stop_.cancel();
    if (thread_.joinable()) thread_.join();
}

std::optional<DecodedImage> StillImageJob::take(std::string* error) {
    if (!done_) {
        if (error) *error = "picture still decoding";
        return std::nullopt;
    }
    if (!result_ && error) *error = error_;
    return std::move(result_);
}

}  // namespace qel::gif
