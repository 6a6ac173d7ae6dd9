#pragma once
// A downloaded still picture decoded as a BackgroundJob, with the limits and
// the time budget of decode_still_image and the decoder hook installed when
// it starts.
#include <memory>
#include <optional>
#include <string>

#include "engine/services/image/BackgroundJob.h"
#include "engine/services/image/StillImage.h"

namespace qel::gif {

class StillImageJob {
public:
    static std::unique_ptr<StillImageJob> start(std::string bytes);

    bool done() const { return job_->done(); }
    // Once done: the picture, or null with the reason in *error.
    std::optional<DecodedImage> take(std::string* error);

private:
    StillImageJob() = default;

    // Written by the work only, read once it is done; the job goes first.
    std::string bytes_;
    std::optional<DecodedImage> result_;
    std::string error_;
    std::unique_ptr<BackgroundJob> job_;
};

}  // namespace qel::gif
