#include "engine/presentation/ui/Button.h"

#include "engine/core/entity.h"
#include "engine/core/load_context.h"
#include "engine/presentation/ui/UiInput.h"

namespace qel {

void Button::describe(Schema<Button>& s) {
    s.field("interactable", &Button::interactable)
        .custom("on_click", &Button::read_on_click)
        .custom("on_pointer_down", &Button::read_on_pointer_down)
        .custom("on_pointer_up", &Button::read_on_pointer_up);
}

namespace {
// "." is the button itself in a scene; in a template the template's root, like every path there.
Entity* dot_of(Button& b, const LoadContext& ctx) { return ctx.base ? nullptr : &b.entity(); }
}  // namespace

void Button::read_on_click(const DataNode& j, LoadContext& ctx) { on_click = read_op_bindings(j, ctx, dot_of(*this, ctx)); }
void Button::read_on_pointer_down(const DataNode& j, LoadContext& ctx) {
    on_pointer_down = read_op_bindings(j, ctx, dot_of(*this, ctx));
}
void Button::read_on_pointer_up(const DataNode& j, LoadContext& ctx) {
    on_pointer_up = read_op_bindings(j, ctx, dot_of(*this, ctx));
}

void Button::click() {
    if (interactable) invoke_all(on_click);
}
void Button::pointer_down() {
    if (interactable) invoke_all(on_pointer_down);
}
// Not gated: a control pressed while interactable must always hear its release.
void Button::pointer_up() { invoke_all(on_pointer_up); }

void Button::on_attach() { UiInput::install(); }

QEL_REGISTER_TYPE(Button);

}  // namespace qel
