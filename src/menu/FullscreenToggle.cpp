/*
 * Looks up the full-screen service at each use and hides its entity when there is none. Toggle
 * only sends a request; the label is read back from the service every frame, so it follows the
 * actual state and not the tap.
 */
#include "menu/FullscreenToggle.h"

#include "engine/core/entity.h"
#include "engine/core/runtime.h"
#include "engine/presentation/ui/Text.h"
#include "engine/services/display/FullscreenSwitch.h"

void FullscreenToggle::describe(qel::Schema<FullscreenToggle>& s) {
    s.field("label", &FullscreenToggle::label).op("Toggle", &FullscreenToggle::Toggle);
}

std::string FullscreenToggle::Line(bool fullscreen) { return fullscreen ? "FULLSCREEN ON" : "FULLSCREEN OFF"; }

// The runtime is tested first, because asking it for a service needs one to exist.
qel::FullscreenSwitch* FullscreenToggle::offered() const {
    return qel::Runtime::exists() ? qel::Runtime::get().service<qel::FullscreenSwitch>() : nullptr;
}

void FullscreenToggle::on_create() {
    if (!offered()) entity().set_active(false);
}

void FullscreenToggle::frame_tick() {
    qel::FullscreenSwitch* fullscreen = offered();
    if (!fullscreen) return;
    if (qel::Text* t = label.get()) t->text = Line(fullscreen->active());
}

void FullscreenToggle::Toggle() {
    if (qel::FullscreenSwitch* fullscreen = offered()) fullscreen->request(!fullscreen->active());
}

QEL_REGISTER_TYPE(FullscreenToggle);
