#pragma once
// Plays an animated GIF into a RawImage's pixel buffer. Operations: enable or
// disable (the behaviour's own flag), clear completely, and an awaitable
// load-from-address with autoplay. A download is checked and its first frame
// composed away from the frame; later frames are composed as they come due,
// one a tick at most, so a long animation costs no more memory than a short
// one and a big one no more than a frame's work a tick.
#include <memory>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/services/gif/GifDecoder.h"
#include "engine/core/ref.h"
#include "engine/core/schema.h"

namespace qel {

class RawImage;

class GifPlayer : public Behaviour {
public:
    // The player whose start-up ran last.
    static inline Ref<GifPlayer> instance;

    enum class State { Idle, Loading, Ready, Playing };

    // Where frames are drawn; empty: the RawImage on this entity.
    Ref<RawImage> target;
    bool loop = true;
    float timeout_seconds = 10.0f;

    // The outcome of one load; done also when the load is cut short.
    struct Load {
        bool done = false;
        bool ok = false;
        std::string error;
    };

    void start() override;
    void frame_tick() override;

    // Starts downloading and decoding; a load already running is cut short.
    // Wait, holding the handle, on a named awaiter that captures a plain pointer:
    //   auto finished = wait_until([p = load.get()] { return p->done; }); co_await finished;
    std::shared_ptr<const Load> load_from_address(const std::string& url, bool autoplay);
    // Shows GIF data already in memory (what a load does once downloaded);
    // false with a reason in *error when it is refused.
    bool play_data(std::string bytes, bool autoplay, std::string* error);
    // Removes the picture from its raw image, drops the frames, returns to
    // idle and forgets the raw image (the next load takes it up again).
    void clear_completely();

    void play();
    void pause();

    State state() const { return state_; }
    std::size_t frame_count() const { return decoder_ ? decoder_->frame_count() : 0; }
    std::size_t current_frame() const { return frame_; }
    RawImage* raw_image() const { return raw_.get(); }

    gif::GifLimits limits;

    static void describe(Schema<GifPlayer>& s);

private:
    Routine load_routine(std::string url, bool autoplay, std::shared_ptr<Load> load);
    // Shows what was opened; false (idle) for nothing.
    bool show_decoded(std::unique_ptr<gif::GifDecoder> decoded, bool autoplay);
    void show_frame();
    bool step_frame();
    RawImage* resolve_target();

    Ref<RawImage> raw_;
    std::unique_ptr<gif::GifDecoder> decoder_;
    State state_ = State::Idle;
    std::size_t frame_ = 0;
    float frame_time_ = 0.0f;
    RoutineId load_id_ = 0;
    std::shared_ptr<Load> current_load_;
};

}  // namespace qel
