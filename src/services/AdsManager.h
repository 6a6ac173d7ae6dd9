/*
 * Declares the calls that load and show ads and the handlers that take the network's answers, so a
 * request and its outcome are separate methods joined by events rather than by return values. The
 * handlers fall into two families: the plain ones identify no ad instance, while the demand-only
 * ones carry an instanceId as their first argument. Failures arrive as an AdError, video rewards
 * as an AdReward and offerwall credits as a map of names to amounts. The network settings are
 * static, so every AdsManager object reads the same ones.
 */
#pragma once
// The game's one point of contact with the ad network: banner, interstitial,
// rewarded video, and the routing of rewards into the level or the menu.
#include <map>
#include <string>

#include "engine/services/ads/AdNetwork.h"
#include "engine/core/behaviour.h"
#include "engine/core/schema.h"
#include "state/SharedState.h"

// The AdsManagerShared base supplies the static `instance` reference, which survives scene loads
// and is emptied by reset_shared_state().
class AdsManager : public qel::Behaviour, public AdsManagerShared {
public:
    // The application key handed to the network; from settings.ads.app_key or
    // QELVARIN_AD_APP_KEY, read at start-up. Never logged.
    static inline std::string appKey;
    // One copy per process for each ID. They are not in the SharedState.h lists, so
    // reset_shared_state() leaves them as they are.
    static inline std::string INTERSTITIAL_INSTANCE_ID = "0";
    static inline std::string REWARDED_INSTANCE_ID = "0";

    // Unlike the static settings above, this belongs to the object, so a newly created AdsManager
    // starts again at false.
    bool AdLoaded = false;

    static void describe(qel::Schema<AdsManager>& s);

    void start() override;
    void on_pause(bool paused) override;

    void BannerShow();
    void BannerHide();
    void LoadInterstitial();
    void ShowInterstitial();
    // The caller names the reason for the video in Placement, for example "WatchAdToGetMoney" from
    // the menu or "Continue_Panel" from the game.
    void ShowRewardedVideo(const std::string& Placement);

    // The demand-only calls take no instance argument, yet their events report one.
    void LoadDemandOnlyInterstitial();
    void ShowDemandOnlyInterstitial();
    void ShowDemandOnlyRewardedVideo();
    void ShowOfferwall();

    // Banner events
    void BannerAdLoadedEvent();
    void BannerAdLoadFailedEvent(const qel::ads::AdError& error);
    void BannerAdClickedEvent();
    void BannerAdScreenPresentedEvent();
    void BannerAdScreenDismissedEvent();
    void BannerAdLeftApplicationEvent();
    // Interstitial events
    void InterstitialAdReadyEvent();
    void InterstitialAdLoadFailedEvent(const qel::ads::AdError& error);
    void InterstitialAdShowSucceededEvent();
    void InterstitialAdShowFailedEvent(const qel::ads::AdError& error);
    void InterstitialAdClickedEvent();
    void InterstitialAdOpenedEvent();
    void InterstitialAdClosedEvent();
    void InterstitialAdRewardedEvent();
    // Demand-only interstitial events
    void InterstitialAdReadyDemandOnlyEvent(const std::string& instanceId);
    void InterstitialAdLoadFailedDemandOnlyEvent(const std::string& instanceId, const qel::ads::AdError& error);
    void InterstitialAdShowSucceededDemandOnlyEvent(const std::string& instanceId);
    void InterstitialAdShowFailedDemandOnlyEvent(const std::string& instanceId, const qel::ads::AdError& error);
    void InterstitialAdClickedDemandOnlyEvent(const std::string& instanceId);
    void InterstitialAdOpenedDemandOnlyEvent(const std::string& instanceId);
    void InterstitialAdClosedDemandOnlyEvent(const std::string& instanceId);
    // Rewarded video events
    void RewardedVideoAvailabilityChangedEvent(bool canShowAd);
    void RewardedVideoAdRewardedEvent(const qel::ads::AdReward& reward);
    void RewardedVideoAdOpenedEvent();
    void RewardedVideoAdClosedEvent();
    void RewardedVideoAdStartedEvent();
    void RewardedVideoAdEndedEvent();
    void RewardedVideoAdShowFailedEvent(const qel::ads::AdError& error);
    void RewardedVideoAdClickedEvent(const qel::ads::AdReward& reward);
    // Demand-only rewarded video events
    void RewardedVideoAdOpenedDemandOnlyEvent(const std::string& instanceId);
    void RewardedVideoAdClosedDemandOnlyEvent(const std::string& instanceId);
    void RewardedVideoAvailabilityChangedDemandOnlyEvent(const std::string& instanceId, bool available);
    void RewardedVideoAdRewardedDemandOnlyEvent(const std::string& instanceId, const qel::ads::AdReward& reward);
    void RewardedVideoAdShowFailedDemandOnlyEvent(const std::string& instanceId, const qel::ads::AdError& error);
    void RewardedVideoAdClickedDemandOnlyEvent(const std::string& instanceId, const qel::ads::AdReward& reward);
    // Offerwall events
    void OfferwallClosedEvent();
    void OfferwallOpenedEvent();
    void OfferwallShowFailedEvent(const qel::ads::AdError& error);
    // Maps text keys to whole-number amounts, so a single event can carry several credits.
    void OfferwallAdCreditedEvent(const std::map<std::string, int>& credits);
    void GetOfferwallCreditsFailedEvent(const qel::ads::AdError& error);
    void OfferwallAvailableEvent(bool available);

private:
    // Subscribes the one process-wide set of handlers; a later wrapper reuses it.
    static void subscribe_once(qel::ads::AdNetwork& network);
};
