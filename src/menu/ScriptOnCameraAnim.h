#pragma once
// On the menu camera: lets the intro animation's event start the chosen level.
#include "engine/core/behaviour.h"
#include "engine/core/schema.h"

class ScriptOnCameraAnim : public qel::Behaviour {
public:
    void StartGame();

    static void describe(qel::Schema<ScriptOnCameraAnim>& s);
};
