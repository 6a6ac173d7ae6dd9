/*
 * Runs lists of operations, read from scene data, when a control is clicked, pressed or released.
 * The three readers fill the lists with the button's own entity as context, and the event methods
 * later invoke them.
 */
#include "engine/ui/Button.h"

#include "engine/entity.h"
#include "engine/ui/UiInput.h"

namespace qel {

void Button::describe(Schema<Button>& s) {
    s.field("interactable", &Button::interactable)
        .custom("on_click", &Button::read_on_click)
        .custom("on_pointer_down", &Button::read_on_pointer_down)
        .custom("on_pointer_up", &Button::read_on_pointer_up);
}

void Button::read_on_click(const nlohmann::json& j, LoadContext& ctx) { on_click = read_op_bindings(j, ctx, entity()); }
void Button::read_on_pointer_down(const nlohmann::json& j, LoadContext& ctx) {
    on_pointer_down = read_op_bindings(j, ctx, entity());
}
void Button::read_on_pointer_up(const nlohmann::json& j, LoadContext& ctx) {
    on_pointer_up = read_op_bindings(j, ctx, entity());
}

void Button::click() {
    if (interactable) invoke_all(on_click);
}
// Only the press is gated, so on_pointer_up can run for a press that on_pointer_down ignored.
void Button::pointer_down() {
    if (interactable) invoke_all(on_pointer_down);
}
// Not gated: a control pressed while interactable must always hear its release.
void Button::pointer_up() { invoke_all(on_pointer_up); }

void Button::on_attach() { UiInput::install(); }

QEL_REGISTER_TYPE(Button);

}  // namespace qel
