#pragma once
// The level controller: spawns the player figure, answers its death with the
// continue offer or game over, resumes after a continue, ends the level and
// shows the two tutorial panels.
#include "engine/assets.h"
#include "engine/behaviour.h"
#include "engine/ref.h"
#include "engine/schema.h"
#include "state/SharedState.h"

namespace qel {
class Image;
}  // namespace qel

class GameController : public qel::Behaviour, public GameControllerShared {
public:
    qel::TemplateRef PlayerGo;
    qel::Ref<qel::Entity> WatchVideoToContinuePanel;
    qel::Ref<qel::Entity> GameOverPanel;
    qel::Ref<qel::Entity> GameOverPanelBG;
    qel::Ref<qel::Entity> ContinueFiller;
    qel::Ref<qel::Entity> TestMinePanel;
    qel::Ref<qel::Entity> TestTurretPanel;
    bool DeathFlag = false;
    qel::Ref<qel::Entity> GO;

    void start() override;
    void frame_tick() override;

    void SpawnPlayer();
    void Death();
    qel::Routine GetData();
    void GameOver();
    void AfterContinue();
    void LevelCompleteDeath();
    void ContinueBtn();
    void NoThanksBtn();
    void LevelCompleteNoThanksBtn();
    void TestMinePanelPause();
    void TestMinePanelUnPause();
    void TestTurretPanelPause();
    void TestTurretPanelUnPause();

    static void describe(qel::Schema<GameController>& s);
};
