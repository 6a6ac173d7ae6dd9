/*
 * Slides the main buttons and the settings, level and weapon panels on and off the screen by
 * tweening one coordinate of each entity. The targets are fixed positions, not offsets, so a move
 * does not depend on where the part stands when it begins. The moves go through MoveX and MoveY,
 * which warn and skip a part that is not set. WeaponSelectionIn and WeaponSelectionOut also send
 * the level panel the opposite way, so one call makes that whole change of screen.
 */
#include "menu/MainMenuAnim.h"

#include "engine/core/log.h"
#include "engine/presentation/Tween.h"

void MainMenuAnim::start() { instance = qel::Ref<MainMenuAnim>(this); }

// With arrive set, the callback holds a Ref and asks it again when the tween ends, so it does not
// rely on a raw this taken up to a second earlier.
void MainMenuAnim::MoveX(const qel::Ref<qel::Entity>& e, float target, float duration, bool arrive) {
    qel::Entity* entity = e.get();
    if (!entity) {
        qel::log::warn("MainMenuAnim: a moving part is not set");
        return;
    }
    if (arrive) {
        qel::Ref<MainMenuAnim> self(this);
        qel::tween::move_x(*entity, target, duration, [self] {
            if (MainMenuAnim* a = self.get()) a->ArriveOn();
        });
    } else {
        qel::tween::move_x(*entity, target, duration);
    }
}

void MainMenuAnim::MoveY(const qel::Ref<qel::Entity>& e, float target, float duration) {
    qel::Entity* entity = e.get();
    if (!entity) {
        qel::log::warn("MainMenuAnim: a moving part is not set");
        return;
    }
    qel::tween::move_y(*entity, target, duration);
}

void MainMenuAnim::Click() {
    // By name: the controller drives this mover, so the mover does not include it.
    if (!qel::call_op(MainMenuControllerShared::instance, "Click"))
        qel::log::warn("MainMenuAnim: no menu controller for the click");
}

// The three buttons share one end position but take 0.5, 0.8 and 1.0 seconds, so play comes to
// rest first, then settings, then quit.
void MainMenuAnim::MenuBtnMoveIn() {
    MoveX(PlayBtn, -724.0f, 0.5f, true);
    MoveX(SettingsBtn, -724.0f, 0.8f, true);
    MoveX(QuitBtn, -724.0f, 1.0f, true);
}

void MainMenuAnim::MenuBtnMoveOut() {
    MoveX(PlayBtn, -2370.0f, 0.5f, true);
    MoveX(SettingsBtn, -2370.0f, 0.8f, true);
    MoveX(QuitBtn, -2370.0f, 1.0f, true);
}

// The panel travels along x while its back button travels along y, from -719 when hidden to -518
// when shown. SettingMoveOut undoes both.
void MainMenuAnim::SettingMoveIn() {
    MoveX(SettingPanel, 0.0f, 0.5f, false);
    MoveY(SettingPanelBackBtn, -518.0f, 0.5f);
}

void MainMenuAnim::SettingMoveOut() {
    MoveX(SettingPanel, -2000.0f, 0.5f, false);
    MoveY(SettingPanelBackBtn, -719.0f, 0.5f);
}

void MainMenuAnim::LevelSelectionIn() {
    MoveX(LevelPanel, 0.0f, 0.5f, false);
    MoveY(LevelPanelBackBtn, -518.0f, 0.5f);
}

void MainMenuAnim::LevelSelectionOut() {
    MoveX(LevelPanel, -2200.0f, 0.5f, false);
    MoveY(LevelPanelBackBtn, -719.0f, 0.5f);
}

void MainMenuAnim::WeaponSelectionIn() {
    MoveX(WeaponPanel, 0.0f, 0.5f, false);
    MoveY(WeaponPlayBtn, -518.0f, 0.5f);
    MoveY(WeaponBackBtn, -518.0f, 0.5f);
    Click();
    LevelSelectionOut();
}

// The weapon panel leaves towards positive x and the level panel hides at negative x, so the two
// pass in from opposite sides.
void MainMenuAnim::WeaponSelectionOut() {
    MoveX(WeaponPanel, 2350.0f, 0.5f, false);
    MoveY(WeaponPlayBtn, -719.0f, 0.5f);
    MoveY(WeaponBackBtn, -719.0f, 0.5f);
    Click();
    LevelSelectionIn();
}

// The same slides for the way into the intro: no Click, because StartBtnCS plays its own, and no
// return of the level panel.
void MainMenuAnim::WeaponSelectionOutForCS() {
    MoveX(WeaponPanel, 2350.0f, 0.5f, false);
    MoveY(WeaponPlayBtn, -719.0f, 0.5f);
    MoveY(WeaponBackBtn, -719.0f, 0.5f);
}

void MainMenuAnim::ArriveOn() {}

void MainMenuAnim::StartOne() {}

void MainMenuAnim::describe(qel::Schema<MainMenuAnim>& s) {
    s.field("PlayBtn", &MainMenuAnim::PlayBtn)
        .field("SettingsBtn", &MainMenuAnim::SettingsBtn)
        .field("QuitBtn", &MainMenuAnim::QuitBtn)
        .field("SettingPanel", &MainMenuAnim::SettingPanel)
        .field("SettingPanelBackBtn", &MainMenuAnim::SettingPanelBackBtn)
        .field("LevelPanel", &MainMenuAnim::LevelPanel)
        .field("LevelPanelBackBtn", &MainMenuAnim::LevelPanelBackBtn)
        .field("WeaponPanel", &MainMenuAnim::WeaponPanel)
        .field("WeaponBackBtn", &MainMenuAnim::WeaponBackBtn)
        .field("WeaponPlayBtn", &MainMenuAnim::WeaponPlayBtn)
        .op("MenuBtnMoveIn", &MainMenuAnim::MenuBtnMoveIn)
        .op("MenuBtnMoveOut", &MainMenuAnim::MenuBtnMoveOut)
        .op("SettingMoveIn", &MainMenuAnim::SettingMoveIn)
        .op("SettingMoveOut", &MainMenuAnim::SettingMoveOut)
        .op("LevelSelectionIn", &MainMenuAnim::LevelSelectionIn)
        .op("LevelSelectionOut", &MainMenuAnim::LevelSelectionOut)
        .op("WeaponSelectionIn", &MainMenuAnim::WeaponSelectionIn)
        .op("WeaponSelectionOut", &MainMenuAnim::WeaponSelectionOut)
        .op("WeaponSelectionOutForCS", &MainMenuAnim::WeaponSelectionOutForCS)
        .op("ArriveOn", &MainMenuAnim::ArriveOn)
        .op("StartOne", &MainMenuAnim::StartOne);
}

QEL_REGISTER_TYPE(MainMenuAnim);
