#pragma once
// A dialog that the menu's controls open and close by binding: Open shows
// its entity, Close hides it. What its buttons do besides is their own
// bindings.
#include "engine/core/behaviour.h"
#include "engine/core/schema.h"

class Dialog : public qel::Behaviour {
public:
    void Open();
    void Close();

    static void describe(qel::Schema<Dialog>& s);
};
