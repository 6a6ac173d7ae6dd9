#pragma once
// The game's one point of contact with the ad network: banner, interstitial,
// rewarded video, and the routing of rewards into the level or the menu.
#include <map>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/schema.h"
#include "engine/services/ads/AdNetwork.h"
#include "state/SharedState.h"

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

    void LoadDemandOnlyInterstitial();
    void ShowDemandOnlyInterstitial();
    void ShowDemandOnlyRewardedVideo();
    void ShowOfferwall();

    // One handler per network event, named as the network names it.
#define QEL_AD_HANDLER(field, name, ...) qel::ads::AdHandlerType<__VA_ARGS__> name;
    QEL_AD_EVENTS(QEL_AD_HANDLER)
#undef QEL_AD_HANDLER

private:
    // Subscribes the one process-wide set of handlers; a later wrapper reuses it.
    static void subscribe_once(qel::ads::AdNetwork& network);
};
