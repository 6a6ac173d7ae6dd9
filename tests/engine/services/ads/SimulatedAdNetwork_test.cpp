/*
 * Runs the simulated ad network through whole ad sessions and checks the events, rewards and pause
 * state that come out. Each network test builds a SimFixture, which ties the network to a
 * simulated game and records what it reports. Rewarded videos and interstitials go through the
 * same path: wait out a load delay, show, pause the game, close, resume. Time passes only when the
 * simulation steps, so a test has to advance it past the delay before it shows an ad. Banners are
 * checked through the GUI draw list, and the last test reads the settings from the project.
 */
#include "engine/services/ads/SimulatedAdNetwork.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/presentation/ui/ImmediateGui.h"
#include "engine/services/ads/SimulatedAdFixture.h"
#include "support/sim.h"

using qel::ads::AdReward;
using qel::ads::SimulatedAdNetwork;
using qel::ads::SimulatedAdSettings;
using qel::test::SimFixture;

TEST(SimulatedAdNetwork, ReportsAVideoAfterTheLoadDelay) {
    SimFixture f;
    f.net->init("key");
    EXPECT_FALSE(f.net->is_rewarded_video_available());
    // The two waits bracket the load delay: nothing may be reported after 0.3 s, and the video
    // must be there after 0.6 s.
    f.seconds(0.3f);
    EXPECT_TRUE(f.events.empty()) << "not before the delay";
    f.seconds(0.3f);
    EXPECT_TRUE(f.last_availability);
    EXPECT_TRUE(f.net->is_rewarded_video_available());
}

// The reward depends on the placement name and is paid on closing, not when the video ends. The
// order checked is show, pause, end, close, pay, resume.
TEST(SimulatedAdNetwork, WatchingToTheEndPaysThePlacementsReward) {
    struct Case {
        const char* placement;
        const char* name;
        int amount;
    };
    const Case cases[] = {{"Continue_Panel", "Continue", 2}, {"WatchAdToGetMoney", "GetMoney", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placement);
        SimFixture f;
        f.net->init("key");
        f.seconds(0.6f);
        f.net->show_rewarded_video(c.placement);
        f.sim.step();
        EXPECT_TRUE(f.sim.runtime().application_paused());
        EXPECT_EQ(f.net->showing(), SimulatedAdNetwork::Showing::Rewarded);
        EXPECT_FALSE(f.last_availability) << "the shown video is used up";
        f.seconds(1.1f);
        EXPECT_TRUE(f.saw("ended"));
        // The video has ended but is still open. Paying here as well as on closing would give the
        // player the reward twice.
        EXPECT_TRUE(f.rewards.empty()) << "paid on closing";
        f.net->press_close();
        f.sim.step();
        ASSERT_EQ(f.rewards.size(), 1u);
        EXPECT_EQ(f.rewards[0].name, c.name);
        EXPECT_EQ(f.rewards[0].amount, c.amount);
        EXPECT_EQ(f.rewards[0].placement, c.placement);
        EXPECT_TRUE(f.saw("closed"));
        EXPECT_FALSE(f.sim.runtime().application_paused());
        // The next video loads again.
        f.seconds(0.6f);
        // The next video loads by itself after a close, with no second init.
        EXPECT_TRUE(f.net->is_rewarded_video_available());
    }
}

TEST(SimulatedAdNetwork, ClosingEarlyPaysNothing) {
    SimFixture f;
    f.net->init("key");
    f.seconds(0.6f);
    f.net->show_rewarded_video("Continue_Panel");
    // 0.3 s is short of the end, which the full-length test reaches within 1.1 s. The close is
    // still reported and the game resumes, but there is no "ended" and no reward.
    f.seconds(0.3f);
    f.net->press_close();
    f.sim.step();
    EXPECT_TRUE(f.rewards.empty());
    EXPECT_TRUE(f.saw("closed"));
    EXPECT_FALSE(f.saw("ended"));
    EXPECT_FALSE(f.sim.runtime().application_paused());
}

TEST(SimulatedAdNetwork, TheCloseButtonTakesATouch) {
    SimFixture f;
    // A 1000 x 500 screen makes the tap below easy to place: (0.95, 0.85) is x 950 and 75 px from
    // the top.
    f.sim.set_screen(1000, 500);
    f.net->init("key");
    f.seconds(0.6f);
    f.net->show_rewarded_video("Continue_Panel");
    f.seconds(1.1f);
    // The countdown and the close button are drawn while the game stands still.
    bool drew_close = false;
    for (const auto& cmd : qel::gui::draw_list()) drew_close |= cmd.kind == qel::gui::WidgetKind::Button && cmd.text == "X";
    EXPECT_TRUE(drew_close);
    // Close button: top-right corner (screen fractions, lower-left origin).
    f.sim.tap(0.95f, 0.85f);
    f.sim.step(2);
    EXPECT_EQ(f.net->showing(), SimulatedAdNetwork::Showing::None);
    // The video had run to its end before the touch, so closing it by hand pays just as
    // press_close does.
    EXPECT_EQ(f.rewards.size(), 1u);
}

// Neither init nor a load comes first, so both show calls find nothing. They must report a failure
// and leave the game running; a pause here would have no ad to close and so no way to end.
TEST(SimulatedAdNetwork, ShowingWithNothingLoadedFails) {
    SimFixture f;
    f.net->show_rewarded_video("Continue_Panel");
    f.net->show_interstitial();
    f.sim.step();
    EXPECT_TRUE(f.saw("show failed"));
    EXPECT_FALSE(f.sim.runtime().application_paused());
    EXPECT_EQ(f.net->showing(), SimulatedAdNetwork::Showing::None);
}

TEST(SimulatedAdNetwork, InterstitialLoadsShowsAndCloses) {
    SimFixture f;
    f.net->init("key");
    // Unlike a rewarded video, an interstitial is requested explicitly here.
    f.net->load_interstitial();
    f.seconds(0.6f);
    ASSERT_TRUE(f.saw("interstitial ready"));
    ASSERT_TRUE(f.net->is_interstitial_ready());
    f.net->show_interstitial();
    f.sim.step();
    EXPECT_TRUE(f.saw("interstitial shown"));
    EXPECT_TRUE(f.sim.runtime().application_paused());
    // Showing uses up the loaded interstitial, so it stops being ready while it is still on the
    // screen.
    EXPECT_FALSE(f.net->is_interstitial_ready());
    f.net->press_close();
    f.sim.step();
    EXPECT_TRUE(f.saw("interstitial closed"));
    EXPECT_FALSE(f.sim.runtime().application_paused());
}

TEST(SimulatedAdNetwork, ZeroFillRateNeverFills) {
    SimulatedAdSettings s = SimFixture::small_settings();
    // The rate is changed before the fixture is built, because the settings are handed over in its
    // constructor.
    s.fill_rate = 0.0f;
    SimFixture f(s);
    f.net->init("key");
    f.net->load_interstitial();
    f.seconds(1.2f);
    EXPECT_FALSE(f.net->is_rewarded_video_available());
    // A failed load is reported as an event, so a game that waits for an answer gets one instead
    // of silence.
    EXPECT_TRUE(f.saw("availability false"));
    EXPECT_TRUE(f.saw("interstitial load failed"));
    EXPECT_FALSE(f.net->is_interstitial_ready());
}

TEST(SimulatedAdNetwork, BannerIsAStripWhileShown) {
    SimFixture f;
    f.sim.set_screen(800, 600);
    f.net->load_banner("BANNER", qel::ads::BannerPosition::Bottom);
    f.seconds(0.6f);
    EXPECT_TRUE(f.saw("banner loaded"));
    EXPECT_TRUE(f.net->banner_visible());
    // Looks for a box that reaches the bottom of the 800 x 600 screen and spans its width, with
    // one pixel of slack. y counts from the top here, so requiring y above 300 keeps a full-screen
    // box from passing for a strip.
    auto strip_drawn = [] {
        for (const auto& cmd : qel::gui::draw_list())
            if (cmd.kind == qel::gui::WidgetKind::Box && cmd.rect.y + cmd.rect.h >= 599.0f && cmd.rect.w >= 799.0f &&
                cmd.rect.y > 300.0f)
                return true;
        return false;
    };
    f.sim.step();
    EXPECT_TRUE(strip_drawn());
    f.net->hide_banner();
    // The draw list is rebuilt per frame, so a step is needed before the strip can be seen to be
    // gone.
    f.sim.step();
    EXPECT_FALSE(f.net->banner_visible());
    EXPECT_FALSE(strip_drawn());
    // The hidden banner comes back at once, without another load.
    f.net->display_banner();
    EXPECT_TRUE(f.net->banner_visible());
}

// The menu asks for a banner again after a level hid one; a hide that comes
// after the request (a level's start-up) still wins.
TEST(SimulatedAdNetwork, ANewBannerRequestShowsTheBannerAgain) {
    SimFixture f;
    f.net->load_banner("BANNER", qel::ads::BannerPosition::Bottom);
    f.seconds(0.6f);
    f.net->hide_banner();
    EXPECT_FALSE(f.net->banner_visible());
    f.net->load_banner("BANNER", qel::ads::BannerPosition::Bottom);
    f.seconds(0.6f);
    EXPECT_TRUE(f.net->banner_visible());
    f.net->load_banner("BANNER", qel::ads::BannerPosition::Bottom);
    // The hide arrives while the second request is still loading. When that load finishes it must
    // not bring the banner back, so the later of the two calls decides.
    f.net->hide_banner();
    f.seconds(0.6f);
    EXPECT_FALSE(f.net->banner_visible());
}

TEST(SimulatedAdNetwork, SettingsComeFromTheProject) {
    qel::test::Sim sim;
    const SimulatedAdSettings s = SimulatedAdSettings::from_project(sim.runtime().project());
    EXPECT_FLOAT_EQ(s.fill_rate, 1.0f);
    // Checked with an ASSERT because at() below throws on a missing key.
    ASSERT_EQ(s.rewards.count("Continue_Panel"), 1u);
    EXPECT_EQ(s.rewards.at("Continue_Panel").name, "Continue");
    EXPECT_EQ(s.rewards.at("Continue_Panel").amount, 2);
    EXPECT_EQ(s.rewards.at("WatchAdToGetMoney").name, "GetMoney");
    EXPECT_EQ(s.rewards.at("WatchAdToGetMoney").amount, 3);
}
