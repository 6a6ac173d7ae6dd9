/*
 * Starts the ad network, loads and shows its ads, and passes earned rewards to the game. Each
 * wrapper's start() sets the network up, but the event handlers are subscribed once per network
 * and look up a living wrapper whenever an event arrives, so they outlast any single scene.
 * Availability reports go to all wrappers found in the scene and are also remembered for those
 * that start later. A rewarded-video event goes to one wrapper, which calls the level or the menu
 * controller; most other handlers only write a log line.
 */
#include "services/AdsManager.h"

#include <cstdlib>
#include <optional>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "state/ControllerCalls.h"

using qel::ads::AdError;
using qel::ads::AdReward;

namespace {

// The one set of handlers of this process, per network (tests make many).
std::uint64_t g_subscribed_network = 0;
// The network's latest rewarded-video availability report, if any.
std::optional<bool> g_latest_availability;

// Shared ending of the failure handlers' log lines, for example "code 5, description no fill".
std::string error_text(const AdError& e) { return "code " + std::to_string(e.code) + ", description " + e.description; }

// The wrapper that receives the network's events: the current instance, or
// any wrapper of the scene while the instance is gone (between scenes).
AdsManager* receiver() {
    if (AdsManager* m = AdsManagerShared::instance.get()) return m;
    // The order of the tests matters: the runtime must exist before it is asked for a scene, and
    // the scene must exist before it is searched. Events can arrive when neither does, and then
    // the caller gets null.
    if (qel::Runtime::exists() && qel::Runtime::get().has_scene()) return qel::scene().find_component<AdsManager>();
    return nullptr;
}

// Hands one network event to the same-named handler of the receiving wrapper.
template <class... Args, class... Params>
void forward(qel::ads::AdEvent<Args...>& event, const char* name, void (AdsManager::*handler)(Params...)) {
    // The lambda keeps the handler's address and no wrapper, so it stays usable after the wrapper
    // that subscribed is gone. The name is kept as a bare pointer and must live as long as the
    // subscription; string literals do.
    event.add([name, handler](Args... args) {
        if (AdsManager* m = receiver())
            (m->*handler)(args...);
        else
            qel::log::warn(std::string("ad event without an ad wrapper in the scene: ") + name);
    });
}

std::string configured_app_key() {
    // A non-empty environment variable wins over the project setting; one that is set but empty is
    // ignored.
    if (const char* env = std::getenv("QELVARIN_AD_APP_KEY"); env && *env) return env;
    if (!qel::Runtime::exists()) return {};
    return qel::Runtime::get().project().setting_text("ads", "app_key");
}

}  // namespace

// The network event handlers are not listed here: subscribe_once() reaches them through member
// pointers.
void AdsManager::describe(qel::Schema<AdsManager>& s) {
    s.field("AdLoaded", &AdsManager::AdLoaded)
        .op("BannerShow", &AdsManager::BannerShow)
        .op("BannerHide", &AdsManager::BannerHide)
        .op("LoadInterstitial", &AdsManager::LoadInterstitial)
        .op("ShowInterstitial", &AdsManager::ShowInterstitial)
        .op("ShowRewardedVideo", &AdsManager::ShowRewardedVideo)
        .op("LoadDemandOnlyInterstitial", &AdsManager::LoadDemandOnlyInterstitial)
        .op("ShowDemandOnlyInterstitial", &AdsManager::ShowDemandOnlyInterstitial)
        .op("ShowDemandOnlyRewardedVideo", &AdsManager::ShowDemandOnlyRewardedVideo)
        .op("ShowOfferwall", &AdsManager::ShowOfferwall);
}

QEL_REGISTER_TYPE(AdsManager);

void AdsManager::start() {
    // Published before the network is touched, so that events raised from here on find this
    // wrapper in receiver().
    instance = qel::Ref<AdsManager>(this);
    qel::log::debug("AdsManager start");
    qel::ads::AdNetwork& net = qel::ads::network();
    net.set_client_side_callbacks(true);
    qel::log::info("advertiser id: " + net.advertiser_id());
    net.validate_integration();
    qel::log::info("runtime version: " + net.runtime_version());
    qel::log::info("initialising the ad network");
    qel::log::info("IN THE END");
    net.set_user_id("Qelvarin");
    appKey = configured_app_key();
    // Reports only that the key is absent, never its value. Start-up goes on, and the network is
    // initialised with the empty key.
    if (appKey.empty()) qel::log::warn("no ad network application key configured (settings.ads.app_key)");
    net.init(appKey);
    // Runs for each wrapper, but adds handlers only the first time for a given network; otherwise
    // one reward would be paid once per wrapper started.
    subscribe_once(net);
    // The network reports availability on change only; a wrapper that starts
    // after a report takes that report (a level's wrapper after the menu's).
    if (g_latest_availability) AdLoaded = *g_latest_availability;
    net.load_banner("BANNER", qel::ads::BannerPosition::Bottom);
    // Requested ahead of time, so that the first ShowInterstitial() can find one ready.
    LoadInterstitial();
}

void AdsManager::on_pause(bool paused) {
    // The std::string is needed: a literal and the chosen C string cannot be joined with + on
    // their own.
    qel::log::info(std::string("application paused: ") + (paused ? "true" : "false"));
    qel::ads::network().on_application_pause(paused);
}

// Displays the banner that start() asked the network to load; nothing here checks whether it has
// arrived.
void AdsManager::BannerShow() {
    qel::log::debug("BannerShow");
    qel::ads::network().display_banner();
}

void AdsManager::BannerHide() {
    qel::log::debug("BannerHide");
    qel::ads::network().hide_banner();
}

// Called from start(), after a successful show, and when a show finds nothing ready, which
// together keep a next interstitial on request.
void AdsManager::LoadInterstitial() {
    qel::log::debug("LoadInterstitial");
    qel::ads::network().load_interstitial();
}

// If none is ready, this call shows nothing and only asks for a load. The caller gets no result
// and must call again later to show the ad.
void AdsManager::ShowInterstitial() {
    qel::log::debug("ShowInterstitial");
    qel::ads::AdNetwork& net = qel::ads::network();
    if (net.is_interstitial_ready()) {
        net.show_interstitial();
    } else {
        qel::log::debug("interstitial not ready; requesting a load");
        LoadInterstitial();
    }
}

// Unlike ShowInterstitial(), an unavailable video leads to no load request here. AdLoaded follows
// the network's reports, so it can be read beforehand, but the decision is made on the network's
// own answer at this moment.
void AdsManager::ShowRewardedVideo(const std::string& Placement) {
    qel::log::debug("ShowRewardedVideo " + Placement);
    qel::ads::AdNetwork& net = qel::ads::network();
    if (net.is_rewarded_video_available())
        net.show_rewarded_video(Placement);
    else
        qel::log::debug("no rewarded video available");
}

// Loading, the readiness test and showing must all name the same instance, so they share
// INTERSTITIAL_INSTANCE_ID. It is static: a change applies to all wrappers.
void AdsManager::LoadDemandOnlyInterstitial() {
    qel::log::debug("LoadDemandOnlyInterstitial " + INTERSTITIAL_INSTANCE_ID);
    qel::ads::network().load_demand_only_interstitial(INTERSTITIAL_INSTANCE_ID);
}

// Does not load anything when not ready; LoadDemandOnlyInterstitial() has to be called first.
void AdsManager::ShowDemandOnlyInterstitial() {
    qel::ads::AdNetwork& net = qel::ads::network();
    if (net.is_demand_only_interstitial_ready(INTERSTITIAL_INSTANCE_ID))
        net.show_demand_only_interstitial(INTERSTITIAL_INSTANCE_ID);
    else
        qel::log::debug("demand-only interstitial not ready: " + INTERSTITIAL_INSTANCE_ID);
}

// The test and the show use the same REWARDED_INSTANCE_ID; if they differed, the answer would say
// nothing about the video shown.
void AdsManager::ShowDemandOnlyRewardedVideo() {
    qel::ads::AdNetwork& net = qel::ads::network();
    if (net.is_demand_only_rewarded_video_available(REWARDED_INSTANCE_ID))
        net.show_demand_only_rewarded_video(REWARDED_INSTANCE_ID);
    else
        qel::log::debug("demand-only rewarded video not available: " + REWARDED_INSTANCE_ID);
}

// Without an available offerwall this only logs, and the caller is not told.
void AdsManager::ShowOfferwall() {
    qel::ads::AdNetwork& net = qel::ads::network();
    if (net.is_offerwall_available())
        net.show_offerwall();
    else
        qel::log::debug("offerwall not available");
}

// Asks for the next interstitial as soon as one is on show, so that a later ShowInterstitial()
// need not begin with a load.
void AdsManager::InterstitialAdShowSucceededEvent() {
    qel::log::debug("InterstitialAdShowSucceededEvent");
    LoadInterstitial();
}

// Called by the availability subscription for each wrapper found in the scene, and not through
// forward(), so every one of them keeps its own AdLoaded up to date.
void AdsManager::RewardedVideoAvailabilityChangedEvent(bool canShowAd) {
    qel::log::debug(std::string("RewardedVideoAvailabilityChangedEvent, value = ") + (canShowAd ? "true" : "false"));
    AdLoaded = canShowAd;
}

void AdsManager::RewardedVideoAdRewardedEvent(const AdReward& reward) {
    qel::log::debug("RewardedVideoAdRewardedEvent, amount = " + std::to_string(reward.amount) +
                    " name = " + reward.name);
    // The controllers are reached through their call lists, so the wrapper
    // depends on neither the level nor the menu.
    if (reward.amount == 2 || reward.name == "Continue") {
        // The reward is not queued: without a level controller at this moment it is lost, with
        // only the warning left.
        if (LevelCalls* level = level_calls())
            level->AfterContinue();
        else
            qel::log::warn("continue reward without a level controller; dropped");
        // Keeps one event from paying twice. An amount of 2 with the name "GetMoney" matches both
        // tests, but goes to the level only, even when no level controller was found.
        return;
    }
    // Either the amount or the name is enough. An amount of 1 with some other name matches neither
    // test and ends with the log line above.
    if (reward.amount == 3 || reward.name == "GetMoney") {
        if (MenuCalls* menu = menu_calls())
            menu->AddMoneyOnWatchingAds();
        else
            qel::log::warn("money reward without a menu controller; dropped");
    }
}

void AdsManager::OfferwallAdCreditedEvent(const qel::ads::AdCredits& credits) {
    auto value = [&](const char* key) {
        // Searching instead of indexing lets a missing key be reported: credits holding only
        // "credits" = 5 are logged as "credits = 5 totalCredits = none".
        auto it = credits.find(key);
        return it == credits.end() ? std::string("none") : std::to_string(it->second);
    };
    qel::log::debug("OfferwallAdCreditedEvent, credits = " + value("credits") +
                    " totalCredits = " + value("totalCredits"));
}
// The handlers from here to subscribe_once() only log. Each still needs its definition, because
// the event list in the header declares it and subscribe_once() takes its address.
void AdsManager::BannerAdLoadedEvent() { qel::log::debug("BannerAdLoadedEvent"); }
void AdsManager::BannerAdClickedEvent() { qel::log::debug("BannerAdClickedEvent"); }
void AdsManager::BannerAdScreenPresentedEvent() { qel::log::debug("BannerAdScreenPresentedEvent"); }
void AdsManager::BannerAdScreenDismissedEvent() { qel::log::debug("BannerAdScreenDismissedEvent"); }
void AdsManager::BannerAdLeftApplicationEvent() { qel::log::debug("BannerAdLeftApplicationEvent"); }
void AdsManager::InterstitialAdReadyEvent() { qel::log::debug("InterstitialAdReadyEvent"); }
void AdsManager::InterstitialAdClickedEvent() { qel::log::debug("InterstitialAdClickedEvent"); }
void AdsManager::InterstitialAdOpenedEvent() { qel::log::debug("InterstitialAdOpenedEvent"); }
void AdsManager::InterstitialAdClosedEvent() { qel::log::debug("InterstitialAdClosedEvent"); }
void AdsManager::InterstitialAdRewardedEvent() { qel::log::debug("InterstitialAdRewardedEvent"); }
void AdsManager::RewardedVideoAdOpenedEvent() { qel::log::debug("RewardedVideoAdOpenedEvent"); }
void AdsManager::RewardedVideoAdClosedEvent() { qel::log::debug("RewardedVideoAdClosedEvent"); }
void AdsManager::RewardedVideoAdStartedEvent() { qel::log::debug("RewardedVideoAdStartedEvent"); }
void AdsManager::RewardedVideoAdEndedEvent() { qel::log::debug("RewardedVideoAdEndedEvent"); }
void AdsManager::OfferwallClosedEvent() { qel::log::debug("OfferwallClosedEvent"); }
void AdsManager::OfferwallOpenedEvent() { qel::log::debug("OfferwallOpenedEvent"); }
void AdsManager::BannerAdLoadFailedEvent(const AdError& error) {
    qel::log::debug("BannerAdLoadFailedEvent, " + error_text(error));
}
// Requests no new load, so a lasting failure does not turn into a loop of requests. The next
// ShowInterstitial() finds nothing ready and asks again.
void AdsManager::InterstitialAdLoadFailedEvent(const AdError& error) {
    qel::log::debug("InterstitialAdLoadFailedEvent, " + error_text(error));
}
void AdsManager::InterstitialAdShowFailedEvent(const AdError& error) {
    qel::log::debug("InterstitialAdShowFailedEvent, " + error_text(error));
}
void AdsManager::RewardedVideoAdShowFailedEvent(const AdError& error) {
    qel::log::debug("RewardedVideoAdShowFailedEvent, " + error_text(error));
}
void AdsManager::OfferwallShowFailedEvent(const AdError& error) {
    qel::log::debug("OfferwallShowFailedEvent, " + error_text(error));
}
void AdsManager::GetOfferwallCreditsFailedEvent(const AdError& error) {
    qel::log::debug("GetOfferwallCreditsFailedEvent, " + error_text(error));
}
// Demand-only events carry the instance they belong to, and the log line names it so that several
// instances can be told apart.
void AdsManager::InterstitialAdReadyDemandOnlyEvent(const std::string& instanceId) {
    qel::log::debug("InterstitialAdReadyDemandOnlyEvent, instanceId = " + instanceId);
}
void AdsManager::InterstitialAdShowSucceededDemandOnlyEvent(const std::string& instanceId) {
    qel::log::debug("InterstitialAdShowSucceededDemandOnlyEvent, instanceId = " + instanceId);
}
void AdsManager::InterstitialAdClickedDemandOnlyEvent(const std::string& instanceId) {
    qel::log::debug("InterstitialAdClickedDemandOnlyEvent, instanceId = " + instanceId);
}
void AdsManager::InterstitialAdOpenedDemandOnlyEvent(const std::string& instanceId) {
    qel::log::debug("InterstitialAdOpenedDemandOnlyEvent, instanceId = " + instanceId);
}
void AdsManager::InterstitialAdClosedDemandOnlyEvent(const std::string& instanceId) {
    qel::log::debug("InterstitialAdClosedDemandOnlyEvent, instanceId = " + instanceId);
}
void AdsManager::RewardedVideoAdOpenedDemandOnlyEvent(const std::string& instanceId) {
    qel::log::debug("RewardedVideoAdOpenedDemandOnlyEvent, instanceId = " + instanceId);
}
void AdsManager::RewardedVideoAdClosedDemandOnlyEvent(const std::string& instanceId) {
    qel::log::debug("RewardedVideoAdClosedDemandOnlyEvent, instanceId = " + instanceId);
}
void AdsManager::InterstitialAdLoadFailedDemandOnlyEvent(const std::string& instanceId, const AdError& error) {
    qel::log::debug("InterstitialAdLoadFailedDemandOnlyEvent, instanceId = " + instanceId + ", " + error_text(error));
}
void AdsManager::InterstitialAdShowFailedDemandOnlyEvent(const std::string& instanceId, const AdError& error) {
    qel::log::debug("InterstitialAdShowFailedDemandOnlyEvent, instanceId = " + instanceId + ", " + error_text(error));
}
void AdsManager::RewardedVideoAdShowFailedDemandOnlyEvent(const std::string& instanceId, const AdError& error) {
    qel::log::debug("RewardedVideoAdShowFailedDemandOnlyEvent, instanceId = " + instanceId + ", " + error_text(error));
}
// A click pays nothing, although it carries the reward's data; payment is decided in
// RewardedVideoAdRewardedEvent().
void AdsManager::RewardedVideoAdClickedEvent(const AdReward& reward) {
    qel::log::debug("RewardedVideoAdClickedEvent, name = " + reward.name);
}
// Leaves AdLoaded alone: that field describes the ordinary rewarded video, not single instances.
void AdsManager::RewardedVideoAvailabilityChangedDemandOnlyEvent(const std::string& instanceId, bool available) {
    qel::log::debug("RewardedVideoAvailabilityChangedDemandOnlyEvent, instanceId = " + instanceId +
                    ", value = " + (available ? "true" : "false"));
}
void AdsManager::RewardedVideoAdRewardedDemandOnlyEvent(const std::string& instanceId, const AdReward& reward) {
    qel::log::debug("RewardedVideoAdRewardedDemandOnlyEvent, instanceId = " + instanceId +
                    ", amount = " + std::to_string(reward.amount) + " name = " + reward.name);
}
void AdsManager::RewardedVideoAdClickedDemandOnlyEvent(const std::string& instanceId, const AdReward& reward) {
    qel::log::debug("RewardedVideoAdClickedDemandOnlyEvent, instanceId = " + instanceId + ", name = " + reward.name);
}
void AdsManager::OfferwallAvailableEvent(bool available) {
    qel::log::debug(std::string("OfferwallAvailableEvent, value = ") + (available ? "true" : "false"));
}

void AdsManager::subscribe_once(qel::ads::AdNetwork& net) {
    // Compares identities, so a new network gets its own handlers while a known one is left as it
    // is. The starting value 0 means that none is subscribed, so a network's id must not be 0.
    if (g_subscribed_network == net.id()) return;
    g_subscribed_network = net.id();
    // A report from the previous network must not reach AdLoaded in start() as if it came from
    // this one.
    g_latest_availability.reset();
    qel::ads::AdEvents& ev = net.events();
    // Every wrapper of the scene follows the availability reports; only one routes rewards.
    ev.rewarded_video_availability_changed.add([](bool v) {
        // Stored before delivery and even when no wrapper exists, so that a wrapper starting later
        // can still take it over.
        g_latest_availability = v;
        bool delivered = false;
        if (qel::Runtime::exists() && qel::Runtime::get().has_scene())
            for (AdsManager* m : qel::scene().find_components<AdsManager>(true)) {
                m->RewardedVideoAvailabilityChangedEvent(v);
                delivered = true;
            }
        if (!delivered) qel::log::debug("RewardedVideoAvailabilityChangedEvent before any ad wrapper");
    });
    // Each other event goes to the receiving wrapper's handler of its name.
#define QEL_AD_FORWARD(field, name, ...) \
    if (&ev.field != static_cast<const void*>(&ev.rewarded_video_availability_changed)) forward(ev.field, #name, &AdsManager::name);
    // Expands to one subscription per listed event. The address test leaves out the availability
    // event, which was subscribed above and would otherwise be handled twice; comparing as untyped
    // pointers is needed because the events have different types. An event added to the list is
    // forwarded without a change here, but needs a handler definition.
    QEL_AD_EVENTS(QEL_AD_FORWARD)
#undef QEL_AD_FORWARD
}
