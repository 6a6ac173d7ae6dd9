#include "fx/JSize.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/presentation/ui/Image.h"
#include "engine/presentation/ui/RectTransform.h"
#include "state/SharedState.h"

void JSize::describe(qel::Schema<JSize>&) {}

void JSize::start() {
    I = qel::Ref<qel::Image>(entity().get_component<qel::Image>());
    auto* rect = entity().get_component<qel::RectTransform>();
    if (!I || !rect) {
        qel::log::warn("JSize on '" + entity().path() + "' needs a UI image with a rect transform");
        return;
    }
    // Matches the zone the player reads touches from: x below c, y below 1.5 c.
    const float c = MainMenuControllerShared::joystickSize;
    rect->anchor_max = {c, c * 1.5f};
}

QEL_REGISTER_TYPE(JSize);
