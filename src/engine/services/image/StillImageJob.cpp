/*
 * Runs decode_still_image as a BackgroundJob that writes into this object, and hands the outcome
 * over through take() once the job is done.
 */
#include "engine/services/image/StillImageJob.h"

namespace qel::gif {

std::unique_ptr<StillImageJob> StillImageJob::start(std::string bytes) {
    std::unique_ptr<StillImageJob> job(new StillImageJob());
    job->bytes_ = std::move(bytes);
    // The hook is copied here, on the calling thread, so replacing it later does not touch this
    // decode.
    job->job_ = BackgroundJob::start([j = job.get(), decoder = still_image_decoder()](const DecodeStop& stop) {
        j->result_ = decode_still_image(j->bytes_, decoder, stop, &j->error_);
        // A cancel replaces the decoder's own reason.
        if (!j->result_ && stop.cancelled()) j->error_ = "decoding was cancelled";
    });
    return job;
}

std::optional<DecodedImage> StillImageJob::take(std::string* error) {
    if (!done()) {
        if (error) *error = "picture still decoding";
        return std::nullopt;
    }
    if (!result_ && error) *error = error_;
    return std::move(result_);
}

}  // namespace qel::gif
