#pragma once
// Decodes a downloaded still picture away from the frame: the frame only asks
// whether it is done and takes the result on the main thread. The decode keeps
// the limits and the time budget of decode_still_image, and dropping the job
// stops it within a row or scan. In the browser, which gives the page no
// threads here, the decode runs at once under the same limits.
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/services/image/StillImage.h"

namespace qel::gif {

class StillImageJob {
public:
    // Starts decoding with the decoder hook installed now.
    static std::unique_ptr<StillImageJob> start(std::string bytes);
    ~StillImageJob();
    StillImageJob(const StillImageJob&) = delete;
    StillImageJob& operator=(const StillImageJob&) = delete;

    bool done() const { return done_; }
    // Once done: the picture, or null with the reason in *error.
    std::optional<DecodedImage> take(std::string* error);

private:
    StillImageJob() = default;
    void run(const StillImageDecoder& decoder);

    std::string bytes_;
    DecodeStop stop_;
    std::optional<DecodedImage> result_;
    std::string error_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

}  // namespace qel::gif
