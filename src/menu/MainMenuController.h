#pragma once
// The menu scene's controller: restores saved progress at start-up, shows it on
// the menu's widgets, and runs level selection, settings, the gun shop, the
// one-time intro and the level start.
#include <string>

#include "engine/core/assets.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/schema.h"
#include "state/SharedState.h"

namespace qel {
class Animator;
class AudioSource;
class Image;
class Text;
}  // namespace qel

class MainMenuController : public qel::Behaviour, public MainMenuControllerShared {
public:
    // Largest touch zone, in screen fractions (the zone spans c by 1.5 c from
    // the lower-left corner). The HUD's action buttons stand in a column whose
    // left edge is 550 reference pixels from the right; the canvas scales by
    // min(w / 1920, h / 1080), so that edge is never left of 1 - 550 / 1920 =
    // 0.714 of the width. 0.7 keeps the zone clear of them on every screen.
    static constexpr float kJoystickSizeCap = 0.7f;
    static constexpr float kJoystickSizeStep = 0.05f;

    qel::Ref<qel::Entity> MainMenuPanel;
    qel::Ref<qel::Entity> SettingPanel;
    qel::Ref<qel::Entity> LevelPanel;
    qel::Ref<qel::Entity> WeaponPanel;
    qel::Ref<qel::Image> joy;
    // The touch-zone size button's caption, which names the size.
    qel::Ref<qel::Text> JoyStickSizeText;
    qel::Ref<qel::Image> vol;
    qel::Ref<qel::Image> SoundOn;
    qel::Ref<qel::Image> SoundOff;
    qel::Ref<qel::Entity> moneytext;
    qel::Ref<qel::Entity> moneytextforweapon;
    qel::AudioClip select;
    qel::AudioClip select2;
    qel::Ref<qel::Image> L1, L2, L3, L4, L5, L6, L7, L8, L9, L10;
    qel::Ref<qel::Image> a1, a2, a3, a4, a5, a6;
    qel::Ref<qel::Entity> a1R1, a2R2, a3R3, a4R4, a5R5, a6R6;
    int price1 = 0;
    int price2 = 100;
    int price3 = 200;
    int price4 = 350;
    int price5 = 400;
    int price6 = 500;
    qel::Ref<qel::Image> Pistol, Kar, AK, SHotgun, Sniper, Machinegun;
    qel::Ref<qel::Entity> AreYouSurePanel;
    qel::Ref<qel::Entity> NotEnoughMoneyPanel;
    // The confirmation dialog's lines, naming the gun and its price.
    qel::Ref<qel::Text> AreYouSureMessage;
    qel::Ref<qel::Text> AreYouSureDetail;
    qel::Ref<MainMenuAnim> MMA;
    qel::Ref<qel::Animator> CameraAnim;
    qel::Ref<qel::Entity> CutScene;
    qel::Ref<qel::Entity> SkipBtn;
    qel::Ref<qel::Entity> WatchAdsToGetMoneyBtn;
    int MoneyGivenForWatchingAd = 0;

    void start() override;
    void frame_tick() override;

    void Colorise();

    void LevelSelection();
    void LevelSelectionBack();
    void Level1Selection(int LevelNum);
    void SettingBtn();
    void SettingBackBtn();
    void SoundBtn();
    void JoyStickSize();
    void ResetBtn();
    void QuitBtn();
    void StartBtn();
    void SkipBtnFunction();
    void WatchAdToGetMoney();
    void AddMoneyOnWatchingAds();

    // Gun shop.
    void WeaponSelection(int WeaponNum, int WeaponPrice);
    void AreYouSureYES();
    void AreYouSureNO();
    void NotEnoughMoneyOkayBtn();
    void WeaponSelectionBack();
    void Weapon1Selection();

    // The start routine and the intro routine.
    qel::Routine StartBtnCR(float waitTime);
    qel::Routine StartBtnCS(float waitTime);

    // Plays `select` once at the sound setting's volume.
    void Click();

    // Read-only views for tests and tools.
    bool ad_button_armed() const { return AdButtonArmed; }
    int pending_price() const { return WP; }
    int pending_gun() const { return WN; }

    // The touch-zone size button's caption for a size.
    static std::string JoyStickSizeLine(float size);

    static void describe(qel::Schema<MainMenuController>& s);

private:
    MainMenuAnim* Mover();
    static MainMenuAnim* SharedMover();
    static bool Owned(int gun);
    void NamePurchase(int gun, int price);

    qel::AudioSource* audio = nullptr;
    qel::Ref<qel::Entity> BGS;
    bool AdButtonArmed = true;
    bool warnedNoAds = false;
    int WP = 0;
    int WN = 0;
};
