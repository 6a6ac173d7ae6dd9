#pragma once
// The settings' full-screen button: shown only where the platform offers a
// switch (its cell in the grid closes up elsewhere), its label following the
// state, which the browser may also change (the Escape key, a refusal).
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/schema.h"

namespace qel {
class FullscreenSwitch;
class Text;
}  // namespace qel

class FullscreenToggle : public qel::Behaviour {
public:
    qel::Ref<qel::Text> label;

    void on_create() override;
    void frame_tick() override;

    // Bound to the button.
    void Toggle();

    static std::string Line(bool fullscreen);

    static void describe(qel::Schema<FullscreenToggle>& s);

private:
    qel::FullscreenSwitch* offered() const;
};
