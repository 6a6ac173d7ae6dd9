#pragma once
// Every screen of the shipped scenes and the screen shapes they must fit,
// shared by the layout tests and the screenshots.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/NullPlatform.h"
#include "support/LayoutRules.h"
#include "support/sim.h"

namespace qel::test {

struct LayoutShape {
    int width;
    int height;
    float dpi;  // 0: the platform cannot tell
};

struct LayoutScreen {
    const char* name;
    const char* scene;
    std::function<void(Sim&)> open;
    std::set<std::string> shown;  // the canvas children that are open
    bool hud = false;
    bool camera_flies = false;  // the intro's camera moves over the world: its text comes and goes
    bool unsaved = false;  // the store cannot be written: the menu shows its notice
};

const std::vector<LayoutShape>& layout_shapes();
const std::vector<LayoutScreen>& layout_screens();
const LayoutScreen& layout_screen(const std::string& name);

// The store the screen is shown with.
std::unique_ptr<PrefStore> layout_store(const LayoutScreen& screen);
// The scene loaded at the shape with the banner up, settled, and the screen opened.
void show_screen(Sim& sim, const LayoutScreen& screen, const LayoutShape& shape);
LayoutExpectation expectation_for(const LayoutScreen& screen, const LayoutShape& shape);

// The runtime's frame as a null platform of the given size draws it, kept with
// that platform: the layout rules measure text and pictures through it.
struct SizedFrame {
    NullPlatform platform;
    DrawList frame;
};
// Null (with the test failed) when the platform does not open.
std::unique_ptr<SizedFrame> frame_at(Sim& sim, int width, int height);

}  // namespace qel::test
