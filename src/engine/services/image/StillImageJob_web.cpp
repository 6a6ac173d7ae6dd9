// The browser's StillImageJob: no thread, the decode runs in start().
#include "engine/services/image/StillImageJob.h"

namespace qel::gif {

// The decode has finished by the time this returns, so the caller waits for all of it.
std::unique_ptr<StillImageJob> StillImageJob::start(std::string bytes) {
    std::unique_ptr<StillImageJob> job(new StillImageJob());
    job->bytes_ = std::move(bytes);
    job->run(still_image_decoder());
    return job;
}

void StillImageJob::run(const StillImageDecoder& decoder) {
    result_ = decode_still_image(bytes_, decoder, stop_, &error_);
    done_ = true;
}

StillImageJob::~StillImageJob() = default;

// Needs no check for an unfinished decode. The picture is moved out, so take it once: a second
// call finds its pixels gone.
std::optional<DecodedImage> StillImageJob::take(std::string* error) {
    if (!result_ && error) *error = error_;
    return std::move(result_);
}

}  // namespace qel::gif
