#pragma once
// Tells the player, once per run, on the menu's first showing, that progress
// will not be kept because the preference store could not be opened.
#include "engine/core/behaviour.h"
#include "engine/core/schema.h"

class SaveNotice : public qel::Behaviour {
public:
    inline static bool shown = false;  // this run has shown the notice

    void start() override;

    static void describe(qel::Schema<SaveNotice>& s);
};
