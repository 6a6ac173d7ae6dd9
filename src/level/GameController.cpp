/*
 * Runs a level's course: it spawns the player, may offer a continue after a death, and leads to
 * the game-over or the victory panel. Death starts a coroutine that raises DeathFlag if an ad is
 * loaded; while that flag stands, the frame tick drains the filler and calls GameOver once it is
 * empty. AfterContinue lowers the flag and puts a fresh player in place. Both refusal buttons
 * share one stored counter that paces the interstitials. The shared instances are fetched at each
 * use, since they may be absent.
 */
#include "level/GameController.h"

#include <string>

#include "enemies/Enemy.h"
#include "engine/services/audio/AudioSource.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/presentation/Tween.h"
#include "engine/presentation/ui/Image.h"
#include "level/UI.h"
#include "player/Player.h"
#include "services/AdsManager.h"
#include "services/ProgressEvents.h"
#include "state/PrefKeys.h"

namespace {

// Shared instances are read without a check in the game's rules; a missing
// one is a fault of the scene data, so it is logged and skipped.
AdsManager* Ads(const char* what) {
    AdsManager* ads = AdsManagerShared::instance.get();
    if (!ads) qel::log::warn(std::string("GameController: no AdsManager for ") + what);
    return ads;
}

Player* CurrentPlayer(const char* what) {
    Player* p = PlayerShared::instance.get();
    if (!p) qel::log::warn(std::string("GameController: no Player for ") + what);
    return p;
}

void SetActive(const qel::Ref<qel::Entity>& entity, bool active) {
    qel::set_active_or_warn(entity, active, "GameController");
}

}  // namespace

void GameController::start() {
    instance = qel::Ref<GameController>(this);
    // The level's ad wrapper may start after this controller; then the
    // banner is hidden in the first frame tick, once every start-up has run.
    if (auto* ads = AdsManagerShared::instance.get())
        ads->BannerHide();
    else
        bannerHidePending = true;
    SpawnPlayer();
    // The music is switched by the setting; a level without it just has no music.
    for (qel::Entity* e : qel::scene().all_entities()) {
        // Only the first entity of this name is switched, as the search ends there.
        if (e->name() == "BGSound") {
            e->set_active(MainMenuControllerShared::volume != 0);
            break;
        }
    }
}

void GameController::frame_tick() {
    if (bannerHidePending) {
        // Cleared before the attempt, so a level without an ad manager warns once and not in every
        // frame.
        bannerHidePending = false;
        if (auto* ads = Ads("BannerHide")) ads->BannerHide();
    }
    if (!DeathFlag) return;
    qel::Image* filler = ContinueFiller.get();
    if (!filler) return;
    // A full filler loses 0.1 per second, so the offer lasts ten seconds.
    filler->set_fill_amount(filler->fill_amount() - 0.1f * qel::time::delta());
    if (filler->fill_amount() <= 0.0f) GameOver();
}

void GameController::SpawnPlayer() {
    qel::Vec3 p = entity().position();
    // GO remembers the spawned entity so that AfterContinue can remove it; the controller's own
    // position and rotation are the spawn point.
    GO = qel::Ref<qel::Entity>(qel::spawn(PlayerGo, p, entity().rotation()));
}

void GameController::Death() { start_routine(GetData()); }

qel::Routine GameController::GetData() {
    co_await qel::wait_seconds(0.5f);
    AdsManager* ads = Ads("the continue offer");
    // Read after the half-second wait, so an ad that finishes loading in that time still counts.
    if (ads && ads->AdLoaded) {
        DeathFlag = true;
        SetActive(WatchVideoToContinuePanel, true);
    } else {
        // With no ad to offer, the death is treated as a refusal: game over follows at once and
        // the refusal counter moves on.
        NoThanksBtn();
    }
}

void GameController::GameOver() {
    const int money = MainMenuControllerShared::MONEY;
    // DeathFlag stays set after the filler runs out, so the frame tick calls this method again
    // every frame. Remembering the last amount written keeps that from writing the store each
    // time; the first call finds moneyWritten empty and writes.
    if (!moneyWritten || *moneyWritten != money) {
        qel::prefs().set_int(PrefKeys::money, money);
        moneyWritten = money;
    }
    SetActive(WatchVideoToContinuePanel, false);
    SetActive(GameOverPanel, true);
    if (auto* bg = GameOverPanelBG.get()) qel::tween::move_y(*bg, 0.0f, 0.5f);
}

void GameController::AfterContinue() {
    qel::audio::set_paused(false);
    // Stops the countdown; otherwise the frame tick would go on to GameOver after the player has
    // continued.
    DeathFlag = false;
    if (Player* p = CurrentPlayer("AfterContinue")) {
        p->isDeadinReal = false;
        p->inControl = true;
    }
    // Must come before SpawnPlayer, which overwrites GO and with it the only reference kept here
    // to the old player.
    if (auto* old = GO.get()) qel::destroy(*old);
    SpawnPlayer();
    SetEnemiesEnabled(true);
    SetActive(WatchVideoToContinuePanel, false);
    // Refilled so that the next death's offer starts with its full ten seconds again.
    if (auto* filler = ContinueFiller.get()) filler->set_fill_amount(1.0f);
}

void GameController::LevelCompleteDeath() {
    // A victory sets the same flag on the player that AfterContinue clears after a death.
    if (Player* p = CurrentPlayer("LevelCompleteDeath")) p->isDeadinReal = true;
    if (UI* ui = UIShared::instance.get())
        ui->LevelCompletePanelMoveIn();
    else
        qel::log::warn("GameController: no UI for the victory panel");
    SetEnemiesEnabled(false);
}

void GameController::ContinueBtn() {
    if (auto* ads = Ads("ContinueBtn")) ads->ShowRewardedVideo("Continue_Panel");
    // Sent for every press, even when there is no ad manager to show the video.
    ProgressEvents::SendPressContinueButton();
}

void GameController::NoThanksBtn() {
    GameOver();
    RefusalPacing();
}

// The game is already won, so no panel changes here, but the refusal counts towards the same total
// as one after a death.
void GameController::LevelCompleteNoThanksBtn() { RefusalPacing(); }

void GameController::RefusalPacing() {
    qel::PrefStore& store = qel::prefs();
    const int n = store.get_int(PrefKeys::NoThanksCount);
    // From a stored 0, the first two refusals raise the count to 1 and 2; the third shows an
    // interstitial and starts over. The count also returns to 0 when no ad manager was there to
    // show one. Being a stored preference, it carries over between levels.
    if (n < 2) {
        store.set_int(PrefKeys::NoThanksCount, n + 1);
    } else {
        if (auto* ads = Ads("ShowInterstitial")) ads->ShowInterstitial();
        store.set_int(PrefKeys::NoThanksCount, 0);
    }
}

void GameController::SetEnemiesEnabled(bool on) {
    for (qel::Entity* e : qel::find_all_with_tag("Enemy"))
        if (auto* enemy = e->get_component<Enemy>()) enemy->set_enabled(on);
}

void GameController::TestMinePanelPause() {
    // Game time stands still until the matching unpause call sets the scale back to 1, so each
    // pause needs its counterpart. The turret panel's pair sets the same global scale.
    qel::time::set_scale(0.0f);
    SetActive(TestMinePanel, true);
}

void GameController::TestMinePanelUnPause() {
    qel::time::set_scale(1.0f);
    SetActive(TestMinePanel, false);
}

void GameController::TestTurretPanelPause() {
    qel::time::set_scale(0.0f);
    SetActive(TestTurretPanel, true);
}

void GameController::TestTurretPanelUnPause() {
    qel::time::set_scale(1.0f);
    SetActive(TestTurretPanel, false);
}

void GameController::describe(qel::Schema<GameController>& s) {
    s.field("PlayerGo", &GameController::PlayerGo)
        .field("WatchVideoToContinuePanel", &GameController::WatchVideoToContinuePanel)
        .field("GameOverPanel", &GameController::GameOverPanel)
        .field("GameOverPanelBG", &GameController::GameOverPanelBG)
        .field("ContinueFiller", &GameController::ContinueFiller)
        .field("TestMinePanel", &GameController::TestMinePanel)
        .field("TestTurretPanel", &GameController::TestTurretPanel)
        .field("DeathFlag", &GameController::DeathFlag)
        .op("SpawnPlayer", &GameController::SpawnPlayer)
        .op("Death", &GameController::Death)
        .op("GameOver", &GameController::GameOver)
        .op("AfterContinue", &GameController::AfterContinue)
        .op("LevelCompleteDeath", &GameController::LevelCompleteDeath)
        .op("ContinueBtn", &GameController::ContinueBtn)
        .op("NoThanksBtn", &GameController::NoThanksBtn)
        .op("LevelCompleteNoThanksBtn", &GameController::LevelCompleteNoThanksBtn)
        .op("TestMinePanelPause", &GameController::TestMinePanelPause)
        .op("TestMinePanelUnPause", &GameController::TestMinePanelUnPause)
        .op("TestTurretPanelPause", &GameController::TestTurretPanelPause)
        .op("TestTurretPanelUnPause", &GameController::TestTurretPanelUnPause);
}

QEL_REGISTER_TYPE(GameController);
