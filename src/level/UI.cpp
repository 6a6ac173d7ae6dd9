/*
 * Draws the gauges from the shared state of player and gun, and passes button presses on to the
 * gun. The pointer handlers set a flag, and frame_tick calls Shoot on each frame that finds it
 * set. The tick and the reload, mine and turret buttons do nothing unless a player is in control;
 * the pointer, pause and scene buttons have no such condition. Pausing sets the global time scale
 * to 0, so resume, restart and main menu each set it back to 1.
 */
#include "level/UI.h"

#include <algorithm>

#include "engine/services/audio/AudioSource.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/runtime.h"
#include "engine/presentation/Shake.h"
#include "engine/core/time.h"
#include "engine/presentation/Tween.h"
#include "engine/presentation/ui/Image.h"
#include "player/Player.h"
#include "state/PrefKeys.h"
#include "weapons/PlayerShooting.h"

namespace {

void Fill(const qel::Ref<qel::Image>& gauge, float v) {
    if (auto* g = gauge.get()) g->set_fill_amount(v);
}

// Looked up at each use and null when there is no gun, so callers test the result; the warning is
// logged here once for all of them.
PlayerShooting* Gun() {
    PlayerShooting* gun = PlayerShootingShared::instance.get();
    if (!gun) qel::log::warn("UI: no PlayerShooting");
    return gun;
}

}  // namespace

void UI::start() { instance = qel::Ref<UI>(this); }

// Having no player counts as not being in control.
bool UI::PlayerInControl() const {
    Player* p = PlayerShared::instance.get();
    return p && p->inControl;
}

void UI::frame_tick() {
    // The gauges keep their last fill meanwhile. ispressed is left alone, so a button still held
    // fires again once control returns.
    if (!PlayerInControl()) return;
    using S = PlayerShootingShared;
    // curKD is the time left, so the gauge fills up as it falls: KD 2 and curKD 0.5 give 0.75. The
    // shake is requested anew on every frame of the cooldown.
    if (S::curKD > 0.0f) {
        Fill(cooldown, (S::KD - S::curKD) / S::KD);
        qel::shake::shake_once(1.0f, 10.0f, 0.1f, 0.1f);
    } else {
        Fill(cooldown, 1.0f);
    }
    // During a reload the gauge shows elapsed time, otherwise the shots left. A magazine of 30
    // that reads full with only 12 rounds of ammunition shows 12 / 30, or 0.4.
    if (S::curReload > 0.0f)
        Fill(reload, (S::Reload - S::curReload) / S::Reload);
    else  // the gun refills an empty magazine even from no ammunition: show only shots it can fire
        Fill(reload, static_cast<float>(std::min(S::curMagazine, S::curAmmo)) / static_cast<float>(S::Magazine));
    Fill(HP, PlayerShared::HP / PlayerShared::maxHP);
    // Both counts are cast first, since whole-number division would give 0 for anything below
    // full.
    Fill(Ammo, static_cast<float>(S::curAmmo) / static_cast<float>(S::Ammo));
    Fill(Turret, S::turret ? 1.0f : 0.0f);
    Fill(Mine, static_cast<float>(S::curmine) / static_cast<float>(S::mines));
    if (ispressed)
        if (auto* gun = Gun()) gun->Shoot();
}

void UI::OnPointerDown() { ispressed = true; }

// Not tied to control: a release after control is lost must still clear the flag, or firing would
// resume by itself later.
void UI::OnPointerUp() {
    ispressed = false;
    if (auto* gun = Gun()) gun->FireAnimOff();
}

void UI::ReloadBtn() {
    if (!PlayerInControl()) return;
    if (auto* gun = Gun()) gun->Rld();
}

void UI::MineBtn() {
    if (!PlayerInControl()) return;
    if (auto* gun = Gun()) gun->MineFunc();
}

void UI::TurrentBtn() {
    if (!PlayerInControl()) return;
    if (auto* gun = Gun()) gun->Turret();
}

void UI::Click() {
    if (auto* a = audio.get()) a->play_one_shot(clickSound, static_cast<float>(MainMenuControllerShared::volume));
}

void UI::PauseBtn() {
    Click();
    qel::time::set_scale(0.0f);
    if (auto* p = PausePanel.get()) p->set_active(true);
}

void UI::ResumeBtn() {
    Click();
    qel::time::set_scale(1.0f);
    if (auto* p = PausePanel.get()) p->set_active(false);
}

void UI::RestartBtn() {
    Click();
    // A pause leaves the scale at 0, so it is restored before the load to keep the new scene from
    // starting frozen.
    qel::time::set_scale(1.0f);
    qel::load_scene(qel::active_scene_name());
}

void UI::MainMenuBtn() {
    Click();
    qel::time::set_scale(1.0f);
    // Stored before the load, so the value is in place when the menu scene starts.
    qel::prefs().set_int(PrefKeys::MainMenuController, 2);
    qel::load_scene("MainMenu");
}

void UI::LevelCompletePanelMoveIn() {
    // The panel is activated before its parts start to slide. Background and character are tested
    // separately, so either may be unset.
    if (auto* p = CompletePanel.get()) p->set_active(true);
    if (auto* a = audio.get()) a->play_one_shot(VictorySound, static_cast<float>(MainMenuControllerShared::volume));
    if (auto* bg = CompletePanelBG.get()) qel::tween::move_x(*bg, 0.0f, 0.5f);
    if (auto* ch = CompletePanelBGCharacter.get()) qel::tween::move_x(*ch, -414.0f, 0.5f);
}

// These strings are the names that scene data and button bindings use, so renaming one means
// changing that data too.
void UI::describe(qel::Schema<UI>& s) {
    s.field("cooldown", &UI::cooldown)
        .field("reload", &UI::reload)
        .field("HP", &UI::HP)
        .field("Ammo", &UI::Ammo)
        .field("Turret", &UI::Turret)
        .field("Mine", &UI::Mine)
        .field("PausePanel", &UI::PausePanel)
        .field("CompletePanel", &UI::CompletePanel)
        .field("CompletePanelBG", &UI::CompletePanelBG)
        .field("CompletePanelBGCharacter", &UI::CompletePanelBGCharacter)
        .field("audio", &UI::audio)
        .field("clickSound", &UI::clickSound)
        .field("VictorySound", &UI::VictorySound)
        .op("OnPointerDown", &UI::OnPointerDown)
        .op("OnPointerUp", &UI::OnPointerUp)
        .op("ReloadBtn", &UI::ReloadBtn)
        .op("MineBtn", &UI::MineBtn)
        .op("TurrentBtn", &UI::TurrentBtn)
        .op("PauseBtn", &UI::PauseBtn)
        .op("ResumeBtn", &UI::ResumeBtn)
        .op("RestartBtn", &UI::RestartBtn)
        .op("MainMenuBtn", &UI::MainMenuBtn)
        .op("LevelCompletePanelMoveIn", &UI::LevelCompletePanelMoveIn);
}

QEL_REGISTER_TYPE(UI);
