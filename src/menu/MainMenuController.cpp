/*
 * Runs the menu from shared values such as MONEY, LEVELS, Level, volume and GUN. At start it loads
 * them from the preference store, draws them with Colorise and opens the screen that a stored code
 * asks for. Button handlers then follow one pattern: change a value, call Colorise to redraw, play
 * the click, and let MainMenuAnim slide the panels. A purchase takes two steps, with
 * WeaponSelection remembering the gun and price that AreYouSureYES later pays for. Starting a
 * level ends in StartBtnCR, reached directly or by way of the intro.
 */
#include "menu/MainMenuController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/services/audio/AudioSource.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/presentation/render/Animator.h"
#include "engine/core/runtime.h"
#include "engine/presentation/ui/Image.h"
#include "engine/presentation/ui/Text.h"
#include "menu/MainMenuAnim.h"
#include "services/AdsManager.h"
#include "services/ProgressEvents.h"
#include "state/PrefKeys.h"
#include "state/SavedProgress.h"

namespace {

constexpr qel::Colour kLockedLevel{0.0f, 0.3f, 0.3f, 1.0f};
constexpr qel::Colour kGun1Short{0.5f, 0.4f, 0.1f, 1.0f};

void SetImageEnabled(const qel::Ref<qel::Image>& image, bool enabled) {
    if (qel::Image* i = image.get())
        i->set_image_enabled(enabled);
    else
        qel::log::warn("MainMenuController: an image is not set");
}

void SetActive(const qel::Ref<qel::Entity>& entity, bool active) {
    qel::set_active_or_warn(entity, active, "MainMenuController");
}

// Children are found by position, so their order under a gun button matters: Colorise uses 0 for
// the price element and 2 and 3 for the marks of the chosen gun.
void SetChildActive(const qel::Ref<qel::Image>& button, std::size_t index, bool active) {
    qel::Image* image = button.get();
    if (!image) {
        qel::log::warn("MainMenuController: a gun button is not set");
        return;
    }
    if (qel::Entity* child = image->entity().child(index))
        child->set_active(active);
    else
        qel::log::warn("MainMenuController: gun button '" + image->entity().name() + "' lacks child " +
                       std::to_string(index));
}

// A missing holder or text is passed over without a warning; frame_tick calls this every frame, so
// a warning here would flood the log.
void SetMoneyText(const qel::Ref<qel::Entity>& holder, const std::string& text) {
    if (qel::Entity* e = holder.get())
        if (qel::Text* t = e->get_component<qel::Text>()) t->text = text;
}

}  // namespace

// Ownership is stored under the bare gun number, so gun 2 is owned when key "2" holds exactly
// "true". AreYouSureYES writes the same key, and the two must stay in step.
bool MainMenuController::Owned(int gun) {
    return qel::prefs().get_string(std::to_string(gun)) == "true";
}

MainMenuAnim* MainMenuController::Mover() {
    MainMenuAnim* m = MMA.get();
    if (!m) qel::log::warn("MainMenuController: no panel mover (MMA)");
    return m;
}

// Takes the mover from the shared instance, which MainMenuAnim::start sets, where Mover takes it
// from this scene's MMA field. Either may be null, so callers test the result.
MainMenuAnim* MainMenuController::SharedMover() {
    MainMenuAnim* m = MainMenuAnimShared::instance.get();
    if (!m) qel::log::warn("MainMenuController: MainMenuAnim.instance is not set");
    return m;
}

// The sound setting doubles as the loudness: at 0 the clip is still played, but silently.
void MainMenuController::Click() {
    if (audio)
        audio->play_one_shot(select, static_cast<float>(volume));
    else
        qel::log::warn("MainMenuController: no audio source for the click");
}

// The order matters. The instance and audio source come first because opening the weapon screen
// makes the mover call Click back through that instance. Money, levels and volume must be loaded
// before Colorise draws them.
void MainMenuController::start() {
    instance = qel::Ref<MainMenuController>(this);
    ProgressEvents::Initialize();
    audio = entity().get_component<qel::AudioSource>();
    BGS = qel::Ref<qel::Entity>(qel::find("BGSound"));
    if (!BGS) qel::log::warn("MainMenuController: no entity named BGSound");

    qel::PrefStore& store = qel::prefs();
    const int code = store.get_int(PrefKeys::MainMenuController);
    SavedProgress::load_money_and_levels(store);
    volume = store.has_key(PrefKeys::sound) ? store.get_int(PrefKeys::sound) : 1;
    // The store is read only while joystickRestored is false; afterwards the size in memory
    // stands. A stored 0.9 is brought down to the cap of 0.7.
    if (!joystickRestored) {
        const float stored = store.has_key(PrefKeys::joystick) ? store.get_float(PrefKeys::joystick) : 0.5f;
        // A size that is not positive (or not a number) would leave no zone: take the default.
        joystickSize = stored > 0.0f ? std::min(stored, kJoystickSizeCap) : 0.5f;
        joystickRestored = true;
    }

    Colorise();

    // Codes 0 and 1 bring in the main buttons, 2 opens the level screen and 3 the gun shop. Any
    // other code moves nothing.
    switch (code) {
        case 0:
        case 1:
            if (MainMenuAnim* m = Mover()) m->MenuBtnMoveIn();
            break;
        case 2:
            LevelSelection();
            break;
        case 3:
            if (MainMenuAnim* m = Mover()) m->WeaponSelectionIn();
            break;
        default:
            break;
    }
}

// The money lines are rewritten every frame, so code that changes MONEY has no need to refresh
// them.
void MainMenuController::frame_tick() {
    const std::string money = "$" + std::to_string(MONEY);
    SetMoneyText(moneytext, money);
    SetMoneyText(moneytextforweapon, money);

    AdsManager* ads = AdsManagerShared::instance.get();
    if (!ads && !warnedNoAds) {
        // Once per scene: the tick runs every frame.
        qel::log::warn("MainMenuController: AdsManager.instance is not set");
        warnedNoAds = true;
    }
    // Arming allows one showing of the ad button. Once shown it is disarmed, so hiding it in
    // WatchAdToGetMoney lasts until AddMoneyOnWatchingAds arms it again and an ad is loaded.
    if (ads && ads->AdLoaded && AdButtonArmed) {
        SetActive(WatchAdsToGetMoneyBtn, true);
        AdButtonArmed = false;
    }
}

// Redraws the widgets from the shared values and changes none of those values, so it can be called
// after any change. The locked tint, the level gates and the price elements are only ever applied
// or hidden here; their other look is the one the scene gives them.
void MainMenuController::Colorise() {
    // 1. Sound icons and the background music.
    const bool on = volume != 0;
    SetImageEnabled(SoundOn, on);
    SetImageEnabled(SoundOff, !on);
    if (qel::Entity* bgs = BGS.get()) bgs->set_active(on);

    // 2. Touch-zone preview, and the size on its button.
    if (qel::Image* j = joy.get())
        j->entity().set_local_scale({2.0f * joystickSize, 2.0f * joystickSize, 0.0f});
    if (qel::Text* t = JoyStickSizeText.get()) t->text = JoyStickSizeLine(joystickSize);

    // 3.
    qel::log::debug(std::to_string(LEVELS) + " " + std::to_string(Level));

    // 4. Locked level buttons.
    const qel::Ref<qel::Image>* levels[10] = {&L1, &L2, &L3, &L4, &L5, &L6, &L7, &L8, &L9, &L10};
    // With LEVELS at 3, buttons 1 to 3 keep their colour and lose the padlock, while 4 to 10 are
    // tinted and locked.
    for (int n = 1; n <= 10; ++n) {
        qel::Image* i = levels[n - 1]->get();
        if (!i) continue;
        if (LEVELS < n) i->colour = kLockedLevel;
        // A padlock on the button, where the scene gives it one.
        if (qel::Entity* lock = i->entity().find_child("Lock")) lock->set_active(LEVELS < n);
    }

    // 5. Level gates of the gun buttons; no gate opens at 3.
    if (LEVELS >= 2) SetActive(a2R2, false);
    if (LEVELS >= 4) SetActive(a3R3, false);
    if (LEVELS >= 5) SetActive(a4R4, false);
    if (LEVELS >= 6) SetActive(a5R5, false);
    if (LEVELS >= 7) SetActive(a6R6, false);

    // 6. Owned guns lose their price element.
    const qel::Ref<qel::Image>* guns[6] = {&a1, &a2, &a3, &a4, &a5, &a6};
    // Counting starts at 2, so the first child of gun 1's button is left as the scene has it.
    for (int k = 2; k <= 6; ++k)
        if (Owned(k)) SetChildActive(*guns[k - 1], 0, false);

    // 7. The chosen gun's picture and marks.
    const int g = PlayerShootingShared::GUN;
    // A GUN outside 1 to 6 leaves pictures and marks alone. Otherwise all six are set, which also
    // clears the gun chosen before.
    if (g >= 1 && g <= 6) {
        const qel::Ref<qel::Image>* pictures[6] = {&Pistol, &Kar, &AK, &SHotgun, &Sniper, &Machinegun};
        for (int k = 1; k <= 6; ++k) {
            SetImageEnabled(*pictures[k - 1], k == g);
            SetChildActive(*guns[k - 1], 2, k == g);
            SetChildActive(*guns[k - 1], 3, k == g);
        }
    }
}

void MainMenuController::LevelSelection() {
    if (MainMenuAnim* m = Mover()) {
        m->MenuBtnMoveOut();
        m->LevelSelectionIn();
    }
    // Climbs through the open levels and so ends on the highest one, at most 10: with LEVELS at 4,
    // Level passes 1, 2 and 3 and stays at 4. With LEVELS below 1 it keeps its value. The level 10
    // event goes out on each opening once that level is open.
    for (int k = 1; k <= 10; ++k) {
        if (LEVELS >= k) {
            Level = k;
            Colorise();
            if (k == 10) ProgressEvents::SendLevel10ButtonPress();
        }
    }
    Click();
}

// Serves whichever level number it is given, not just the first. A locked level is ignored without
// a sound. WeaponSelectionIn also slides the level panel out, so that move is not asked for here.
void MainMenuController::Level1Selection(int LevelNum) {
    if (LEVELS < LevelNum) return;
    Level = LevelNum;
    Colorise();
    Click();
    if (MainMenuAnim* m = Mover()) m->WeaponSelectionIn();
}

void MainMenuController::LevelSelectionBack() {
    if (MainMenuAnim* m = Mover()) {
        m->MenuBtnMoveIn();
        m->LevelSelectionOut();
    }
    Click();
}

void MainMenuController::SettingBtn() {
    if (MainMenuAnim* m = SharedMover()) {
        m->MenuBtnMoveOut();
        m->SettingMoveIn();
    }
    Click();
}

void MainMenuController::SettingBackBtn() {
    if (MainMenuAnim* m = Mover()) {
        m->MenuBtnMoveIn();
        m->SettingMoveOut();
    }
    Click();
}

// Any volume of 1 or more turns to 0, and 0 turns to 1. The click comes after the change, so it is
// heard when sound goes on and silent when it goes off.
void MainMenuController::SoundBtn() {
    if (volume >= 1)
        volume = 0;
    else if (volume == 0)
        volume = 1;
    Colorise();
    Click();
    qel::prefs().set_int(PrefKeys::sound, volume);
}

// The size only grows here, by 0.05 a press: from 0.5, four presses reach 0.7, and further ones
// leave it there.
void MainMenuController::JoyStickSize() {
    joystickSize = std::min(joystickSize + kJoystickSizeStep, kJoystickSizeCap);
    Colorise();
    Click();
    qel::prefs().set_float(PrefKeys::joystick, joystickSize);
}

std::string MainMenuController::JoyStickSizeLine(float size) {
    // At the cap a press changes nothing more, so the button says so.
    if (size >= kJoystickSizeCap - 1e-4f) return "TOUCH ZONE MAX";
    // Rounding instead of cutting off keeps a size held as slightly less than 0.55 from reading 54
    // %.
    return "TOUCH ZONE " + std::to_string(std::lround(size * 100.0f)) + " %";
}

// Emptying the store does not touch values already in memory, so Level and GUN are put back to 1
// as well.
void MainMenuController::ResetBtn() {
    qel::prefs().delete_all();
    qel::load_scene(0);
    Level = 1;
    PlayerShootingShared::GUN = 1;
    Click();
}

void MainMenuController::QuitBtn() {
    qel::quit_application();
    Click();
}

// FirstTime is 1 once the intro has been started, so later presses go straight to the level after
// half a second.
void MainMenuController::StartBtn() {
    if (qel::prefs().get_int(PrefKeys::FirstTime) == 1)
        start_routine(StartBtnCR(0.5f));
    else
        start_routine(StartBtnCS(1.0f));
}

// Shared by the play button, the skip button and the intro animation's event. Level serves
// directly as the scene index, so level 3 loads scene 3, and it is read after the wait, not
// before.
qel::Routine MainMenuController::StartBtnCR(float waitTime) {
    if (MainMenuAnim* m = SharedMover()) m->MenuBtnMoveOut();
    Click();
    co_await qel::wait_seconds(waitTime);
    qel::load_scene(Level);
}

// The one-second wait outlasts the half-second slide of the weapon panel. FirstTime is saved
// before the intro appears, so an intro that is skipped or broken off still counts as shown. No
// level is loaded here; the skip button or the animation's event does that through StartBtnCR.
qel::Routine MainMenuController::StartBtnCS(float waitTime) {
    if (MainMenuAnim* m = SharedMover()) m->WeaponSelectionOutForCS();
    Click();
    co_await qel::wait_seconds(waitTime);
    qel::prefs().set_int(PrefKeys::FirstTime, 1);
    if (qel::Animator* a = CameraAnim.get())
        a->set_bool("Cutscene", true);
    else
        qel::log::warn("MainMenuController: no camera animator");
    SetActive(CutScene, true);
    SetActive(SkipBtn, true);
}

void MainMenuController::SkipBtnFunction() { start_routine(StartBtnCR(0.5f)); }

// Only hides the button and asks for the video. The money is added in AddMoneyOnWatchingAds.
void MainMenuController::WatchAdToGetMoney() {
    SetActive(WatchAdsToGetMoneyBtn, false);
    if (AdsManager* ads = AdsManagerShared::instance.get())
        ads->ShowRewardedVideo("WatchAdToGetMoney");
    else
        qel::log::warn("MainMenuController: AdsManager.instance is not set");
    ProgressEvents::SendPressMoneyButton();
}

void MainMenuController::AddMoneyOnWatchingAds() {
    MONEY = SavedProgress::add_money(MONEY, MoneyGivenForWatchingAd);
    qel::prefs().set_int(PrefKeys::money, MONEY);
    AdButtonArmed = true;
}

// Has three outcomes. With MONEY at 150, an unowned gun at 100 opens the confirmation, one at 200
// opens the not-enough panel, and a gun that is owned or costs 0 is equipped at once. The price
// tested is the argument, not price1 to price6. WP and WN are set in every case, ready for
// AreYouSureYES.
void MainMenuController::WeaponSelection(int WeaponNum, int WeaponPrice) {
    qel::log::debug(std::to_string(volume));
    WP = WeaponPrice;
    WN = WeaponNum;
    const bool owned = Owned(WeaponNum);
    if (WeaponPrice != 0 && MONEY >= WeaponPrice && !owned) {
        NamePurchase(WeaponNum, WeaponPrice);
        SetActive(AreYouSurePanel, true);
        return;
    }
    if (WeaponPrice != 0 && !owned) {
        SetActive(NotEnoughMoneyPanel, true);
        return;
    }
    PlayerShootingShared::GUN = WeaponNum;
    Colorise();
    Click();
}

// Runs before each opening of the dialog, so it also replaces a "Not saved" left by an earlier
// failed purchase. Without a label on the card the name stays, for example, "gun 3".
void MainMenuController::NamePurchase(int gun, int price) {
    // The card's own label names the gun, so the dialog says what the card says.
    std::string name = "gun " + std::to_string(gun);
    const qel::Ref<qel::Image>* guns[6] = {&a1, &a2, &a3, &a4, &a5, &a6};
    if (gun >= 1 && gun <= 6)
        if (qel::Image* card = guns[gun - 1]->get())
            if (qel::Entity* label = card->entity().find_child("Name"))
                if (qel::Text* t = label->get_component<qel::Text>()) name = t->text;
    if (qel::Text* m = AreYouSureMessage.get()) m->text = "Buy " + name + "?";
    if (qel::Text* d = AreYouSureDetail.get())
        d->text = "Price $" + std::to_string(price) + ", you have $" + std::to_string(MONEY);
}

void MainMenuController::AreYouSureYES() {
    qel::PrefStore& store = qel::prefs();
    const std::string key = std::to_string(WN);
    // The price is widened before the minus sign, so negating it cannot overflow an int.
    const int paid = SavedProgress::add_money(MONEY, -static_cast<long long>(WP));
    // Price and gun land together: a kill or a full disk never takes one without the other.
    if (!store.commit(qel::PrefBatch().set_int(PrefKeys::money, paid).set_string(key, "true"))) {
        qel::log::warn("MainMenuController: the purchase of gun " + key + " was not saved; nothing is paid");
        // The dialog stays open and says why: YES tries again, NO leaves.
        if (qel::Text* m = AreYouSureMessage.get()) m->text = "Not saved";
        if (qel::Text* d = AreYouSureDetail.get()) d->text = "Nothing was paid. Try again?";
        return;
    }
    // MONEY and GUN change only after the commit succeeds. With MONEY at 150 and gun 2 at 100, the
    // store gets 50 and "true" under "2", then MONEY becomes 50 and GUN 2.
    MONEY = paid;
    qel::log::debug(store.get_string(key) + " " + key);
    PlayerShootingShared::GUN = WN;
    Colorise();
    SetActive(AreYouSurePanel, false);
}

void MainMenuController::AreYouSureNO() { SetActive(AreYouSurePanel, false); }

void MainMenuController::NotEnoughMoneyOkayBtn() { SetActive(NotEnoughMoneyPanel, false); }

// Swaps the panels at once through their active flags, without the mover's slides.
void MainMenuController::WeaponSelectionBack() {
    SetActive(LevelPanel, true);
    SetActive(WeaponPanel, false);
}

void MainMenuController::Weapon1Selection() {
    if (MONEY < price1)
        if (qel::Image* i = a1.get()) i->colour = kGun1Short;
}

// These names are what callers by name depend on: MainMenuAnim reaches "Click" through its string,
// so renaming that entry would silence the mover's clicks. WeaponSelection is not listed;
// WeaponPrice calls it directly.
void MainMenuController::describe(qel::Schema<MainMenuController>& s) {
    using C = MainMenuController;
    s.field("MainMenuPanel", &C::MainMenuPanel)
        .field("SettingPanel", &C::SettingPanel)
        .field("LevelPanel", &C::LevelPanel)
        .field("WeaponPanel", &C::WeaponPanel)
        .field("joy", &C::joy)
        .field("JoyStickSizeText", &C::JoyStickSizeText)
        .field("vol", &C::vol)
        .field("SoundOn", &C::SoundOn)
        .field("SoundOff", &C::SoundOff)
        .field("moneytext", &C::moneytext)
        .field("moneytextforweapon", &C::moneytextforweapon)
        .field("select", &C::select)
        .field("select2", &C::select2)
        .field("L1", &C::L1)
        .field("L2", &C::L2)
        .field("L3", &C::L3)
        .field("L4", &C::L4)
        .field("L5", &C::L5)
        .field("L6", &C::L6)
        .field("L7", &C::L7)
        .field("L8", &C::L8)
        .field("L9", &C::L9)
        .field("L10", &C::L10)
        .field("a1", &C::a1)
        .field("a2", &C::a2)
        .field("a3", &C::a3)
        .field("a4", &C::a4)
        .field("a5", &C::a5)
        .field("a6", &C::a6)
        .field("a1R1", &C::a1R1)
        .field("a2R2", &C::a2R2)
        .field("a3R3", &C::a3R3)
        .field("a4R4", &C::a4R4)
        .field("a5R5", &C::a5R5)
        .field("a6R6", &C::a6R6)
        .field("price1", &C::price1)
        .field("price2", &C::price2)
        .field("price3", &C::price3)
        .field("price4", &C::price4)
        .field("price5", &C::price5)
        .field("price6", &C::price6)
        .field("Pistol", &C::Pistol)
        .field("Kar", &C::Kar)
        .field("AK", &C::AK)
        .field("SHotgun", &C::SHotgun)
        .field("Sniper", &C::Sniper)
        .field("Machinegun", &C::Machinegun)
        .field("AreYouSurePanel", &C::AreYouSurePanel)
        .field("NotEnoughMoneyPanel", &C::NotEnoughMoneyPanel)
        .field("AreYouSureMessage", &C::AreYouSureMessage)
        .field("AreYouSureDetail", &C::AreYouSureDetail)
        .field("MMA", &C::MMA)
        .field("CameraAnim", &C::CameraAnim)
        .field("CutScene", &C::CutScene)
        .field("SkipBtn", &C::SkipBtn)
        .field("WatchAdsToGetMoneyBtn", &C::WatchAdsToGetMoneyBtn)
        .field("MoneyGivenForWatchingAd", &C::MoneyGivenForWatchingAd)
        .op("LevelSelection", &C::LevelSelection)
        .op("LevelSelectionBack", &C::LevelSelectionBack)
        .op("Level1Selection", &C::Level1Selection)
        .op("SettingBtn", &C::SettingBtn)
        .op("SettingBackBtn", &C::SettingBackBtn)
        .op("SoundBtn", &C::SoundBtn)
        .op("JoyStickSize", &C::JoyStickSize)
        .op("ResetBtn", &C::ResetBtn)
        .op("QuitBtn", &C::QuitBtn)
        .op("StartBtn", &C::StartBtn)
        .op("SkipBtnFunction", &C::SkipBtnFunction)
        .op("WatchAdToGetMoney", &C::WatchAdToGetMoney)
        .op("AddMoneyOnWatchingAds", &C::AddMoneyOnWatchingAds)
        .op("Colorise", &C::Colorise)
        .op("Click", &C::Click)
        .op("AreYouSureYES", &C::AreYouSureYES)
        .op("AreYouSureNO", &C::AreYouSureNO)
        .op("NotEnoughMoneyOkayBtn", &C::NotEnoughMoneyOkayBtn)
        .op("WeaponSelectionBack", &C::WeaponSelectionBack)
        .op("Weapon1Selection", &C::Weapon1Selection);
}

QEL_REGISTER_TYPE(MainMenuController);
