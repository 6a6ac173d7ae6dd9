// The watch-a-video-for-money button: shown once per reward while a video is
// available, hidden by its press, re-armed by the reward.
#include <gtest/gtest.h>

#include <memory>

#include "support/FakeAdNetwork.h"
#include "support/RecordingAnalytics.h"
#include "engine/presentation/ui/Text.h"
#include "menu/MainMenuController.h"
#include "menu/MenuFixture.h"
#include "state/PrefKeys.h"
#include "support/sim.h"

namespace qel::test {
namespace {

using menu::entity;

// The fakes are held here as well as by the runtime, so a test can set their state and read what
// they recorded through net and rec.
struct AdMenu {
    Sim sim;
    std::shared_ptr<ads::FakeAdNetwork> net = std::make_shared<ads::FakeAdNetwork>();
    std::shared_ptr<analytics::RecordingAnalytics> rec = std::make_shared<analytics::RecordingAnalytics>();

    AdMenu() {
        // Both services go in before the menu loads, so whatever looks them up during loading
        // finds the fakes.
        sim.runtime().set_service<ads::AdNetwork>(net);
        sim.runtime().set_service<analytics::Analytics>(rec);
        menu::load_menu(sim, true);
    }
    MainMenuController& controller() { return *entity(sim, "Menu").get_component<MainMenuController>(); }
    bool button_shown() { return entity(sim, "WatchAd").active_self(); }
    // Sets the flag as well as raising the event, so code that polls and code that listens see the
    // same state.
    void availability(bool available) {
        net->rewarded_available = available;
        net->events().rewarded_video_availability_changed.emit(available);
    }
};

TEST(WatchAdForMoney, ButtonFollowsAvailabilityPressAndReward) {
    AdMenu m;
    m.sim.step(3);
    EXPECT_FALSE(m.button_shown());  // no video yet
    m.availability(true);
    m.sim.step();
    EXPECT_TRUE(m.button_shown());
    // Showing the button has used up its arming, which is why a video that stays available cannot
    // bring it back after the press.
    EXPECT_FALSE(m.controller().ad_button_armed());

    m.controller().WatchAdToGetMoney();
    EXPECT_FALSE(m.button_shown());
    ASSERT_EQ(m.net->rewarded_shows.size(), 1u);
    EXPECT_EQ(m.net->rewarded_shows[0], "WatchAdToGetMoney");
    EXPECT_EQ(m.rec->count("Press Money Button"), 1);
    m.sim.step(5);
    EXPECT_FALSE(m.button_shown());  // no reward yet: stays hidden although a video is available

    // The balance starts at 0, so 60 is the whole payment. Static and store are checked before
    // another frame runs; the label and the button are checked after one.
    m.net->events().rewarded_video_rewarded.emit({"WatchAdToGetMoney", "GetMoney", 3});
    EXPECT_EQ(MainMenuControllerShared::MONEY, 60);
    EXPECT_EQ(m.sim.prefs().get_int(PrefKeys::money), 60);
    m.sim.step();
    EXPECT_EQ(entity(m.sim, "Money").get_component<Text>()->text, "$60");
    EXPECT_TRUE(m.button_shown());
}

TEST(WatchAdForMoney, PressWithoutAVideoStillReportsAndHides) {
    AdMenu m;
    m.availability(true);
    m.sim.step();
    ASSERT_TRUE(m.button_shown());
    // No frame runs between the withdrawal and the press, so the press lands on a button still
    // shown from the frame before.
    m.availability(false);
    m.controller().WatchAdToGetMoney();
    EXPECT_TRUE(m.net->rewarded_shows.empty());
    EXPECT_EQ(m.rec->count("Press Money Button"), 1);
    m.availability(true);
    m.sim.step(3);
    EXPECT_FALSE(m.button_shown());
    EXPECT_EQ(MainMenuControllerShared::MONEY, 0);
}

}  // namespace
}  // namespace qel::test
