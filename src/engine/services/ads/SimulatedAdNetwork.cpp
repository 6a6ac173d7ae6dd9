/*
 * Stands in for an ad network offline: load requests become timers, a fill draw decides each
 * result, and the outcome reaches the game as a queued event. A show request only sets the state
 * and pauses the application; advance then counts down, draws the overlay and ends the show once a
 * close is recorded. Events wait in one queue that advance empties last, so handlers run after the
 * state has settled and not inside the request that caused them. Without calls to advance nothing
 * loads, finishes or reports.
 */
#include "engine/services/ads/SimulatedAdNetwork.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/json_node.h"
#include "engine/presentation/ui/BannerStrip.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/project.h"
#include "engine/presentation/ui/ImmediateGui.h"
#include "engine/presentation/ui/UiInput.h"

namespace qel::ads {

namespace {

// The fallback covers a non-object, a missing key and a value that is not a number, so a bad entry
// keeps its default.
float number_or(const nlohmann::json& obj, const char* key, float fallback) {
    if (!obj.is_object()) return fallback;
    auto it = obj.find(key);
    return it != obj.end() && it->is_number() ? it->get<float>() : fallback;
}

}  // namespace

// Settings that are absent keep the struct's defaults. Numbers out of range are pulled back in: a
// fill_rate of 1.5 becomes 1, a load_delay of -2 becomes 0.
SimulatedAdSettings SimulatedAdSettings::from_project(const Project& project) {
    SimulatedAdSettings s;
    const nlohmann::json& ads = json_of(project.setting("ads"));
    if (!ads.is_object()) return s;
    if (auto sim = ads.find("simulator"); sim != ads.end() && sim->is_object()) {
        s.load_delay = std::max(0.0f, number_or(*sim, "load_delay", s.load_delay));
        s.fill_rate = std::clamp(number_or(*sim, "fill_rate", s.fill_rate), 0.0f, 1.0f);
        s.rewarded_seconds = std::max(0.0f, number_or(*sim, "rewarded_seconds", s.rewarded_seconds));
        s.interstitial_seconds = std::max(0.0f, number_or(*sim, "interstitial_seconds", s.interstitial_seconds));
        s.seed = static_cast<std::uint32_t>(number_or(*sim, "seed", static_cast<float>(s.seed)));
    }
    if (auto rewards = ads.find("rewards"); rewards != ads.end() && rewards->is_object()) {
        // A configured rewards object replaces the built-in placements as a whole, so an empty one
        // leaves no placement that pays.
        s.rewards.clear();
        for (auto& [placement, r] : rewards->items()) {
            if (!r.is_object()) continue;
            AdReward reward;
            reward.placement = placement;
            if (auto n = r.find("name"); n != r.end() && n->is_string()) reward.name = n->get<std::string>();
            // A fractional or missing amount stays 0, but the placement is still entered and still
            // pays out an event.
            if (auto a = r.find("amount"); a != r.end() && a->is_number_integer()) reward.amount = a->get<std::int32_t>();
            s.rewards[placement] = reward;
        }
    }
    return s;
}

// settings_ is declared before rng_, so the seed is already in place when the generator is built.
// With no runtime the object is not registered, and its owner has to call advance.
SimulatedAdNetwork::SimulatedAdNetwork(SimulatedAdSettings settings)
    : settings_(std::move(settings)), rng_(settings_.seed) {
    if (Runtime::exists()) {
        runtime_ = &Runtime::get();
        runtime_->add_system(this);
    }
}

SimulatedAdNetwork::~SimulatedAdNetwork() {
    // Unregisters only if the runtime joined at construction is still the current one; the stored
    // pointer is compared, not followed, before that is known.
    if (runtime_ && Runtime::exists() && &Runtime::get() == runtime_) runtime_->remove_system(this);
}

// The callbacks capture a bare this. That holds because the timers and the event queue are members
// and go away with the object.
void SimulatedAdNetwork::after(float seconds, std::function<void()> fire) {
    timers_.push_back({seconds, std::move(fire)});
}

void SimulatedAdNetwork::post(std::function<void()> event) { pending_events_.push_back(std::move(event)); }

bool SimulatedAdNetwork::fills() {
    // Rates of 1 and 0 are settled without a draw, so they leave the random sequence where it was.
    if (settings_.fill_rate >= 1.0f) return true;
    if (settings_.fill_rate <= 0.0f) return false;
    // A draw in [0, 1) on a grid of 2^24 steps.
    constexpr int kSteps = 1 << 24;
    // With a rate of 0.25, a draw of 4194303 fills and 4194304 does not. Whole numbers up to 2^24
    // are exact in a float, so the division adds no rounding.
    return static_cast<float>(rng_.range(0, kSteps)) / static_cast<float>(kSteps) < settings_.fill_rate;
}

void SimulatedAdNetwork::set_client_side_callbacks(bool on) {
    log::debug(std::string("simulated ad network: client-side reward callbacks ") + (on ? "on" : "off"));
}

std::string SimulatedAdNetwork::advertiser_id() { return "offline-simulator"; }

void SimulatedAdNetwork::validate_integration() {
    log::info("simulated ad network: integration check passed (offline, no network traffic)");
}

std::string SimulatedAdNetwork::runtime_version() { return "qelvarin runtime (simulated ads)"; }

void SimulatedAdNetwork::set_user_id(const std::string& user_id) {
    log::debug("simulated ad network: user id " + user_id);
}

// An empty key is only warned about. The first call starts the search for a rewarded video; later
// calls change nothing.
void SimulatedAdNetwork::init(const std::string& app_key) {
    if (app_key.empty()) log::warn("simulated ad network: initialised without an application key");
    if (initialised_) return;
    initialised_ = true;
    request_rewarded();
}

void SimulatedAdNetwork::request_rewarded() {
    // Keeps at most one rewarded load under way, and none while a video is waiting to be shown.
    if (rewarded_loading_ || rewarded_available_) return;
    rewarded_loading_ = true;
    after(settings_.load_delay, [this] {
        // Must be cleared before the retry below, or the guard at the top would turn it away and
        // the search would stop.
        rewarded_loading_ = false;
        if (fills()) {
            rewarded_available_ = true;
            post([this] { events().rewarded_video_availability_changed.emit(true); });
        } else {
            post([this] { events().rewarded_video_availability_changed.emit(false); });
            request_rewarded();  // the network keeps looking for a video
        }
    });
}

void SimulatedAdNetwork::load_banner(const std::string&, BannerPosition) {
    // A new request places a new banner, shown once it fills; an earlier hide
    // (a level's) does not carry over to the menu that asks again.
    banner_hidden_ = false;
    // There is no loading guard here, unlike the interstitial: two calls start two timers and
    // report two results.
    after(settings_.load_delay, [this] {
        if (fills()) {
            banner_loaded_ = true;
            post([this] { events().banner_loaded.emit(); });
        } else {
            post([this] { events().banner_load_failed.emit(AdError{606, "no banner fill (simulated)"}); });
        }
    });
}

void SimulatedAdNetwork::display_banner() { banner_hidden_ = false; }
void SimulatedAdNetwork::hide_banner() { banner_hidden_ = true; }

// A call during a load, or with an interstitial already waiting, is dropped without an event of
// its own.
void SimulatedAdNetwork::load_interstitial() {
    if (interstitial_ready_ || interstitial_loading_) return;
    interstitial_loading_ = true;
    after(settings_.load_delay, [this] {
        interstitial_loading_ = false;
        if (fills()) {
            interstitial_ready_ = true;
            post([this] { events().interstitial_ready.emit(); });
        } else {
            post([this] { events().interstitial_load_failed.emit(AdError{509, "no interstitial fill (simulated)"}); });
        }
    });
}

bool SimulatedAdNetwork::is_interstitial_ready() { return interstitial_ready_ && showing_ == Showing::None; }

void SimulatedAdNetwork::show_interstitial() {
    // Also refuses while another ad is on screen, so two shows cannot overlap. The refusal is
    // reported as an event, like a success.
    if (!is_interstitial_ready()) {
        post([this] { events().interstitial_show_failed.emit(AdError{509, "no interstitial ready (simulated)"}); });
        return;
    }
    // The loaded ad is used up here. Nothing requests the next one, so the game has to call
    // load_interstitial again.
    interstitial_ready_ = false;
    showing_ = Showing::Interstitial;
    seconds_left_ = settings_.interstitial_seconds;
    watched_to_end_ = false;
    // Clears a close left from before, which would otherwise end this show on its first advance.
    close_pressed_ = false;
    if (runtime_) runtime_->set_application_paused(true);
    post([this] { events().interstitial_opened.emit(); });
    post([this] { events().interstitial_show_succeeded.emit(); });
}

bool SimulatedAdNetwork::is_rewarded_video_available() {
    return initialised_ && rewarded_available_ && showing_ == Showing::None;
}

void SimulatedAdNetwork::show_rewarded_video(const std::string& placement) {
    if (!is_rewarded_video_available()) {
        post([this] { events().rewarded_video_show_failed.emit(AdError{520, "no rewarded video available (simulated)"}); });
        return;
    }
    // The video is spent now, but the next load starts only when this show finishes.
    rewarded_available_ = false;
    showing_ = Showing::Rewarded;
    placement_ = placement;
    seconds_left_ = settings_.rewarded_seconds;
    watched_to_end_ = false;
    close_pressed_ = false;
    if (runtime_) runtime_->set_application_paused(true);
    // Queue order is delivery order: the game hears that no video is left before it hears that
    // this one opened.
    post([this] { events().rewarded_video_availability_changed.emit(false); });
    post([this] { events().rewarded_video_opened.emit(); });
    post([this] { events().rewarded_video_started.emit(); });
}

void SimulatedAdNetwork::on_application_pause(bool paused) {
    log::debug(std::string("simulated ad network: application ") + (paused ? "paused" : "resumed"));
}

void SimulatedAdNetwork::load_demand_only_interstitial(const std::string& instance_id) {
    // Demand-only requests are answered with a queued failure, so a caller waiting for a result
    // still gets one.
    post([this, instance_id] {
        events().demand_only_interstitial_load_failed.emit(instance_id, AdError{510, "demand-only ads are not simulated"});
    });
}

bool SimulatedAdNetwork::is_demand_only_interstitial_ready(const std::string&) { return false; }

void SimulatedAdNetwork::show_demand_only_interstitial(const std::string& instance_id) {
    post([this, instance_id] {
        events().demand_only_interstitial_show_failed.emit(instance_id, AdError{510, "demand-only ads are not simulated"});
    });
}

bool SimulatedAdNetwork::is_demand_only_rewarded_video_available(const std::string&) { return false; }

void SimulatedAdNetwork::show_demand_only_rewarded_video(const std::string& instance_id) {
    post([this, instance_id] {
        events().demand_only_rewarded_video_show_failed.emit(instance_id, AdError{510, "demand-only ads are not simulated"});
    });
}

bool SimulatedAdNetwork::is_offerwall_available() { return false; }

void SimulatedAdNetwork::show_offerwall() {
    post([this] { events().offerwall_show_failed.emit(AdError{510, "the offerwall is not simulated"}); });
}

void SimulatedAdNetwork::press_close() {
    // Only records the wish; the next advance ends the show. With no ad on screen it does nothing.
    if (showing_ != Showing::None) close_pressed_ = true;
}

void SimulatedAdNetwork::finish_show() {
    // Kept because showing_ is reset first, while the branches below still need to know which ad
    // ended.
    const Showing was = showing_;
    showing_ = Showing::None;
    close_pressed_ = false;
    if (was == Showing::Rewarded) {
        // A video closed early skips the reward and still reports closed. One watched through
        // sends ended, rewarded, closed, in that order.
        if (watched_to_end_) {
            auto it = settings_.rewards.find(placement_);
            if (it != settings_.rewards.end()) {
                AdReward reward = it->second;
                post([this, reward] { events().rewarded_video_rewarded.emit(reward); });
            } else {
                log::warn("simulated ad network: no reward configured for placement " + placement_);
            }
        }
        post([this] { events().rewarded_video_closed.emit(); });
        request_rewarded();
    } else if (was == Showing::Interstitial) {
        post([this] { events().interstitial_closed.emit(); });
    }
    // Runs before the queued events are delivered, so handlers of the closing events find the
    // application resumed.
    if (runtime_) runtime_->set_application_paused(false);
}

void SimulatedAdNetwork::advance(float, float unscaled_dt) {
    // Timers that fire may add timers; only the ones due now run.
    std::deque<Timer> due;
    for (auto it = timers_.begin(); it != timers_.end();) {
        // A delay of 2 s with steps of 0.5 s fires on the fourth advance.
        it->remaining -= unscaled_dt;
        if (it->remaining <= 0.0f) {
            // Moved out before any is fired, since a callback that adds a timer would invalidate
            // this loop's iterator. A retry with a delay of 0 therefore waits for the next advance
            // instead of looping here.
            due.push_back(std::move(*it));
            it = timers_.erase(it);
        } else {
            ++it;
        }
    }
    for (Timer& t : due) t.fire();

    if (showing_ != Showing::None) {
        seconds_left_ = std::max(0.0f, seconds_left_ - unscaled_dt);
        // The flag makes the end count once, though the time stays at 0 until the ad is closed.
        // The ad does not close by itself.
        if (seconds_left_ <= 0.0f && !watched_to_end_) {
            watched_to_end_ = true;
            if (showing_ == Showing::Rewarded) post([this] { events().rewarded_video_ended.emit(); });
        }
        if (runtime_ && runtime_->input().key_pressed(Key::Escape)) close_pressed_ = true;
        draw_overlay();
        // Checked after drawing, because the overlay's own hit test can set the flag. A close in
        // the frame where the time runs out still counts as watched to the end.
        if (close_pressed_) finish_show();
    } else if (banner_visible() && runtime_) {
        draw_banner();
    }

    // Each event leaves the queue before it runs, so a handler may post more; those are delivered
    // in this same loop. An ad shown by a handler starts its countdown on the next advance.
    while (!pending_events_.empty()) {
        auto event = std::move(pending_events_.front());
        pending_events_.pop_front();
        event();
    }
}

void SimulatedAdNetwork::draw_overlay() {
    if (!runtime_) return;
    // While the application is paused the UI pass does not run, so this frame's
    // list is ours alone: start it afresh.
    auto& gui_state = UiInput::install().gui_state();
    if (runtime_->application_paused()) gui_state.commands.clear();
    // The game's tints are put aside so they do not colour the overlay, and are restored at the
    // end.
    const Colour saved_tint = gui_state.tint;
    const Colour saved_bg = gui_state.background_tint;
    const Colour saved_content = gui_state.content_tint;
    gui_state.tint = gui_state.background_tint = gui_state.content_tint = Colour{1.0f, 1.0f, 1.0f, 1.0f};

    const float w = static_cast<float>(runtime_->input().screen_width());
    const float h = static_cast<float>(runtime_->input().screen_height());
    gui::box({0.0f, 0.0f, w, h}, Colour{0.05f, 0.05f, 0.08f, 1.0f});
    const float unit = std::min(w, h);
    gui::box({w * 0.2f, h * 0.25f, w * 0.6f, h * 0.5f}, Colour{0.15f, 0.2f, 0.35f, 1.0f});
    gui::label({w * 0.2f, h * 0.3f, w * 0.6f, h * 0.1f},
               showing_ == Showing::Rewarded ? "Rewarded video (simulated)" : "Advertisement (simulated)");
    // Rounded up, so 4.2 seconds left reads "Ends in 5 s" and 0 s is never shown as a countdown.
    std::string status = seconds_left_ > 0.0f
                             ? "Ends in " + std::to_string(static_cast<int>(std::ceil(seconds_left_))) + " s"
                             : (showing_ == Showing::Rewarded ? "Reward earned - close to collect" : "Ad finished");
    gui::label({w * 0.2f, h * 0.45f, w * 0.6f, h * 0.1f}, status);

    // Sized by the shorter side, so the button stays square in portrait and landscape. At 1920 by
    // 1080 it is 129.6 pixels wide, with its corner at 1747.2, 43.2.
    const gui::Rect close{w - unit * 0.16f, unit * 0.04f, unit * 0.12f, unit * 0.12f};
    gui::Style style;
    style.background = Colour{0.8f, 0.8f, 0.8f, 0.9f};
    style.text = Colour{0.0f, 0.0f, 0.0f, 1.0f};
    gui::button(close, "X", &style);
    // Our own hit test: the UI's touch tracking stands still while paused.
    for (const Touch& t : runtime_->input().touches()) {
        if (t.phase != TouchPhase::Ended) continue;
        // Touches count y from the bottom and the gui from the top. On that screen a touch at
        // 1800, 980 becomes 1800, 100 and hits the button.
        if (close.contains({t.position.x, h - t.position.y})) close_pressed_ = true;
    }

    gui_state.tint = saved_tint;
    gui_state.background_tint = saved_bg;
    gui_state.content_tint = saved_content;
}

void SimulatedAdNetwork::draw_banner() {
    auto& gui_state = UiInput::install().gui_state();
    const Colour saved_tint = gui_state.tint;
    gui_state.tint = Colour{1.0f, 1.0f, 1.0f, 1.0f};
    const float w = static_cast<float>(runtime_->input().screen_width());
    const float h = static_cast<float>(runtime_->input().screen_height());
    const float strip = banner_strip_height(h);
    // Gui y grows downwards, so h - strip puts the strip against the bottom edge whatever position
    // was requested.
    gui::box({0.0f, h - strip, w, strip}, Colour{0.12f, 0.12f, 0.16f, 1.0f});
    const float margin = 0.03f * w;
    gui::label({margin, h - strip, w - 2.0f * margin, strip}, "Ad banner (simulated)");
    gui_state.tint = saved_tint;
}

}  // namespace qel::ads
