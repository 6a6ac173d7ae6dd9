#pragma once
// The level's heads-up display: six gauges, the cooldown shake, continuous
// fire while the fire button is held, the weapon, pause and scene buttons,
// and the victory panel's slide-in.
#include "engine/core/assets.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/schema.h"
#include "state/SharedState.h"

namespace qel {
class AudioSource;
class Entity;
class Image;
}  // namespace qel

class UI : public qel::Behaviour, public UIShared {
public:
    qel::Ref<qel::Image> cooldown;
    qel::Ref<qel::Image> reload;
    qel::Ref<qel::Image> HP;
    qel::Ref<qel::Image> Ammo;
    qel::Ref<qel::Image> Turret;
    qel::Ref<qel::Image> Mine;
    qel::Ref<qel::Entity> PausePanel;
    qel::Ref<qel::Entity> CompletePanel;
    qel::Ref<qel::Entity> CompletePanelBG;
    qel::Ref<qel::Entity> CompletePanelBGCharacter;
    qel::Ref<qel::AudioSource> audio;
    qel::AudioClip clickSound;
    qel::AudioClip VictorySound;

    bool ispressed = false;

    void start() override;
    void frame_tick() override;

    void OnPointerDown();
    void OnPointerUp();
    void ReloadBtn();
    void MineBtn();
    void TurrentBtn();
    void PauseBtn();
    void ResumeBtn();
    void RestartBtn();
    void MainMenuBtn();
    void LevelCompletePanelMoveIn();

    static void describe(qel::Schema<UI>& s);

private:
    void Click();
    bool PlayerInControl() const;
};
