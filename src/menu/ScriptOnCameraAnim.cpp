#include "menu/ScriptOnCameraAnim.h"

#include "engine/core/log.h"
#include "menu/MainMenuController.h"

void ScriptOnCameraAnim::StartGame() {
    MainMenuController* controller = MainMenuControllerShared::instance.get();
    if (!controller) {
        qel::log::warn("ScriptOnCameraAnim: MainMenuController.instance is not set");
        return;
    }
    // The routine belongs to the camera's entity, so it ends with the camera.
    start_routine(controller->StartBtnCR(0.5f));
}

void ScriptOnCameraAnim::describe(qel::Schema<ScriptOnCameraAnim>& s) {
    s.op("StartGame", &ScriptOnCameraAnim::StartGame);
}

QEL_REGISTER_TYPE(ScriptOnCameraAnim);
