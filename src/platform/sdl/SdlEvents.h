#pragma once
// Drains SDL's event queue once per frame: input goes through the translator,
// window changes reach the runtime (screen size, application pause, close).
#include <memory>
#include <vector>

#include "engine/core/input_script.h"
#include "engine/core/focus_pause.h"
#include "platform/sdl_common/InputTranslator.h"

namespace qel {
class Runtime;
}

namespace qel::platform {

class SdlWindow;

class EventPump {
public:
    explicit EventPump(SdlWindow& window);
    ~EventPump();
    EventPump(const EventPump&) = delete;
    EventPump& operator=(const EventPump&) = delete;

    // The input events of this frame (not yet applied to the runtime's input);
    // size and focus changes reach the runtime at once.
    std::vector<ScriptEvent> poll(Runtime& runtime);
    bool close_requested() const { return close_requested_; }
    // Sets the runtime's screen size from the drawable size.
    void sync_screen_size(Runtime& runtime);

private:
    struct Pads;
    SdlWindow& window_;
    InputTranslator translator_;
    std::unique_ptr<Pads> pads_;
    FocusPause focus_;
    bool close_requested_ = false;
};

}  // namespace qel::platform
