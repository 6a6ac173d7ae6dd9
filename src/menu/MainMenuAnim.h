#pragma once
// Slides the menu's buttons and panels between screens. One operation per move;
// the controller decides which screen comes next.
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/schema.h"
#include "state/SharedState.h"

class MainMenuAnim : public qel::Behaviour, public MainMenuAnimShared {
public:
    qel::Ref<qel::Entity> PlayBtn;
    qel::Ref<qel::Entity> SettingsBtn;
    qel::Ref<qel::Entity> QuitBtn;
    qel::Ref<qel::Entity> SettingPanel;
    qel::Ref<qel::Entity> SettingPanelBackBtn;
    qel::Ref<qel::Entity> LevelPanel;
    qel::Ref<qel::Entity> LevelPanelBackBtn;
    qel::Ref<qel::Entity> WeaponPanel;
    qel::Ref<qel::Entity> WeaponBackBtn;
    qel::Ref<qel::Entity> WeaponPlayBtn;

    void start() override;

    void MenuBtnMoveIn();
    void MenuBtnMoveOut();
    void SettingMoveIn();
    void SettingMoveOut();
    void LevelSelectionIn();
    void LevelSelectionOut();
    void WeaponSelectionIn();
    void WeaponSelectionOut();
    void WeaponSelectionOutForCS();
    // Completion callback of the main-button moves; intentionally empty.
    void ArriveOn();
    void StartOne();

    static void describe(qel::Schema<MainMenuAnim>& s);

private:
    void MoveX(const qel::Ref<qel::Entity>& e, float target, float duration, bool arrive);
    void MoveY(const qel::Ref<qel::Entity>& e, float target, float duration);
    void Click();
};
