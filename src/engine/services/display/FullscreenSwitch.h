#pragma once
// A platform's way into and out of full screen where it offers one (a
// browser with the full-screen API), installed as a runtime service. Without
// it there is no switch to show.
namespace qel {

class FullscreenSwitch {
public:
    virtual ~FullscreenSwitch() = default;
    virtual bool active() const = 0;
    // Asks to enter or leave; the platform may refuse, and active() says
    // what came of it (a frame or more later).
    virtual void request(bool on) = 0;
};

}  // namespace qel
