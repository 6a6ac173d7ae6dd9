/*
 * Defines the interface between the game and an ad provider, with calls going one way and events
 * coming back the other. The game asks a network to load or show something through the virtual
 * methods, and listens on the lists returned by events() for the outcome. Each network owns its
 * own set of lists, so handlers added to one network hear nothing from another. Handlers should
 * therefore be added before the calls whose outcome they need to hear.
 */
#pragma once
// The ad network as the game sees it: the roles the ad wrapper needs, and
// process-wide event lists whose handlers run on the main thread.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qel::ads {

struct AdReward {
    std::string placement;
    std::string name;
    std::int32_t amount = 0;
};

struct AdError {
    std::int32_t code = 0;
    std::string description;
};

enum class BannerPosition { Top, Bottom };

// One event list. Handlers added while an event is delivered hear the next one.
template <class... Args>
class AdEvent {
public:
    using Handler = std::function<void(Args...)>;
    // There is no way to remove a handler, so whatever it captures must stay valid for as long as
    // the list can emit. Adding the same handler twice makes it run twice.
    void add(Handler handler) { handlers_.push_back(std::move(handler)); }
    void emit(Args... args) const {
        // Iterating over a copy lets a handler call add() without invalidating the loop.
        const std::vector<Handler> copy = handlers_;
        // Handlers run in the order they were added, each with its own copy of the arguments. An
        // exception from one leaves emit at once, and the remaining handlers are not called.
        for (const Handler& h : copy) h(args...);
    }
    // Counts a handler as soon as it is added, even during a delivery that will not reach it.
    std::size_t handler_count() const { return handlers_.size(); }

private:
    std::vector<Handler> handlers_;
};

// All lists start empty, and emitting on an empty one does nothing. The demand-only events pass
// the instance id first because several instances can share one list; the plain ones carry no id.
struct AdEvents {
    // Banner
    AdEvent<> banner_loaded;
    AdEvent<AdError> banner_load_failed;
    AdEvent<> banner_clicked;
    AdEvent<> banner_screen_presented;
    AdEvent<> banner_screen_dismissed;
    AdEvent<> banner_left_application;
    // Interstitial
    AdEvent<> interstitial_ready;
    AdEvent<AdError> interstitial_load_failed;
    AdEvent<> interstitial_show_succeeded;
    AdEvent<AdError> interstitial_show_failed;
    AdEvent<> interstitial_clicked;
    AdEvent<> interstitial_opened;
    AdEvent<> interstitial_closed;
    AdEvent<> interstitial_rewarded;
    // Demand-only interstitial (instance id)
    AdEvent<std::string> demand_only_interstitial_ready;
    AdEvent<std::string, AdError> demand_only_interstitial_load_failed;
    AdEvent<std::string> demand_only_interstitial_show_succeeded;
    AdEvent<std::string, AdError> demand_only_interstitial_show_failed;
    AdEvent<std::string> demand_only_interstitial_clicked;
    AdEvent<std::string> demand_only_interstitial_opened;
    AdEvent<std::string> demand_only_interstitial_closed;
    // Rewarded video
    AdEvent<bool> rewarded_video_availability_changed;
    AdEvent<AdReward> rewarded_video_rewarded;
    AdEvent<> rewarded_video_opened;
    AdEvent<> rewarded_video_closed;
    AdEvent<> rewarded_video_started;
    AdEvent<> rewarded_video_ended;
    AdEvent<AdError> rewarded_video_show_failed;
    AdEvent<AdReward> rewarded_video_clicked;
    // Demand-only rewarded video (instance id)
    AdEvent<std::string> demand_only_rewarded_video_opened;
    AdEvent<std::string> demand_only_rewarded_video_closed;
    AdEvent<std::string, bool> demand_only_rewarded_video_availability_changed;
    AdEvent<std::string, AdReward> demand_only_rewarded_video_rewarded;
    AdEvent<std::string, AdError> demand_only_rewarded_video_show_failed;
    AdEvent<std::string, AdReward> demand_only_rewarded_video_clicked;
    // Offerwall
    AdEvent<> offerwall_closed;
    AdEvent<> offerwall_opened;
    AdEvent<AdError> offerwall_show_failed;
    AdEvent<std::map<std::string, int>> offerwall_credited;
    AdEvent<AdError> offerwall_credits_failed;
    AdEvent<bool> offerwall_available;
};

// Implementations supply every operation, while the id and the event lists live in this base.
class AdNetwork {
public:
    AdNetwork();
    // Virtual so that destroying an implementation through a base pointer also runs its own
    // destructor.
    virtual ~AdNetwork() = default;
    // A copy would carry the same id as its source and duplicate its handlers.
    AdNetwork(const AdNetwork&) = delete;
    AdNetwork& operator=(const AdNetwork&) = delete;

    // Distinguishes networks across runtimes (tests make many).
    std::uint64_t id() const { return id_; }
    // Mutable access serves both sides: listeners add handlers and the implementation emits
    // through the same object.
    AdEvents& events() { return events_; }

    // Configuration before initialisation.
    virtual void set_client_side_callbacks(bool on) = 0;
    // Diagnostics (log lines only).
    virtual std::string advertiser_id() = 0;
    virtual void validate_integration() = 0;
    virtual std::string runtime_version() = 0;

    virtual void set_user_id(const std::string& user_id) = 0;
    virtual void init(const std::string& app_key) = 0;

    // Banners have no readiness query here; the outcome of a load comes through banner_loaded or
    // banner_load_failed.
    virtual void load_banner(const std::string& size, BannerPosition position) = 0;
    virtual void display_banner() = 0;
    virtual void hide_banner() = 0;

    virtual void load_interstitial() = 0;
    virtual bool is_interstitial_ready() = 0;
    virtual void show_interstitial() = 0;

    // Unlike interstitials, rewarded video has no load call in this interface. Callers poll this
    // or listen for rewarded_video_availability_changed.
    virtual bool is_rewarded_video_available() = 0;
    virtual void show_rewarded_video(const std::string& placement) = 0;

    virtual void on_application_pause(bool paused) = 0;

    virtual void load_demand_only_interstitial(const std::string& instance_id) = 0;
    virtual bool is_demand_only_interstitial_ready(const std::string& instance_id) = 0;
    virtual void show_demand_only_interstitial(const std::string& instance_id) = 0;
    virtual bool is_demand_only_rewarded_video_available(const std::string& instance_id) = 0;
    virtual void show_demand_only_rewarded_video(const std::string& instance_id) = 0;
    virtual bool is_offerwall_available() = 0;
    virtual void show_offerwall() = 0;

private:
    // Set once by the constructor from a counter that starts at 1, and never reassigned.
    std::uint64_t id_;
    AdEvents events_;
};

// The installed network (a Runtime service). Without one, installs the
// offline simulated network configured by data/project.json settings.ads.
AdNetwork& network();

}  // namespace qel::ads
