#include "engine/presentation/ui/BackKey.h"

#include "engine/core/entity.h"
#include "engine/core/load_context.h"
#include "engine/presentation/ui/Canvas.h"
#include "engine/presentation/ui/RectTransform.h"
#include "engine/presentation/ui/UiInput.h"

namespace qel {

void BackKey::describe(Schema<BackKey>& s) { s.custom("on_back", &BackKey::read_on_back); }

void BackKey::read_on_back(const DataNode& j, LoadContext& ctx) {
    // "." is the element itself in a scene; in a template the template's root.
    on_back = read_op_bindings(j, ctx, ctx.base ? nullptr : &entity());
}

void BackKey::on_attach() { UiInput::install(); }

BackKey* back_key_in_view() {
    std::vector<Entity*> order = ui_draw_order();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        BackKey* key = (*it)->get_component<BackKey>();
        if (!key) continue;
        // A panel parked outside its canvas's rectangle is out of view.
        const ScreenRect canvas = (*it)->get_component_in_parent<Canvas>()->rect();
        if ((*it)->get_component<RectTransform>()->screen_rect().overlaps(canvas)) return key;
    }
    return nullptr;
}

QEL_REGISTER_TYPE(BackKey);

}  // namespace qel
