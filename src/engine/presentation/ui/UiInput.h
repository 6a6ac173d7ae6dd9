#pragma once
// Routes touches to UI controls once a frame, before the behaviours' frame
// ticks: a touch that begins on a button presses it (pointer down), its end
// releases it (pointer up) and, when it ends on the same button, clicks it.
// The topmost element under the touch wins: higher canvas sorting order
// first, then the element drawn last (later in tree order). An image with
// blocks_touches stops the touch there. The game's touch list is left as it
// is. A press of the back key goes to the topmost BackKey in view. Also holds
// the immediate-mode UI's per-frame state.
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/runtime.h"
#include "engine/presentation/ui/ImmediateGui.h"

namespace qel {

class Button;
class Component;
class Entity;

// Active UI elements (entities with a rect transform under a canvas) in the
// order they are drawn: by canvas sorting order, then tree order. Touches
// test them in reverse.
std::vector<Entity*> ui_draw_order();

class UiInput : public FrameSystem {
public:
    // The instance of the current runtime, created and added on first use.
    static UiInput& install();

    void before_ticks() override;
    // Notes every live touch, also during an application pause, so a touch
    // that began unseen (under a full-screen ad) never counts as a press.
    void advance(float, float) override;
    bool runs_while_paused() const override { return true; }
    void on_scene_unloaded() override;

    // The control a touch at this point (pixels, lower-left) would reach:
    // null when nothing is there or a blocking image is on top.
    Button* button_at(Vec2 screen_point) const;
    // Where a live touch began, in pixels from the lower-left.
    std::optional<Vec2> touch_start(int id) const;

    // Immediate-mode UI state of this frame.
    struct GuiState {
        std::vector<gui::Widget> commands;
        Colour tint;
        Colour background_tint;
        Colour content_tint;
    };
    GuiState& gui_state() { return gui_; }

private:
    void release(int id, const std::optional<Vec2>& end_point);

    std::map<int, Ref<Button>> pressed_;
    std::map<int, Vec2> starts_;
    std::set<int> seen_;  // touches alive at the end of an earlier frame
    GuiState gui_;
};

}  // namespace qel
