#pragma once
// On the menu camera: lets the intro animation's event start the chosen level.
#include "engine/behaviour.h"
#include "engine/schema.h"

class ScriptOnCameraAnim : public qel::Behaviour {
public:
    void StartGame();

    static void describe(qel::Schema<ScriptOnCameraAnim>& s);
};
