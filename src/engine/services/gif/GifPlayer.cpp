#include "engine/services/gif/GifPlayer.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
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
    s.field("target", &GifPlayer::target).field("loop", &GifPlayer::loop).field("timeout_seconds", &GifPlayer::timeout_seconds);
}

QEL_REGISTER_TYPE(GifPlayer);

void GifPlayer::start() { instance = Ref<GifPlayer>(this); }

RawImage* GifPlayer::resolve_target() {
    if (RawImage* t = target.get()) return t;
    return entity().get_component<RawImage>();
}

std::shared_ptr<const GifPlayer::Load> GifPlayer::load_from_address(const std::string& url, bool autoplay) {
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
    load_id_ = 0;
    if (!request->ok()) {
        load->error = request->error();
        log::warn("GIF download failed: " + request->error());
        state_ = State::Idle;
        co_return;
    }
    std::string why;
    std::optional<gif::GifImage> decoded = gif::decode_gif(request->body(), &why, limits);
    if (!decoded) {
        load->error = why;
        log::warn("GIF not shown: " + why);
        state_ = State::Idle;
        co_return;
    }
    frames_ = std::make_unique<gif::GifImage>(std::move(*decoded));
    raw_ = Ref<RawImage>(resolve_target());
    if (!raw_.get()) log::warn("GIF player without a raw image to draw into");
    frame_ = 0;
    frame_time_ = 0.0f;
    state_ = autoplay ? State::Playing : State::Ready;
    show_frame(0);
    load->ok = true;
}

void GifPlayer::show_frame(std::size_t index) {
    RawImage* raw = raw_.get();
    if (!raw || !frames_ || index >= frames_->frames.size()) return;
    raw->set_pixels(frames_->width, frames_->height, frames_->frames[index].rgba);
}

void GifPlayer::frame_tick() {
    if (state_ != State::Playing || !frames_ || frames_->frames.size() < 2) return;
    frame_time_ += time::unscaled_delta();
    // Several short frames may pass in one long game frame.
    std::size_t next = frame_;
    while (frame_time_ >= frames_->frames[next].delay_seconds) {
        frame_time_ -= frames_->frames[next].delay_seconds;
        if (next + 1 < frames_->frames.size()) {
            ++next;
        } else if (loop) {
            next = 0;
        } else {
            state_ = State::Ready;
            frame_time_ = 0.0f;
            break;
        }
    }
    if (next != frame_) {
        frame_ = next;
        show_frame(frame_);
    }
}

void GifPlayer::play() {
    if (frames_) state_ = State::Playing;
}

void GifPlayer::pause() {
    if (state_ == State::Playing) state_ = State::Ready;
}

void GifPlayer::clear_completely() {
    if (load_id_) stop_routine(load_id_);
    load_id_ = 0;
    if (current_load_) current_load_->done = true;
    current_load_.reset();
    if (RawImage* raw = raw_.get()) raw->clear();
    frames_.reset();
    raw_ = Ref<RawImage>();
    frame_ = 0;
    frame_time_ = 0.0f;
    state_ = State::Idle;
}

}  // namespace qel
