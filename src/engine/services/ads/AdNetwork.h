#pragma once
// The ad network as the game sees it: the roles the ad wrapper needs, and
// process-wide event lists whose handlers run on the main thread.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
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

// Offerwall credits by name ("credits", "totalCredits").
using AdCredits = std::map<std::string, int>;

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

// Every event of the network, in its order: X(field, the network's name for it,
// argument types...), types named in full. The ad wrapper subscribes
// one handler of that name to each.
#define QEL_AD_EVENTS(X) \
    /* Banner */ \
    X(banner_loaded, BannerAdLoadedEvent) \
    X(banner_load_failed, BannerAdLoadFailedEvent, qel::ads::AdError) \
    X(banner_clicked, BannerAdClickedEvent) \
    X(banner_screen_presented, BannerAdScreenPresentedEvent) \
    X(banner_screen_dismissed, BannerAdScreenDismissedEvent) \
    X(banner_left_application, BannerAdLeftApplicationEvent) \
    /* Interstitial */ \
    X(interstitial_ready, InterstitialAdReadyEvent) \
    X(interstitial_load_failed, InterstitialAdLoadFailedEvent, qel::ads::AdError) \
    X(interstitial_show_succeeded, InterstitialAdShowSucceededEvent) \
    X(interstitial_show_failed, InterstitialAdShowFailedEvent, qel::ads::AdError) \
    X(interstitial_clicked, InterstitialAdClickedEvent) \
    X(interstitial_opened, InterstitialAdOpenedEvent) \
    X(interstitial_closed, InterstitialAdClosedEvent) \
    X(interstitial_rewarded, InterstitialAdRewardedEvent) \
    /* Demand-only interstitial (instance id) */ \
    X(demand_only_interstitial_ready, InterstitialAdReadyDemandOnlyEvent, std::string) \
    X(demand_only_interstitial_load_failed, InterstitialAdLoadFailedDemandOnlyEvent, std::string, qel::ads::AdError) \
    X(demand_only_interstitial_show_succeeded, InterstitialAdShowSucceededDemandOnlyEvent, std::string) \
    X(demand_only_interstitial_show_failed, InterstitialAdShowFailedDemandOnlyEvent, std::string, qel::ads::AdError) \
    X(demand_only_interstitial_clicked, InterstitialAdClickedDemandOnlyEvent, std::string) \
    X(demand_only_interstitial_opened, InterstitialAdOpenedDemandOnlyEvent, std::string) \
    X(demand_only_interstitial_closed, InterstitialAdClosedDemandOnlyEvent, std::string) \
    /* Rewarded video */ \
    X(rewarded_video_availability_changed, RewardedVideoAvailabilityChangedEvent, bool) \
    X(rewarded_video_rewarded, RewardedVideoAdRewardedEvent, qel::ads::AdReward) \
    X(rewarded_video_opened, RewardedVideoAdOpenedEvent) \
    X(rewarded_video_closed, RewardedVideoAdClosedEvent) \
    X(rewarded_video_started, RewardedVideoAdStartedEvent) \
    X(rewarded_video_ended, RewardedVideoAdEndedEvent) \
    X(rewarded_video_show_failed, RewardedVideoAdShowFailedEvent, qel::ads::AdError) \
    X(rewarded_video_clicked, RewardedVideoAdClickedEvent, qel::ads::AdReward) \
    /* Demand-only rewarded video (instance id) */ \
    X(demand_only_rewarded_video_opened, RewardedVideoAdOpenedDemandOnlyEvent, std::string) \
    X(demand_only_rewarded_video_closed, RewardedVideoAdClosedDemandOnlyEvent, std::string) \
    X(demand_only_rewarded_video_availability_changed, RewardedVideoAvailabilityChangedDemandOnlyEvent, std::string, bool) \
    X(demand_only_rewarded_video_rewarded, RewardedVideoAdRewardedDemandOnlyEvent, std::string, qel::ads::AdReward) \
    X(demand_only_rewarded_video_show_failed, RewardedVideoAdShowFailedDemandOnlyEvent, std::string, qel::ads::AdError) \
    X(demand_only_rewarded_video_clicked, RewardedVideoAdClickedDemandOnlyEvent, std::string, qel::ads::AdReward) \
    /* Offerwall */ \
    X(offerwall_closed, OfferwallClosedEvent) \
    X(offerwall_opened, OfferwallOpenedEvent) \
    X(offerwall_show_failed, OfferwallShowFailedEvent, qel::ads::AdError) \
    X(offerwall_credited, OfferwallAdCreditedEvent, qel::ads::AdCredits) \
    X(offerwall_credits_failed, GetOfferwallCreditsFailedEvent, qel::ads::AdError) \
    X(offerwall_available, OfferwallAvailableEvent, bool)

// A handler's type for an event's arguments: small values by value, the rest by reference.
template <class T>
using AdArg = std::conditional_t<std::is_scalar_v<T>, T, const T&>;
template <class... Args>
using AdHandlerType = void(AdArg<Args>...);

#define QEL_AD_EVENT_FIELD(field, name, ...) AdEvent<__VA_ARGS__> field;
struct AdEvents {
    QEL_AD_EVENTS(QEL_AD_EVENT_FIELD)
};
#undef QEL_AD_EVENT_FIELD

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
