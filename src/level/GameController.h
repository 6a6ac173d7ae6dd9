#pragma once
// Runs one level: spawns the player figure, answers its death with the
// continue offer or game over, brings it back after a continue, ends the
// level at the finish, paces interstitials and shows the tutorial panels.
#include <optional>

#include "engine/core/assets.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/schema.h"
#include "state/ControllerCalls.h"
#include "state/SharedState.h"

namespace qel {
class Entity;
class Image;
}  // namespace qel

class GameController : public qel::Behaviour, public GameControllerShared, public LevelCalls {
public:
    qel::TemplateRef PlayerGo;
    qel::Ref<qel::Entity> WatchVideoToContinuePanel;
    qel::Ref<qel::Entity> GameOverPanel;
    qel::Ref<qel::Entity> GameOverPanelBG;
    qel::Ref<qel::Image> ContinueFiller;
    qel::Ref<qel::Entity> TestMinePanel;
    qel::Ref<qel::Entity> TestTurretPanel;
    bool DeathFlag = false;

    // The figure spawned last; AfterContinue destroys it.
    qel::Ref<qel::Entity> GO;

    void start() override;
    void frame_tick() override;

    void SpawnPlayer();
    // Called by the player figure when it dies; each call starts its own wait.
    void Death() override;
    qel::Routine GetData();
    void GameOver();
    void AfterContinue() override;
    void LevelCompleteDeath();
    void ContinueBtn();
    void NoThanksBtn();
    void LevelCompleteNoThanksBtn();
    void TestMinePanelPause() override;
    void TestMinePanelUnPause();
    void TestTurretPanelPause() override;
    void TestTurretPanelUnPause();

    static void describe(qel::Schema<GameController>& s);

private:
    void RefusalPacing();
    void SetEnemiesEnabled(bool on);

    // GameOver repeats every frame once the gauge is empty; the store is
    // written only when the balance changed since this controller wrote it.
    std::optional<int> moneyWritten;
    bool bannerHidePending = false;
};
