#pragma once
// A touchable control. Its bindings name operations of components in the
// scene; a touch that begins on it calls on_pointer_down, its end calls
// on_pointer_up, and a touch that also ends on it calls on_click.
// UiInput routes the touches.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/op_binding.h"
#include "engine/core/schema.h"

namespace qel {

class Button : public Component {
public:
    bool interactable = true;
    std::vector<OpBinding> on_click;
    std::vector<OpBinding> on_pointer_down;
    std::vector<OpBinding> on_pointer_up;

    // Call the bound operations (also from code and tests). click and
    // pointer_down do nothing while the button is not interactable.
    void click();
    void pointer_down();
    void pointer_up();
    // Pressed by a touch that has not ended yet.
    bool pressed() const { return press_count_ > 0; }

    void on_attach() override;
    void read_on_click(const DataNode& j, LoadContext& ctx);
    void read_on_pointer_down(const DataNode& j, LoadContext& ctx);
    void read_on_pointer_up(const DataNode& j, LoadContext& ctx);
    static void describe(Schema<Button>& s);

private:
    friend class UiInput;
    int press_count_ = 0;
};

}  // namespace qel
