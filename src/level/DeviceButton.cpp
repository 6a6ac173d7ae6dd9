/*
 * Reads the shared turret flag and mine count every frame and sets the opacity of face, caption
 * and count to match. The colours found at start serve as the full-strength reference, and
 * references left unset are skipped.
 */
#include "level/DeviceButton.h"

#include "engine/core/log.h"
#include "engine/presentation/ui/Image.h"
#include "engine/presentation/ui/Text.h"
#include "state/SharedState.h"

void DeviceButton::describe(qel::Schema<DeviceButton>& s) {
    s.field("device", &DeviceButton::device)
        .field("face", &DeviceButton::face)
        .field("label", &DeviceButton::label)
        .field("count", &DeviceButton::count)
        .field("dimmed", &DeviceButton::dimmed)
        .field("dimmedText", &DeviceButton::dimmedText);
}

void DeviceButton::start() {
    if (device != "turret" && device != "mine")
        qel::log::warn("DeviceButton: device '" + device + "' is neither turret nor mine");
    if (const qel::Image* f = face.get()) faceColour = f->colour;
    if (const qel::Text* l = label.get()) labelColour = l->colour;
}

bool DeviceButton::Ready() const {
    // Every device name other than mine follows the turret flag, a misspelt one included.
    if (device == "mine") return PlayerShootingShared::curmine > 0;
    return PlayerShootingShared::turret;
}

std::string DeviceButton::CountLine(int mines) { return std::to_string(mines) + " LEFT"; }

void DeviceButton::frame_tick() {
    const bool ready = Ready();
    const float keepText = ready ? 1.0f : dimmedText;
    // Scales the saved alpha, not the live one, which would shrink further each frame: 0.35, then
    // 0.1225, and so on.
    if (qel::Image* f = face.get()) f->colour.a = faceColour.a * (ready ? 1.0f : dimmed);
    if (qel::Text* l = label.get()) l->colour.a = labelColour.a * keepText;
    if (qel::Text* c = count.get()) {
        c->text = CountLine(PlayerShootingShared::curmine);
        c->colour.a = labelColour.a * keepText;
    }
}

QEL_REGISTER_TYPE(DeviceButton);
