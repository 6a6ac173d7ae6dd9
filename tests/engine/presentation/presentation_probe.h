#pragma once
// A behaviour whose bindable operations count their calls, for the tests of
// buttons, animation events and the immediate-mode UI.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/schema.h"

namespace qel::test {

class OpCounterProbe : public Behaviour {
public:
    int hits = 0;
    int total = 0;
    std::vector<std::string> said;
    // Frame ticks seen, and the hits count as it stood at the first one.
    int frames = 0;
    int hits_at_first_frame = -1;
    std::function<void()> gui;  // run in the immediate-mode pass

    void Hit() { ++hits; }
    void Add(int n) { total += n; }
    void Say(const std::string& s) { said.push_back(s); }
    void frame_tick() override {
        if (frames++ == 0) hits_at_first_frame = hits;
    }
    void on_gui() override {
        if (gui) gui();
    }

    static void describe(Schema<OpCounterProbe>& s) {
        s.op("Hit", &OpCounterProbe::Hit).op("Add", &OpCounterProbe::Add).op("Say", &OpCounterProbe::Say);
    }
};

}  // namespace qel::test
