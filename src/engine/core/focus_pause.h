#pragma once
// A window that loses focus pauses the game, as a phone app is paused in the
// background, unless the game asked to run in the background. Only a pause of
// its own is undone on regaining focus, so a full-screen ad that holds the
// pause keeps it. Every backend with a notion of focus reports it here.
namespace qel {

class Runtime;

class FocusPause {
public:
    void focus_lost(Runtime& runtime);
    void focus_gained(Runtime& runtime);
    // Whether the game is paused because focus was lost (and not yet regained).
    bool holds_pause() const { return paused_by_focus_; }

private:
    bool paused_by_focus_ = false;
};

}  // namespace qel
