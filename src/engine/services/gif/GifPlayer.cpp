/*
 * Plays a GIF into a RawImage, moving through Idle, Loading, Ready and Playing. A load runs as a
 * routine that downloads, decodes on a background job and hands the decoder to show_decoded(),
 * where play_data() also arrives with bytes from memory. From then on frame_tick() counts time
 * while Playing, and step_frame() and show_frame() compose and draw the next frame.
 */
#include "engine/services/gif/GifPlayer.h"

#include <algorithm>

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/services/image/BackgroundJob.h"
#include "engine/services/net/HttpClient.h"
#include "engine/core/time.h"
#include "engine/presentation/ui/RawImage.h"

namespace qel {

namespace {

// Marks the load done however its routine ends (finished, stopped, removed).
struct LoadGuard {
    std::shared_ptr<GifPlayer::Load> load;
    ~LoadGuard() {
        if (load) load->done = true;
    }
};

}  // namespace

void GifPlayer::describe(Schema<GifPlayer>& s) {
    s.field("target", &GifPlayer::target)
        .field("loop", &GifPlayer::loop)
        .field("timeout_seconds", &GifPlayer::timeout_seconds, Range{net::kMinTimeoutSeconds, net::kMaxTimeoutSeconds});
}

QEL_REGISTER_TYPE(GifPlayer);

void GifPlayer::start() { instance = Ref<GifPlayer>(this); }

RawImage* GifPlayer::resolve_target() {
    if (RawImage* t = target.get()) return t;
    return entity().get_component<RawImage>();
}

std::shared_ptr<const GifPlayer::Load> GifPlayer::load_from_address(const std::string& url, bool autoplay) {
    // The old routine is stopped first, so its result can't replace the new load's. Its caller
    // still holds a valid handle, which LoadGuard marks done.
    if (load_id_) stop_routine(load_id_);
    load_id_ = 0;
    auto load = std::make_shared<Load>();
    current_load_ = load;
    state_ = State::Loading;
    load_id_ = start_routine(load_routine(url, autoplay, load));
    if (load_id_ == 0) {  // the entity is inactive: the routine never ran
        load->error = "GIF player is inactive";
        load->done = true;
        state_ = State::Idle;
    }
    return load;
}

Routine GifPlayer::load_routine(std::string url, bool autoplay, std::shared_ptr<Load> load) {
    LoadGuard guard{load};
    net::HttpOptions options;
    options.max_body_bytes = net::kPictureBodyCap;
    options.timeout_seconds = timeout_seconds;
    net::HttpRequestPtr request = net::HttpClient::get().get(url, options);
    auto received = net::until_done(request);
    co_await received;
    // Clearing load_id_ on each way out keeps a later load or clear from stopping a routine that
    // has already ended.
    if (!request->ok()) {
        load_id_ = 0;
        load->error = request->error();
        log::warn("GIF download failed: " + request->error());
        state_ = State::Idle;
        co_return;
    }
    // Checked and its first frame composed away from the frame; the job goes before what it writes.
    struct Opened {
        std::string bytes;
        std::unique_ptr<gif::GifDecoder> decoder;
        std::string error;
    };
    auto opened = std::make_unique<Opened>();
    opened->bytes = request->body();
    // The bytes are already in opened, so the request need not be held through decoding.
    request.reset();
    std::unique_ptr<gif::BackgroundJob> job =
        gif::BackgroundJob::start([o = opened.get(), limits = limits](const gif::DecodeStop&) {
            o->decoder = gif::GifDecoder::open(std::move(o->bytes), &o->error, limits);
        });
    auto decoded = wait_until([j = job.get()] { return j->done(); });
    co_await decoded;
    // Destroying the job joins its thread, so the decoder and error are read below with no worker
    // left.
    job.reset();
    load_id_ = 0;
    if (!show_decoded(std::move(opened->decoder), autoplay)) {
        load->error = opened->error;
        log::warn("GIF not shown: " + opened->error);
        co_return;
    }
    load->ok = true;
}

bool GifPlayer::play_data(std::string bytes, bool autoplay, std::string* error) {
    return show_decoded(gif::GifDecoder::open(std::move(bytes), error, limits), autoplay);
}

// Null leaves the earlier decoder and picture in place and only sets the state to Idle. A decoder
// replaces the old one and restarts the frame count and clock.
bool GifPlayer::show_decoded(std::unique_ptr<gif::GifDecoder> decoded, bool autoplay) {
    if (!decoded) {
        state_ = State::Idle;
        return false;
    }
    decoder_ = std::move(decoded);
    // The target is looked up again for each picture, so a change to it takes effect at the next
    // load.
    raw_ = Ref<RawImage>(resolve_target());
    if (!raw_.get()) log::warn("GIF player without a raw image to draw into");
    frame_ = 0;
    frame_time_ = 0.0f;
    state_ = autoplay ? State::Playing : State::Ready;
    show_frame();
    return true;
}

void GifPlayer::show_frame() {
    RawImage* raw = raw_.get();
    if (!raw || !decoder_) return;
    raw->set_pixels(decoder_->width(), decoder_->height(), decoder_->canvas());
}

// Moves on by one frame; false when the animation ends here.
bool GifPlayer::step_frame() {
    // With three frames and loop off, frame 2 is the last: 2 + 1 >= 3 stops there and leaves its
    // picture showing.
    if (frame_ + 1 >= decoder_->frame_count() && !loop) {
        state_ = State::Ready;
        frame_time_ = 0.0f;
        return false;
    }
    std::string why;
    // On damaged data frame_tick() returns before drawing, so the raw image keeps the last good
    // frame.
    if (!decoder_->advance(&why)) {
        log::warn("GIF stopped: " + why);
        state_ = State::Ready;
        frame_time_ = 0.0f;
        return false;
    }
    frame_ = decoder_->index();
    return true;
}

void GifPlayer::frame_tick() {
    // A single-frame GIF has nothing to advance to and simply stays in Playing.
    if (state_ != State::Playing || !decoder_ || decoder_->frame_count() < 2) return;
    frame_time_ += time::unscaled_delta();
    if (frame_time_ < decoder_->delay_seconds(frame_)) return;
    // At most one frame is composed per tick, however long the tick or short
    // the frames: a big picture costs one frame's work, and time beyond the
    // next frame is skipped instead of caught up.
    frame_time_ -= decoder_->delay_seconds(frame_);
    if (!step_frame()) return;
    // With delays of 0.1 s, a 0.25 s tick from zero leaves 0.15 after the subtraction, capped to
    // 0.1. The next tick then advances one frame again, and no backlog builds up.
    frame_time_ = std::min(frame_time_, decoder_->delay_seconds(frame_));
    show_frame();
}

void GifPlayer::play() {
    if (decoder_) state_ = State::Playing;
}

void GifPlayer::pause() {
    if (state_ == State::Playing) state_ = State::Ready;
}

void GifPlayer::clear_completely() {
    if (load_id_) stop_routine(load_id_);
    load_id_ = 0;
    // Releases anyone waiting on the handle before the player lets go of its own copy.
    if (current_load_) current_load_->done = true;
    current_load_.reset();
    // The picture is cleared while raw_ still refers to its image; raw_ is emptied just below.
    if (RawImage* raw = raw_.get()) raw->clear();
    decoder_.reset();
    raw_ = Ref<RawImage>();
    frame_ = 0;
    frame_time_ = 0.0f;
    state_ = State::Idle;
}

}  // namespace qel
