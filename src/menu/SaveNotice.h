#pragma once
// Tells the player, once per run, on the menu's first showing, that progress
// will not be kept because the preference store cannot be written. Sits on the
// menu's canvas; the notice itself (a UI text) steps aside while a button of
// that canvas lies under it, so it never covers one.
#include "engine/core/behaviour.h"
#include "engine/core/entity.h"
#include "engine/core/ref.h"
#include "engine/core/schema.h"

class SaveNotice : public qel::Behaviour {
public:
    inline static bool shown = false;  // this run has shown the notice

    qel::Ref<qel::Entity> Notice;

    void start() override;
    void frame_tick() override;

    static void describe(qel::Schema<SaveNotice>& s);

private:
    bool showing = false;  // this menu is the one that tells
};
