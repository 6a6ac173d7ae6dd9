// The back key goes to the topmost panel in view; a panel with no bindings
// holds it; a parked panel and a hidden one are passed over.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/input.h"
#include "engine/core/runtime.h"
#include "engine/presentation/ui/BackKey.h"
#include "../presentation_probe.h"
#include "support/sim.h"

namespace qel::test {
namespace {

// Each panel says its own name when the key reaches it; "Holder" says nothing.
std::string panel(const std::string& name, float x, bool active, bool says = true) {
    // The bindings are written out as JSON text. An empty list still gives the panel a BackKey,
    // one that takes the key and does nothing.
    const std::string back =
        says ? R"([{"target": "Counter", "component": "OpCounterProbe", "op": "Say", "text": ")" + name + R"("}])"
             : "[]";
    // x decides whether a panel is parked out of view, while active decides whether it is hidden;
    // the cases vary the two separately.
    return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) + R"(, 0], "active": )" +
           (active ? "true" : "false") + R"(, "components": [{"type": "RectTransform", "size": [600, 400]},
              {"type": "BackKey", "on_back": )" + back + "}]}";
}

// The panels become children of one Canvas in the order given, and that order decides which is
// drawn on top. Counter stays outside the Canvas and collects what the panels say.
std::string scene(const std::string& panels) {
    return R"({"name": "Fixture", "entities": [
        {"name": "Counter", "components": [{"type": "OpCounterProbe"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" + panels + "]}]}";
}

// Presses Escape once and returns all that was said. The first step lets the scene settle before
// the key goes down, and the pause, if asked for, is set ahead of the press. The three steps after
// the release would show a second answer to the same press as an extra entry. The list is returned
// by value, since the Sim ends with this function.
std::vector<std::string> press_back(const std::string& panels, bool app_paused = false) {
    Sim sim(1.0f / 60.0f, false);
    sim.load_json(scene(panels));
    sim.step();
    if (app_paused) sim.runtime().set_application_paused(true);
    sim.hold(Key::Escape);
    sim.step();
    sim.release(Key::Escape);
    sim.step(3);
    return sim.get("Counter").get_component<OpCounterProbe>()->said;
}

TEST(BackKey, OnlyTheTopmostPanelInViewAnswers) {
    using Said = std::vector<std::string>;
    struct Case {
        const char* what;
        std::string panels;
        Said said;
    };
    // An empty list means that nobody answered. With Holder on top, Settings must not speak
    // either: the key stops at the topmost panel in view and does not fall through.
    const Case cases[] = {
        {"one panel", panel("Settings", 0, true), {"Settings"}},
        {"the later drawn wins", panel("Settings", 0, true) + "," + panel("Dialog", 0, true), {"Dialog"}},
        {"a hidden one is passed over", panel("Settings", 0, true) + "," + panel("Dialog", 0, false), {"Settings"}},
        {"a parked one is out of view", panel("Settings", 0, true) + "," + panel("Shop", 2400, true), {"Settings"}},
        {"no bindings hold the key", panel("Settings", 0, true) + "," + panel("Holder", 0, true, false), {}},
        {"nothing in view", panel("Shop", -2400, true), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(press_back(c.panels), c.said);
    }
}

TEST(BackKey, AFullScreenAdKeepsTheKey) {
    // The same panel answers in the first case above, so the pause alone accounts for the silence.
    EXPECT_TRUE(press_back(panel("Settings", 0, true), true).empty());
}

}  // namespace
}  // namespace qel::test
