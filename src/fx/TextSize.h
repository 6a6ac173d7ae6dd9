#pragma once
// Sets the UI text's font size from the screen width once, at start-up.
#include "engine/core/behaviour.h"
#include "engine/core/schema.h"

class TextSize : public qel::Behaviour {
public:
    int Size = 0;  // font size per 100 pixels of screen width

    void start() override;

    static void describe(qel::Schema<TextSize>& s);
};
