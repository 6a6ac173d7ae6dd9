/*
 * Steps a level frame by frame and checks how its controller handles start-up, death, the continue
 * offer, game over, refusals, level completion and the tutorial panels. The fixture loads the
 * level and kills the player on demand, while the fake ad network decides whether a video is
 * available and sends the reward event. A death leads, after a half-second wait, either to the
 * offer with its draining gauge or straight to game over. Player, money, volume and time scale are
 * shared outside the scene, so tests set them once the simulation exists.
 */
#include "level/GameController.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "enemies/Enemy.h"
#include "engine/services/audio/AudioSource.h"
#include "engine/core/prefs.h"
#include "engine/core/time.h"
#include "level/LevelFixture.h"
#include "state/PrefKeys.h"

namespace qel::test {
namespace {

// A memory store that counts writes per key.
class CountingStore : public PrefStore {
public:
    // The map is held by reference and must outlive the store. That lets a test go on reading the
    // counts after the store itself has been handed to the fixture.
    explicit CountingStore(std::map<std::string, int>& writes) : writes_(writes) {}
    bool has_key(const std::string& k) const override { return inner_->has_key(k); }
    int get_int(const std::string& k) const override { return inner_->get_int(k); }
    float get_float(const std::string& k) const override { return inner_->get_float(k); }
    std::string get_string(const std::string& k) const override { return inner_->get_string(k); }
    bool commit(const PrefBatch& batch) override {
        // Counting comes before the inner commit, so an attempt counts whatever the commit
        // returns. A key that is written again with an unchanged value counts too, which is how
        // needless writes show up.
        for (const PrefBatch::Write& w : batch.writes()) ++writes_[w.key];
        return inner_->commit(batch);
    }

private:
    std::unique_ptr<PrefStore> inner_ = make_memory_store();
    std::map<std::string, int>& writes_;
};

TEST(GameController, StartUpSpawnsThePlayerAtItsOwnPositionAndSwitchesTheMusic) {
    for (int volume : {0, 1}) {
        SCOPED_TRACE(volume);
        Sim sim;  // resets the shared state, so the volume is set after it
        MainMenuControllerShared::volume = volume;
        add_level_test_templates(sim);
        sim.load_json(level_scene());
        sim.step();
        ASSERT_NE(PlayerShared::instance.get(), nullptr);
        Entity& figure = PlayerShared::instance->entity();
        EXPECT_NEAR(figure.position().x, 2.0f, 1e-4f);
        EXPECT_NEAR(figure.position().y, 3.0f, 1e-4f);
        EXPECT_EQ(GameControllerShared::instance.get(), sim.get("GC").get_component<GameController>());
        // Starts false, so a scene without the music entity passes at volume 0 but fails at volume
        // 1. Running both volumes is what proves the entity is there and gets switched.
        bool music_active = false;
        for (Entity* e : sim.scene().all_entities())
            if (e->name() == "BGSound") music_active = e->active_self();
        EXPECT_EQ(music_active, volume != 0);
    }
}

// The ad wrapper of a level may start after the controller (it does in the
// fixture and in the shipped levels); the banner is hidden all the same.
TEST(GameController, TheBannerIsHiddenWhenTheAdWrapperStartsAfterTheController) {
    LevelSim level;
    level.sim.step();
    EXPECT_EQ(level.net->banner_hides, 1);
    EXPECT_FALSE(level.sim.logged("no AdsManager for BannerHide"));

    Sim sim;
    auto net = std::make_shared<ads::FakeAdNetwork>();
    // The fake is registered before the scene loads, so it is already in place when the level's
    // objects start.
    sim.runtime().set_service<ads::AdNetwork>(net);
    sim.load_scene("Level1Tutorial");
    sim.step(2);
    EXPECT_EQ(net->banner_hides, 1);
    EXPECT_FALSE(sim.logged("no AdsManager for BannerHide"));
}

TEST(GameController, WithoutAVideoTheDeathShowsGameOverHalfASecondLater) {
    LevelSim L;
    L.kill_player();
    EXPECT_FALSE(L.player().inControl);
    // The count starts at the death. Half a second is 30 frames, so the bounds allow two frames
    // either way, and the 120-frame limit ends the search if the panel stays away.
    const int frames = L.frames_until([&] { return L.game_over_shown(); }, 120);
    // 0.5 s at 60 frames per second, give or take the frame the wait ends in.
    EXPECT_GE(frames, 28);
    EXPECT_LE(frames, 32);
    EXPECT_FALSE(L.offer_shown());
    EXPECT_EQ(L.sim.prefs().get_int(PrefKeys::NoThanksCount), 1);
}

TEST(GameController, DeathWaitAndCountdownStandStillAtTimeScaleZero) {
    LevelSim L;
    L.net->rewarded_available = true;
    L.net->events().rewarded_video_availability_changed.emit(true);
    ASSERT_TRUE(L.ads().AdLoaded);
    L.kill_player();
    // 15 of the wait's 30 frames are used up here, so about 15 must remain after the stop, hence
    // the 13 to 17 below. A wait running on real time would end during the 300 stopped frames.
    L.sim.step(15);  // a quarter of a second into the wait
    time::set_scale(0.0f);
    L.sim.step(300);
    EXPECT_FALSE(L.offer_shown());
    time::set_scale(1.0f);
    const int rest = L.frames_until([&] { return L.offer_shown(); }, 60);
    EXPECT_GE(rest, 13);
    EXPECT_LE(rest, 17);
    EXPECT_TRUE(L.gc().DeathFlag);

    L.sim.step(60);  // one second drains a tenth
    const float after_one = L.filler().fill_amount();
    EXPECT_NEAR(after_one, 0.9f, 0.01f);
    time::set_scale(0.0f);
    L.sim.step(240);
    EXPECT_FLOAT_EQ(L.filler().fill_amount(), after_one);
    time::set_scale(1.0f);
    // Two more seconds drain two more tenths, from 0.9 to 0.7. The 240 frames at scale zero must
    // not count, or the gauge would be at 0.3.
    L.sim.step(120);
    EXPECT_NEAR(L.filler().fill_amount(), 0.7f, 0.01f);
    EXPECT_FALSE(L.game_over_shown());
}

// The ways a continue can be declined. The first two are button handlers called directly; the last
// goes through the death routine with no video loaded.
enum class Refusal { OfferNoThanks, VictoryNoThanks, Automatic };

TEST(GameController, ThreeRefusalsInAnyMixCountOneTwoZeroWithOneInterstitial) {
    const std::vector<std::vector<Refusal>> mixes = {
        {Refusal::OfferNoThanks, Refusal::VictoryNoThanks, Refusal::Automatic},
        {Refusal::VictoryNoThanks, Refusal::VictoryNoThanks, Refusal::VictoryNoThanks},
        {Refusal::Automatic, Refusal::Automatic, Refusal::OfferNoThanks},
        {Refusal::Automatic, Refusal::OfferNoThanks, Refusal::VictoryNoThanks},
    };
    for (std::size_t m = 0; m < mixes.size(); ++m) {
        SCOPED_TRACE(m);
        LevelSim L;
        L.net->interstitial_ready = true;
        // The saved counter after each refusal: 1, then 2, then back to 0 on the third, which is
        // also where the single interstitial is shown. Each mix starts from a new level, so no
        // count carries over.
        const std::vector<int> expected = {1, 2, 0};
        for (std::size_t i = 0; i < 3; ++i) {
            switch (mixes[m][i]) {
                case Refusal::OfferNoThanks: L.gc().NoThanksBtn(); break;
                case Refusal::VictoryNoThanks: L.gc().LevelCompleteNoThanksBtn(); break;
                case Refusal::Automatic:
                    // No video loaded: the death routine refuses by itself.
                    L.gc().Death();
                    // 40 frames outlast the 30-frame death wait, so the refusal is already counted
                    // when the checks below run.
                    L.sim.step(40);
                    break;
            }
            EXPECT_EQ(L.sim.prefs().get_int(PrefKeys::NoThanksCount), expected[i]) << "refusal " << i + 1;
            EXPECT_EQ(L.net->interstitial_shows, i == 2 ? 1 : 0) << "refusal " << i + 1;
        }
    }
}

TEST(GameController, ALateContinueBringsANewFigureBehindTheGameOverPanel) {
    LevelSim L;
    L.net->rewarded_available = true;
    L.net->events().rewarded_video_availability_changed.emit(true);
    L.kill_player();
    ASSERT_GE(L.frames_until([&] { return L.offer_shown(); }, 60), 0);
    const Ref<Player> dead(&L.player());
    L.gc().NoThanksBtn();
    EXPECT_TRUE(L.game_over_shown());
    EXPECT_FALSE(L.offer_shown());
    L.sim.step(10);

    // The button only asks for the video. The figure is replaced after the reward event below,
    // whose placement has to be the one requested here.
    L.gc().ContinueBtn();
    ASSERT_EQ(L.net->rewarded_shows.size(), 1u);
    EXPECT_EQ(L.net->rewarded_shows[0], "Continue_Panel");
    EXPECT_EQ(L.events->count("Press Continue Button"), 1);
    // The network grants the continue reward; the wrapper routes it.
    L.net->events().rewarded_video_rewarded.emit(ads::AdReward{"Continue_Panel", "Continue", 1});
    L.sim.step(2);
    ASSERT_NE(PlayerShared::instance.get(), nullptr);
    EXPECT_EQ(dead.get(), nullptr);  // by handle: the new figure may stand at the dead one's address
    EXPECT_TRUE(L.player().inControl);
    EXPECT_FALSE(L.player().isDeadinReal);
    EXPECT_FLOAT_EQ(PlayerShared::HP, PlayerShared::maxHP);
    EXPECT_FALSE(L.gc().DeathFlag);
    // The continue closes the offer and refills the gauge but leaves game over standing, since the
    // refusal came first.
    EXPECT_TRUE(L.game_over_shown());
    EXPECT_FALSE(L.offer_shown());
    EXPECT_FLOAT_EQ(L.filler().fill_amount(), 1.0f);
}

TEST(GameController, AContinueRefillsTheGaugeForTheNextDeath) {
    LevelSim L;
    // The event alone makes the offer available here. The continue is then applied directly,
    // without a video being shown.
    L.net->events().rewarded_video_availability_changed.emit(true);
    L.kill_player();
    ASSERT_GE(L.frames_until([&] { return L.offer_shown(); }, 60), 0);
    L.sim.step(240);
    EXPECT_NEAR(L.filler().fill_amount(), 0.6f, 0.01f);
    L.gc().AfterContinue();
    EXPECT_FLOAT_EQ(L.filler().fill_amount(), 1.0f);
    EXPECT_FALSE(L.offer_shown());
    L.sim.step(2);
    EXPECT_FLOAT_EQ(L.filler().fill_amount(), 1.0f);  // no drain while playing

    L.kill_player();
    ASSERT_GE(L.frames_until([&] { return L.offer_shown(); }, 60), 0);
    // Five seconds drain half of a full gauge. Had the second offer gone on from the earlier 0.6,
    // about 0.1 would be left instead of 0.5.
    L.sim.step(300);
    EXPECT_NEAR(L.filler().fill_amount(), 0.5f, 0.01f);
    EXPECT_FALSE(L.game_over_shown());
}

TEST(GameController, AnEmptyGaugeRepeatsGameOverButWritesMoneyOnlyWhenItChanged) {
    // Declared before the fixture so that it is destroyed after it; the store inside keeps a
    // reference to this map.
    std::map<std::string, int> writes;
    LevelSim L("", "LvlFixture", std::make_unique<CountingStore>(writes));
    MainMenuControllerShared::MONEY = 40;
    L.net->events().rewarded_video_availability_changed.emit(true);
    L.kill_player();
    ASSERT_GE(L.frames_until([&] { return L.offer_shown(); }, 60), 0);
    // A full gauge lasts ten seconds, or 600 frames, so the limit of 700 leaves room for it to run
    // out.
    ASSERT_GE(L.frames_until([&] { return L.game_over_shown(); }, 700), 0);
    EXPECT_EQ(L.sim.prefs().get_int(PrefKeys::money), 40);
    EXPECT_EQ(writes[PrefKeys::money], 1);
    // GameOver runs every one of these frames: the slide restarts from where
    // it stands each time, so it keeps closing in on 0 without overshooting.
    float y = L.gc().GameOverPanelBG->local_position().y;
    for (int i = 0; i < 60; ++i) {
        L.sim.step();
        const float now = L.gc().GameOverPanelBG->local_position().y;
        EXPECT_LE(now, y);
        EXPECT_GE(now, 0.0f);
        y = now;
    }
    // After 60 restarted slides the panel must be below 55. A slide that began again from its
    // starting height each frame would stay far above that.
    EXPECT_LT(y, 1100.0f * 0.05f);
    EXPECT_EQ(writes[PrefKeys::money], 1);
    MainMenuControllerShared::MONEY = 45;
    // Five frames of repeated game over with the new amount must add one write, not five.
    L.sim.step(5);
    EXPECT_EQ(writes[PrefKeys::money], 2);
    EXPECT_EQ(L.sim.prefs().get_int(PrefKeys::money), 45);
    // The automatic game over is not a refusal.
    EXPECT_EQ(L.sim.prefs().get_int(PrefKeys::NoThanksCount), 0);
}

TEST(GameController, LevelCompleteFreezesTheFigureAndDisablesNothingButEnemies) {
    LevelSim L(R"({"name": "Foe", "template": "Enemy Melee", "position": [20, 20]},
                  {"name": "Other", "template": "Enemy Melee", "position": [-20, 20]})");
    // One enemy stands on each side of the level, so disabling just one of them fails the test.
    Enemy* foes[] = {L.sim.get("Foe").get_component<Enemy>(), L.sim.get("Other").get_component<Enemy>()};
    for (Enemy* e : foes) ASSERT_TRUE(e->enabled());
    L.gc().LevelCompleteDeath();
    EXPECT_TRUE(L.player().isDeadinReal);
    EXPECT_TRUE(L.player().inControl);
    EXPECT_TRUE(L.ui().CompletePanel->active_self());
    for (Enemy* e : foes) EXPECT_FALSE(e->enabled());
    EXPECT_TRUE(L.player().enabled());
    EXPECT_TRUE(L.gc().enabled());
    EXPECT_TRUE(L.ui().enabled());
}

TEST(GameController, TutorialPanelsStopTimeAndTheirButtonsResumeIt) {
    LevelSim L;
    // Pointers to members let both panels go through the same checks. Each case ends with the time
    // scale back at 1, so the next one starts with time running.
    struct Case {
        void (GameController::*pause)();
        void (GameController::*unpause)();
        qel::Ref<Entity> GameController::*panel;
    };
    const Case cases[] = {
        {&GameController::TestMinePanelPause, &GameController::TestMinePanelUnPause, &GameController::TestMinePanel},
        {&GameController::TestTurretPanelPause, &GameController::TestTurretPanelUnPause,
         &GameController::TestTurretPanel},
    };
    for (const Case& c : cases) {
        GameController& gc = L.gc();
        (gc.*c.pause)();
        EXPECT_EQ(time::scale(), 0.0f);
        EXPECT_TRUE((gc.*c.panel)->active_self());
        L.sim.step(3);
        (gc.*c.unpause)();
        EXPECT_EQ(time::scale(), 1.0f);
        EXPECT_FALSE((gc.*c.panel)->active_self());
    }
}

}  // namespace
}  // namespace qel::test
