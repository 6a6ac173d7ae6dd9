#include "services/AdsManager.h"

#include <cstdlib>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "level/GameController.h"
#include "menu/MainMenuController.h"

using qel::ads::AdError;
using qel::ads::AdReward;

namespace {

// The one set of handlers of this process, per network (tests make many).
std::uint64_t g_subscribed_network = 0;
// The network's latest rewarded-video availability report, if any.
std::optional<bool> g_latest_availability;

std::string error_text(const AdError& e) { return "code " + std::to_string(e.code) + ", description " + e.description; }

// The wrapper that receives the network's events: the current instance, or
// any wrapper of the scene while the instance is gone (between scenes).
AdsManager* receiver() {
    if (AdsManager* m = AdsManagerShared::instance.get()) return m;
    if (qel::Runtime::exists() && qel::Runtime::get().has_scene()) return qel::scene().find_component<AdsManager>();
    return nullptr;
}

template <class F>
void deliver(const char* event, F&& f) {
    if (AdsManager* m = receiver())
        f(*m);
    else
        qel::log::warn(std::string("ad event without an ad wrapper in the scene: ") + event);
}

std::string configured_app_key() {
    if (const char* env = std::getenv("QELVARIN_AD_APP_KEY"); env && *env) return env;
    if (!qel::Runtime::exists()) return {};
    const nlohmann::json& ads = qel::Runtime::get().project().setting("ads");
    if (ads.is_object()) {
        auto it = ads.find("app_key");
        if (it != ads.end() && it->is_string()) return it->get<std::string>();
    }
    return {};
}

}  // namespace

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
    if (appKey.empty()) qel::log::warn("no ad network application key configured (settings.ads.app_key)");
    net.init(appKey);
    subscribe_once(net);
    // The network reports availability on change only; a wrapper that starts
    // after a report takes that report (a level's wrapper after the menu's).
    if (g_latest_availability) AdLoaded = *g_latest_availability;
    net.load_banner("BANNER", qel::ads::BannerPosition::Bottom);
    LoadInterstitial();
}

void AdsManager::on_pause(bool paused) {
    qel::log::info(std::string("application paused: ") + (paused ? "true" : "false"));
    qel::ads::network().on_application_pause(paused);
}

void AdsManager::BannerShow() {
    qel::log::debug("BannerShow");
    qel::ads::network().display_banner();
}

void AdsManager::BannerHide() {
    qel::log::debug("BannerHide");
    qel::ads::network().hide_banner();
}

void AdsManager::LoadInterstitial() {
    qel::log::debug("LoadInterstitial");
    qel::ads::network().load_interstitial();
}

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

void AdsManager::ShowRewardedVideo(const std::string& Placement) {
    qel::log::debug("ShowRewardedVideo " + Placement);
    qel::ads::AdNetwork& net = qel::ads::network();
    if (net.is_rewarded_video_available())
        net.show_rewarded_video(Placement);
    else
        qel::log::debug("no rewarded video available");
}

void AdsManager::LoadDemandOnlyInterstitial() {
    qel::log::debug("LoadDemandOnlyInterstitial " + INTERSTITIAL_INSTANCE_ID);
    qel::ads::network().load_demand_only_interstitial(INTERSTITIAL_INSTANCE_ID);
}

void AdsManager::ShowDemandOnlyInterstitial() {
    qel::ads::AdNetwork& net = qel::ads::network();
    if (net.is_demand_only_interstitial_ready(INTERSTITIAL_INSTANCE_ID))
        net.show_demand_only_interstitial(INTERSTITIAL_INSTANCE_ID);
    else
        qel::log::debug("demand-only interstitial not ready: " + INTERSTITIAL_INSTANCE_ID);
}

void AdsManager::ShowDemandOnlyRewardedVideo() {
    qel::ads::AdNetwork& net = qel::ads::network();
    if (net.is_demand_only_rewarded_video_available(REWARDED_INSTANCE_ID))
        net.show_demand_only_rewarded_video(REWARDED_INSTANCE_ID);
    else
        qel::log::debug("demand-only rewarded video not available: " + REWARDED_INSTANCE_ID);
}

void AdsManager::ShowOfferwall() {
    qel::ads::AdNetwork& net = qel::ads::network();
    if (net.is_offerwall_available())
        net.show_offerwall();
    else
        qel::log::debug("offerwall not available");
}

void AdsManager::InterstitialAdShowSucceededEvent() {
    qel::log::debug("InterstitialAdShowSucceededEvent");
    LoadInterstitial();
}

void AdsManager::RewardedVideoAvailabilityChangedEvent(bool canShowAd) {
    qel::log::debug(std::string("RewardedVideoAvailabilityChangedEvent, value = ") + (canShowAd ? "true" : "false"));
    AdLoaded = canShowAd;
}

void AdsManager::RewardedVideoAdRewardedEvent(const AdReward& reward) {
    qel::log::debug("RewardedVideoAdRewardedEvent, amount = " + std::to_string(reward.amount) +
                    " name = " + reward.name);
    if (reward.amount == 2 || reward.name == "Continue") {
        if (GameController* gc = GameControllerShared::instance.get())
            gc->AfterContinue();
        else
            qel::log::warn("continue reward without a level controller; dropped");
        return;
    }
    if (reward.amount == 3 || reward.name == "GetMoney") {
        if (MainMenuController* menu = MainMenuControllerShared::instance.get())
            menu->AddMoneyOnWatchingAds();
        else
            qel::log::warn("money reward without a menu controller; dropped");
    }
}

void AdsManager::OfferwallAdCreditedEvent(const std::map<std::string, int>& credits) {
    auto value = [&](const char* key) {
        auto it = credits.find(key);
        return it == credits.end() ? std::string("none") : std::to_string(it->second);
    };
    qel::log::debug("OfferwallAdCreditedEvent, credits = " + value("credits") +
                    " totalCredits = " + value("totalCredits"));
}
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
void AdsManager::RewardedVideoAdClickedEvent(const AdReward& reward) {
    qel::log::debug("RewardedVideoAdClickedEvent, name = " + reward.name);
}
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
    if (g_subscribed_network == net.id()) return;
    g_subscribed_network = net.id();
    g_latest_availability.reset();
    qel::ads::AdEvents& ev = net.events();
    // In the order of the event table: banner, interstitial, demand-only
    // interstitial, rewarded video, demand-only rewarded video, offerwall.
    ev.banner_loaded.add([]() { deliver("BannerAdLoadedEvent", [&](AdsManager& m) { m.BannerAdLoadedEvent(); }); });
    ev.banner_load_failed.add(
        [](AdError e) { deliver("BannerAdLoadFailedEvent", [&](AdsManager& m) { m.BannerAdLoadFailedEvent(e); }); });
    ev.banner_clicked.add([]() { deliver("BannerAdClickedEvent", [&](AdsManager& m) { m.BannerAdClickedEvent(); }); });
    ev.banner_screen_presented.add(
        []() { deliver("BannerAdScreenPresentedEvent", [&](AdsManager& m) { m.BannerAdScreenPresentedEvent(); }); });
    ev.banner_screen_dismissed.add(
        []() { deliver("BannerAdScreenDismissedEvent", [&](AdsManager& m) { m.BannerAdScreenDismissedEvent(); }); });
    ev.banner_left_application.add(
        []() { deliver("BannerAdLeftApplicationEvent", [&](AdsManager& m) { m.BannerAdLeftApplicationEvent(); }); });
    ev.interstitial_ready.add(
        []() { deliver("InterstitialAdReadyEvent", [&](AdsManager& m) { m.InterstitialAdReadyEvent(); }); });
    ev.interstitial_load_failed.add([](AdError e) {
        deliver("InterstitialAdLoadFailedEvent", [&](AdsManager& m) { m.InterstitialAdLoadFailedEvent(e); });
    });
    ev.interstitial_show_succeeded.add([]() {
        deliver("InterstitialAdShowSucceededEvent", [&](AdsManager& m) { m.InterstitialAdShowSucceededEvent(); });
    });
    ev.interstitial_show_failed.add([](AdError e) {
        deliver("InterstitialAdShowFailedEvent", [&](AdsManager& m) { m.InterstitialAdShowFailedEvent(e); });
    });
    ev.interstitial_clicked.add(
        []() { deliver("InterstitialAdClickedEvent", [&](AdsManager& m) { m.InterstitialAdClickedEvent(); }); });
    ev.interstitial_opened.add(
        []() { deliver("InterstitialAdOpenedEvent", [&](AdsManager& m) { m.InterstitialAdOpenedEvent(); }); });
    ev.interstitial_closed.add(
        []() { deliver("InterstitialAdClosedEvent", [&](AdsManager& m) { m.InterstitialAdClosedEvent(); }); });
    ev.interstitial_rewarded.add(
        []() { deliver("InterstitialAdRewardedEvent", [&](AdsManager& m) { m.InterstitialAdRewardedEvent(); }); });
    ev.demand_only_interstitial_ready.add([](std::string id) {
        deliver("InterstitialAdReadyDemandOnlyEvent", [&](AdsManager& m) { m.InterstitialAdReadyDemandOnlyEvent(id); });
    });
    ev.demand_only_interstitial_load_failed.add([](std::string id, AdError e) {
        deliver("InterstitialAdLoadFailedDemandOnlyEvent",
                [&](AdsManager& m) { m.InterstitialAdLoadFailedDemandOnlyEvent(id, e); });
    });
    ev.demand_only_interstitial_show_succeeded.add([](std::string id) {
        deliver("InterstitialAdShowSucceededDemandOnlyEvent",
                [&](AdsManager& m) { m.InterstitialAdShowSucceededDemandOnlyEvent(id); });
    });
    ev.demand_only_interstitial_show_failed.add([](std::string id, AdError e) {
        deliver("InterstitialAdShowFailedDemandOnlyEvent",
                [&](AdsManager& m) { m.InterstitialAdShowFailedDemandOnlyEvent(id, e); });
    });
    ev.demand_only_interstitial_clicked.add([](std::string id) {
        deliver("InterstitialAdClickedDemandOnlyEvent",
                [&](AdsManager& m) { m.InterstitialAdClickedDemandOnlyEvent(id); });
    });
    ev.demand_only_interstitial_opened.add([](std::string id) {
        deliver("InterstitialAdOpenedDemandOnlyEvent",
                [&](AdsManager& m) { m.InterstitialAdOpenedDemandOnlyEvent(id); });
    });
    ev.demand_only_interstitial_closed.add([](std::string id) {
        deliver("InterstitialAdClosedDemandOnlyEvent",
                [&](AdsManager& m) { m.InterstitialAdClosedDemandOnlyEvent(id); });
    });
    ev.rewarded_video_availability_changed.add([](bool v) {
        g_latest_availability = v;
        // Every wrapper of the scene follows the report; only one routes rewards.
        bool delivered = false;
        if (qel::Runtime::exists() && qel::Runtime::get().has_scene())
            for (AdsManager* m : qel::scene().find_components<AdsManager>(true)) {
                m->RewardedVideoAvailabilityChangedEvent(v);
                delivered = true;
            }
        if (!delivered) qel::log::debug("RewardedVideoAvailabilityChangedEvent before any ad wrapper");
    });
    ev.rewarded_video_rewarded.add([](AdReward r) {
        deliver("RewardedVideoAdRewardedEvent", [&](AdsManager& m) { m.RewardedVideoAdRewardedEvent(r); });
    });
    ev.rewarded_video_opened.add(
        []() { deliver("RewardedVideoAdOpenedEvent", [&](AdsManager& m) { m.RewardedVideoAdOpenedEvent(); }); });
    ev.rewarded_video_closed.add(
        []() { deliver("RewardedVideoAdClosedEvent", [&](AdsManager& m) { m.RewardedVideoAdClosedEvent(); }); });
    ev.rewarded_video_started.add(
        []() { deliver("RewardedVideoAdStartedEvent", [&](AdsManager& m) { m.RewardedVideoAdStartedEvent(); }); });
    ev.rewarded_video_ended.add(
        []() { deliver("RewardedVideoAdEndedEvent", [&](AdsManager& m) { m.RewardedVideoAdEndedEvent(); }); });
    ev.rewarded_video_show_failed.add([](AdError e) {
        deliver("RewardedVideoAdShowFailedEvent", [&](AdsManager& m) { m.RewardedVideoAdShowFailedEvent(e); });
    });
    ev.rewarded_video_clicked.add([](AdReward r) {
        deliver("RewardedVideoAdClickedEvent", [&](AdsManager& m) { m.RewardedVideoAdClickedEvent(r); });
    });
    ev.demand_only_rewarded_video_opened.add([](std::string id) {
        deliver("RewardedVideoAdOpenedDemandOnlyEvent",
                [&](AdsManager& m) { m.RewardedVideoAdOpenedDemandOnlyEvent(id); });
    });
    ev.demand_only_rewarded_video_closed.add([](std::string id) {
        deliver("RewardedVideoAdClosedDemandOnlyEvent",
                [&](AdsManager& m) { m.RewardedVideoAdClosedDemandOnlyEvent(id); });
    });
    ev.demand_only_rewarded_video_availability_changed.add([](std::string id, bool v) {
        deliver("RewardedVideoAvailabilityChangedDemandOnlyEvent",
                [&](AdsManager& m) { m.RewardedVideoAvailabilityChangedDemandOnlyEvent(id, v); });
    });
    ev.demand_only_rewarded_video_rewarded.add([](std::string id, AdReward r) {
        deliver("RewardedVideoAdRewardedDemandOnlyEvent",
                [&](AdsManager& m) { m.RewardedVideoAdRewardedDemandOnlyEvent(id, r); });
    });
    ev.demand_only_rewarded_video_show_failed.add([](std::string id, AdError e) {
        deliver("RewardedVideoAdShowFailedDemandOnlyEvent",
                [&](AdsManager& m) { m.RewardedVideoAdShowFailedDemandOnlyEvent(id, e); });
    });
    ev.demand_only_rewarded_video_clicked.add([](std::string id, AdReward r) {
        deliver("RewardedVideoAdClickedDemandOnlyEvent",
                [&](AdsManager& m) { m.RewardedVideoAdClickedDemandOnlyEvent(id, r); });
    });
    ev.offerwall_closed.add(
        []() { deliver("OfferwallClosedEvent", [&](AdsManager& m) { m.OfferwallClosedEvent(); }); });
    ev.offerwall_opened.add(
        []() { deliver("OfferwallOpenedEvent", [&](AdsManager& m) { m.OfferwallOpenedEvent(); }); });
    ev.offerwall_show_failed.add(
        [](AdError e) { deliver("OfferwallShowFailedEvent", [&](AdsManager& m) { m.OfferwallShowFailedEvent(e); }); });
    ev.offerwall_credited.add([](std::map<std::string, int> c) {
        deliver("OfferwallAdCreditedEvent", [&](AdsManager& m) { m.OfferwallAdCreditedEvent(c); });
    });
    ev.offerwall_credits_failed.add([](AdError e) {
        deliver("GetOfferwallCreditsFailedEvent", [&](AdsManager& m) { m.GetOfferwallCreditsFailedEvent(e); });
    });
    ev.offerwall_available.add(
        [](bool v) { deliver("OfferwallAvailableEvent", [&](AdsManager& m) { m.OfferwallAvailableEvent(v); }); });
}
