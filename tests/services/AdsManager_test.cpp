/*
 * Runs the ad wrapper in small simulated scenes against a fake ad network that records calls and
 * lets tests emit its events. A fixture loads a scene and steps once, which starts the wrapper and
 * connects its handlers. From there tests either emit events and look at the money, the continue
 * panel and the log, or call the wrapper and read the fake's counters. The scenes differ in which
 * reward targets are present, so that routing can be checked with a controller absent. Money is
 * static and shared, so it is compared with a value read just before.
 */
#include "services/AdsManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "support/FakeAdNetwork.h"
#include "support/RecordingAnalytics.h"
#include "level/GameController.h"
#include "menu/MainMenuController.h"
#include "support/sim.h"

namespace {

using qel::ads::AdError;
using qel::ads::AdReward;
using qel::ads::FakeAdNetwork;

// A wrapper, a level controller with its continue panel, and a menu
// controller paying 50 per watched video: both reward targets present.
const char* kScene = R"({
  "name": "AdsFixture",
  "entities": [
    {"name": "Ads", "components": [{"type": "AdsManager"}]},
    {"name": "ContinuePanel"},
    {"name": "GC", "components": [{"type": "GameController", "WatchVideoToContinuePanel": "ContinuePanel"}]},
    {"name": "Menu", "components": [{"type": "MainMenuController", "MoneyGivenForWatchingAd": 50}]}
  ]
})";

// Here the money reward could be paid but there is no level to continue, which tells a stopped
// routing apart from one that falls through to the next rule.
const char* kMenuNoLevel = R"({
  "name": "AdsInMenu",
  "entities": [
    {"name": "Ads", "components": [{"type": "AdsManager"}]},
    {"name": "Menu", "components": [{"type": "MainMenuController", "MoneyGivenForWatchingAd": 50}]}
  ]
})";

// Neither reward target exists, so a reward can at most be logged, and tests of the bare wrapper
// have no side effects elsewhere.
const char* kWrapperOnly = R"({
  "name": "AdsOnly",
  "entities": [{"name": "Ads", "components": [{"type": "AdsManager"}]}]
})";

// The runtime hands out the network by its interface, and the cast reaches the recording fields.
// Throwing turns a wrong set-up into a reported test failure instead of a null access.
FakeAdNetwork& fake(qel::test::Sim& sim) {
    auto* net = dynamic_cast<FakeAdNetwork*>(sim.runtime().service<qel::ads::AdNetwork>());
    if (!net) throw std::runtime_error("the Sim has no fake ad network");
    return *net;
}

// Looked up at each call and not kept, because loading a scene again puts a new wrapper in the
// place of the old one.
AdsManager& wrapper() {
    AdsManager* m = AdsManagerShared::instance.get();
    if (!m) throw std::runtime_error("no AdsManager instance");
    return *m;
}

// The step after loading is needed: the wrapper configures the network and subscribes in its
// start-up, and events emitted earlier would find no handler.
struct Fixture {
    qel::test::Sim sim;
    Fixture(const char* scene = kScene) {
        sim.load_json(scene);
        sim.step();
    }
    FakeAdNetwork& net() { return fake(sim); }
    // AfterContinue closes the continue panel.
    bool continued() const { return sim.find("ContinuePanel") == nullptr; }
};

}  // namespace

TEST(AdsManager, StartUpConfiguresTheNetworkWithTheKeyFromSettings) {
    Fixture f;
    FakeAdNetwork& net = f.net();
    EXPECT_TRUE(net.client_side_callbacks);
    EXPECT_EQ(net.user_id, "Qelvarin");
    // The size is asserted before the element is read, as indexing an empty list is undefined.
    ASSERT_EQ(net.init_keys.size(), 1u);
    EXPECT_EQ(net.init_keys[0], "7e31c6b4");
    EXPECT_EQ(net.banner_loads, 1);
    EXPECT_EQ(net.banner_size, "BANNER");
    EXPECT_EQ(net.banner_position, qel::ads::BannerPosition::Bottom);
    EXPECT_EQ(net.interstitial_loads, 1);
    EXPECT_EQ(net.integration_checks, 1);
    EXPECT_TRUE(f.sim.logged("IN THE END"));
    // The application key must not appear in any log line, including those written during
    // start-up.
    for (const std::string& line : f.sim.log_lines()) EXPECT_EQ(line.find("7e31c6b4"), std::string::npos) << line;
}

TEST(AdsManager, EnvironmentOverridesTheApplicationKey) {
    ::setenv("QELVARIN_AD_APP_KEY", "0a1b2c3d", 1);
    // The variable must be set before the fixture is built, since start-up reads the key. It is
    // removed straight afterwards so that later tests in the same process get the key from
    // settings again.
    Fixture f(kWrapperOnly);
    ::unsetenv("QELVARIN_AD_APP_KEY");
    ASSERT_EQ(f.net().init_keys.size(), 1u);
    EXPECT_EQ(f.net().init_keys[0], "0a1b2c3d");
    EXPECT_FALSE(f.sim.logged("0a1b2c3d"));
}

TEST(AdsManager, RewardRoutingFirstRuleWins) {
    struct Case {
        int amount;
        const char* name;
        bool continues;
        bool pays_money;
    };
    // An amount of 2 or the name "Continue" continues the level. Otherwise an amount of 3 or the
    // name "GetMoney" pays, and anything else does nothing. So amount 2 with "GetMoney" continues
    // without paying, and amount 3 with "Continue" does the same. Names are compared with case, so
    // "continue" matches no rule.
    const Case cases[] = {
        {2, "GetMoney", true, false}, {2, "", true, false},       {5, "Continue", true, false},
        {3, "Continue", true, false}, {3, "", false, true},       {0, "GetMoney", false, true},
        {3, "GetMoney", false, true}, {1, "continue", false, false}, {1, "getmoney", false, false},
        {1, "CONTINUE", false, false}, {0, "", false, false},     {-2, "Other", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("amount ") + std::to_string(c.amount) + " name '" + c.name + "'");
        // Built anew for each row, because a panel closed by one reward would make the next row
        // look as if it had continued.
        Fixture f;
        const int money_before = MainMenuControllerShared::MONEY;
        // The placement is the same for all rows, yet the outcomes differ, so routing rests on
        // name and amount.
        f.net().events().rewarded_video_rewarded.emit(AdReward{"Anywhere", c.name, c.amount});
        f.sim.step();
        EXPECT_EQ(f.continued(), c.continues);
        // Both outcomes are checked for every row, so a reward that continued the level and also
        // paid would fail.
        EXPECT_EQ(MainMenuControllerShared::MONEY - money_before, c.pays_money ? 50 : 0);
        EXPECT_TRUE(f.sim.logged("RewardedVideoAdRewardedEvent, amount = " + std::to_string(c.amount)));
    }
}

TEST(AdsManager, AdLoadedFollowsAvailabilityReports) {
    Fixture f;
    // The flag starts out false and stays so until the network reports, so callers must not expect
    // a video right after start-up.
    EXPECT_FALSE(wrapper().AdLoaded) << "no report yet";
    f.net().events().rewarded_video_availability_changed.emit(true);
    EXPECT_TRUE(wrapper().AdLoaded);
    // Showing, closing or being rewarded leaves it alone: only reports change it.
    f.net().events().rewarded_video_closed.emit();
    EXPECT_TRUE(wrapper().AdLoaded);
    f.net().events().rewarded_video_availability_changed.emit(false);
    EXPECT_FALSE(wrapper().AdLoaded);
    EXPECT_TRUE(f.sim.logged("RewardedVideoAvailabilityChangedEvent, value = false"));
}

TEST(AdsManager, AWrapperStartingAfterAReportTakesIt) {
    Fixture f(kWrapperOnly);
    f.net().events().rewarded_video_availability_changed.emit(true);
    // The second wrapper was not there when the report was emitted, and no further one follows. It
    // must pick up the last known state in its own start-up, or it would show no video until the
    // next change.
    f.sim.load_json(kWrapperOnly);  // the next scene's wrapper
    f.sim.step();
    EXPECT_TRUE(wrapper().AdLoaded);
}

TEST(AdsManager, ShowRewardedVideoOnlyWhenAvailable) {
    Fixture f;
    FakeAdNetwork& net = f.net();
    // Start-up has already asked for an interstitial, so the check compares with the count at this
    // point and not with zero.
    const int loads = net.interstitial_loads;
    wrapper().ShowRewardedVideo("Continue_Panel");
    EXPECT_TRUE(net.rewarded_shows.empty());
    EXPECT_EQ(net.interstitial_loads, loads) << "no load request of any kind";
    EXPECT_FALSE(f.continued());

    // The fake's flag is set without emitting an availability report, so AdLoaded is still false
    // here. The video is shown all the same, which means ShowRewardedVideo asks the network
    // itself.
    net.rewarded_available = true;
    wrapper().ShowRewardedVideo("WatchAdToGetMoney");
    ASSERT_EQ(net.rewarded_shows.size(), 1u);
    EXPECT_EQ(net.rewarded_shows[0], "WatchAdToGetMoney");
}

TEST(AdsManager, ShowInterstitialLoadsWhenNoneReadyAndReloadsOnceAfterAShow) {
    Fixture f;
    FakeAdNetwork& net = f.net();
    ASSERT_EQ(net.interstitial_loads, 1);  // start-up
    wrapper().ShowInterstitial();
    EXPECT_EQ(net.interstitial_shows, 0);
    // With nothing ready the call turns into a load request, which raises the count from 1 at
    // start-up to 2. Nothing is shown later on its own: the caller has to ask again.
    EXPECT_EQ(net.interstitial_loads, 2);

    net.interstitial_ready = true;
    net.events().interstitial_ready.emit();
    wrapper().ShowInterstitial();
    EXPECT_EQ(net.interstitial_shows, 1);
    EXPECT_EQ(net.interstitial_loads, 2) << "a ready interstitial is shown, not loaded";
    // The shown ad is used up, so the fake is set back before it reports success, and the reload
    // then meets a network with nothing in stock.
    net.interstitial_ready = false;
    net.events().interstitial_show_succeeded.emit();
    // The reload is tied to the success event and not to the show call, so the count goes from 2
    // to 3 just here.
    EXPECT_EQ(net.interstitial_loads, 3);
    // Failures and closing only log.
    net.events().interstitial_show_failed.emit(AdError{7, "boom"});
    net.events().interstitial_load_failed.emit(AdError{8, "empty"});
    net.events().interstitial_closed.emit();
    // A load after a failed load could repeat without end while the network has no ads, so the
    // count must still be 3.
    EXPECT_EQ(net.interstitial_loads, 3);
    EXPECT_TRUE(f.sim.logged("InterstitialAdShowFailedEvent, code 7, description boom"));
}

TEST(AdsManager, ASecondStartUpRoutesEachRewardOnce) {
    Fixture f;
    FakeAdNetwork& net = f.net();
    const std::size_t handlers = net.events().rewarded_video_rewarded.handler_count();
    EXPECT_EQ(handlers, 1u);
    // The network outlives the scene and keeps its handler lists, so the handlers of the first
    // wrapper have to be gone once the second has subscribed.
    f.sim.load_json(kScene);  // the scene again: a new wrapper starts
    f.sim.step();
    EXPECT_EQ(net.init_keys.size(), 2u) << "each start-up initialises the network";
    // Two handlers here would route one reward twice and pay 100 in place of 50.
    EXPECT_EQ(net.events().rewarded_video_rewarded.handler_count(), 1u);
    EXPECT_EQ(net.events().banner_loaded.handler_count(), 1u);
    const int money_before = MainMenuControllerShared::MONEY;
    net.events().rewarded_video_rewarded.emit(AdReward{"WatchAdToGetMoney", "GetMoney", 3});
    EXPECT_EQ(MainMenuControllerShared::MONEY - money_before, 50);
}

// A reward may arrive in a scene without its target. The wrapper must then write a log line and go
// on without touching the missing controller.
TEST(AdsManager, RewardWithoutItsControllerIsDropped) {
    Fixture f(kWrapperOnly);
    f.net().events().rewarded_video_rewarded.emit(AdReward{"Continue_Panel", "Continue", 2});
    f.net().events().rewarded_video_rewarded.emit(AdReward{"WatchAdToGetMoney", "GetMoney", 3});
    EXPECT_TRUE(f.sim.logged("continue reward without a level controller"));
    EXPECT_TRUE(f.sim.logged("money reward without a menu controller"));
}

// The continue rule stops the routing even with no level to continue: the
// money rule is not tried in its place, though its controller is present.
TEST(AdsManager, ContinueRewardWithoutALevelPaysNoMoney) {
    Fixture f(kMenuNoLevel);
    const int money_before = MainMenuControllerShared::MONEY;
    // The amount of 2 picks the continue rule, although the name alone would pay.
    f.net().events().rewarded_video_rewarded.emit(AdReward{"Continue_Panel", "GetMoney", 2});
    // The reverse pairing: the name picks the continue rule, although the amount of 3 alone would
    // pay.
    f.net().events().rewarded_video_rewarded.emit(AdReward{"Continue_Panel", "Continue", 3});
    EXPECT_EQ(MainMenuControllerShared::MONEY, money_before);
    EXPECT_TRUE(f.sim.logged("continue reward without a level controller"));
    // A plain money reward as a counter-check: it pays 50, so the zero above comes from the
    // routing and not from a menu controller that cannot pay.
    f.net().events().rewarded_video_rewarded.emit(AdReward{"WatchAdToGetMoney", "GetMoney", 3});
    EXPECT_EQ(MainMenuControllerShared::MONEY - money_before, 50);
}

TEST(AdsManager, EveryEventReachesItsHandlerAndIsLogged) {
    Fixture f(kWrapperOnly);
    qel::ads::AdEvents& ev = f.net().events();
    const AdError err{3, "why"};
    // Amount 1 and name "R" match no reward rule, so emitting this tests the logging alone.
    const AdReward r{"P", "R", 1};
    ev.banner_loaded.emit();
    ev.banner_load_failed.emit(err);
    ev.banner_clicked.emit();
    ev.banner_screen_presented.emit();
    ev.banner_screen_dismissed.emit();
    ev.banner_left_application.emit();
    ev.interstitial_ready.emit();
    ev.interstitial_load_failed.emit(err);
    ev.interstitial_show_succeeded.emit();
    ev.interstitial_show_failed.emit(err);
    ev.interstitial_clicked.emit();
    ev.interstitial_opened.emit();
    ev.interstitial_closed.emit();
    ev.interstitial_rewarded.emit();
    // Every per-instance event gets an id of its own, so a handler wired to the wrong event shows
    // up as a wrong id in the log.
    ev.demand_only_interstitial_ready.emit("i1");
    ev.demand_only_interstitial_load_failed.emit("i2", err);
    ev.demand_only_interstitial_show_succeeded.emit("i3");
    ev.demand_only_interstitial_show_failed.emit("i4", err);
    ev.demand_only_interstitial_clicked.emit("i5");
    ev.demand_only_interstitial_opened.emit("i6");
    ev.demand_only_interstitial_closed.emit("i7");
    ev.rewarded_video_availability_changed.emit(false);
    ev.rewarded_video_rewarded.emit(r);
    ev.rewarded_video_opened.emit();
    ev.rewarded_video_closed.emit();
    ev.rewarded_video_started.emit();
    ev.rewarded_video_ended.emit();
    ev.rewarded_video_show_failed.emit(err);
    // The clicked name differs from the rewarded one, so the line of one event cannot stand in for
    // the other.
    ev.rewarded_video_clicked.emit(AdReward{"P", "ClickedName", 1});
    ev.demand_only_rewarded_video_opened.emit("r1");
    ev.demand_only_rewarded_video_closed.emit("r2");
    ev.demand_only_rewarded_video_availability_changed.emit("r3", true);
    ev.demand_only_rewarded_video_rewarded.emit("r4", r);
    ev.demand_only_rewarded_video_show_failed.emit("r5", err);
    ev.demand_only_rewarded_video_clicked.emit("r6", r);
    ev.offerwall_closed.emit();
    ev.offerwall_opened.emit();
    ev.offerwall_show_failed.emit(err);
    // Two different numbers reveal a mix-up between the credits of this event and the running
    // total.
    ev.offerwall_credited.emit({{"credits", 4}, {"totalCredits", 9}});
    ev.offerwall_credits_failed.emit(err);
    ev.offerwall_available.emit(true);

    const char* expected[] = {
        "BannerAdLoadedEvent", "BannerAdLoadFailedEvent, code 3, description why", "BannerAdClickedEvent",
        "BannerAdScreenPresentedEvent", "BannerAdScreenDismissedEvent", "BannerAdLeftApplicationEvent",
        "InterstitialAdReadyEvent", "InterstitialAdLoadFailedEvent, code 3", "InterstitialAdShowSucceededEvent",
        "InterstitialAdShowFailedEvent, code 3", "InterstitialAdClickedEvent", "InterstitialAdOpenedEvent",
        "InterstitialAdClosedEvent", "InterstitialAdRewardedEvent",
        "InterstitialAdReadyDemandOnlyEvent, instanceId = i1", "InterstitialAdLoadFailedDemandOnlyEvent, instanceId = i2, code 3",
        "InterstitialAdShowSucceededDemandOnlyEvent, instanceId = i3", "InterstitialAdShowFailedDemandOnlyEvent, instanceId = i4",
        "InterstitialAdClickedDemandOnlyEvent, instanceId = i5", "InterstitialAdOpenedDemandOnlyEvent, instanceId = i6",
        "InterstitialAdClosedDemandOnlyEvent, instanceId = i7", "RewardedVideoAvailabilityChangedEvent, value = false",
        "RewardedVideoAdRewardedEvent, amount = 1 name = R", "RewardedVideoAdOpenedEvent", "RewardedVideoAdClosedEvent",
        "RewardedVideoAdStartedEvent", "RewardedVideoAdEndedEvent", "RewardedVideoAdShowFailedEvent, code 3",
        "RewardedVideoAdClickedEvent, name = ClickedName", "RewardedVideoAdOpenedDemandOnlyEvent, instanceId = r1",
        "RewardedVideoAdClosedDemandOnlyEvent, instanceId = r2",
        "RewardedVideoAvailabilityChangedDemandOnlyEvent, instanceId = r3, value = true",
        "RewardedVideoAdRewardedDemandOnlyEvent, instanceId = r4", "RewardedVideoAdShowFailedDemandOnlyEvent, instanceId = r5",
        "RewardedVideoAdClickedDemandOnlyEvent, instanceId = r6", "OfferwallClosedEvent", "OfferwallOpenedEvent",
        "OfferwallShowFailedEvent, code 3", "OfferwallAdCreditedEvent, credits = 4 totalCredits = 9",
        "GetOfferwallCreditsFailedEvent, code 3", "OfferwallAvailableEvent, value = true",
    };
    // Some entries give just the first part of the logged text, for instance the code without the
    // description. The line is added to the failure message so that the missing event can be told
    // at once.
    for (const char* line : expected) EXPECT_TRUE(f.sim.logged(line)) << line;
}

TEST(AdsManager, ApplicationPauseIsPassedOn) {
    Fixture f(kWrapperOnly);
    f.sim.runtime().set_application_paused(true);
    f.sim.runtime().set_application_paused(false);
    // Both changes must arrive, pause first and resume second. Passing on the pause alone would
    // leave the network believing that the application is still stopped.
    ASSERT_EQ(f.net().pauses.size(), 2u);
    EXPECT_TRUE(f.net().pauses[0]);
    EXPECT_FALSE(f.net().pauses[1]);
    EXPECT_TRUE(f.sim.logged("application paused: true"));
}

TEST(AdsManager, DemandOnlyAndOfferwallAskBeforeShowing) {
    Fixture f(kWrapperOnly);
    FakeAdNetwork& net = f.net();
    // Nothing is available yet, so these three calls must end without a show. Unlike
    // ShowInterstitial, the demand-only call is not expected to load in its place.
    wrapper().ShowDemandOnlyInterstitial();
    wrapper().ShowDemandOnlyRewardedVideo();
    wrapper().ShowOfferwall();
    EXPECT_TRUE(net.demand_only_interstitial_shows.empty());
    EXPECT_TRUE(net.demand_only_rewarded_shows.empty());
    EXPECT_EQ(net.offerwall_shows, 0);
    net.demand_only_interstitial_ready = net.demand_only_rewarded_available = net.offerwall_available = true;
    wrapper().LoadDemandOnlyInterstitial();
    wrapper().ShowDemandOnlyInterstitial();
    wrapper().ShowDemandOnlyRewardedVideo();
    wrapper().ShowOfferwall();
    // Comparing whole lists checks the instance id and the number of calls together. Loading and
    // showing must use the same id, here "0", or the ad that was loaded would not be the one asked
    // for.
    EXPECT_EQ(net.demand_only_interstitial_loads, std::vector<std::string>{"0"});
    EXPECT_EQ(net.demand_only_interstitial_shows, std::vector<std::string>{"0"});
    EXPECT_EQ(net.demand_only_rewarded_shows, std::vector<std::string>{"0"});
    EXPECT_EQ(net.offerwall_shows, 1);
}

TEST(AdsManager, BannerShowAndHide) {
    Fixture f(kWrapperOnly);
    wrapper().BannerHide();
    wrapper().BannerShow();
    EXPECT_EQ(f.net().banner_hides, 1);
    // One display after one BannerShow means that start-up loads the banner without a separate
    // display call.
    EXPECT_EQ(f.net().banner_displays, 1);
}
