#pragma once
// Stand-in for the ad service wrapper until the services work lands: it never
// has a rewarded video and shows nothing, so every death goes to game over.
// Same public operations as the real wrapper, so callers need no change.
#include <string>

#include "engine/behaviour.h"
#include "engine/log.h"
#include "engine/ref.h"
#include "state/SharedState.h"

class AdsManager : public qel::Behaviour, public AdsManagerShared {
public:
    bool AdLoaded = false;

    void start() override { instance = qel::Ref<AdsManager>(this); }

    void BannerShow() {}
    void BannerHide() {}
    void LoadInterstitial() { qel::log::info("LoadInterstitial"); }
    void ShowInterstitial() {
        qel::log::info("ShowInterstitial");
        LoadInterstitial();
    }
    void ShowRewardedVideo(const std::string& Placement) { qel::log::info("ShowRewardedVideo " + Placement); }
};
