#pragma once
// What the back key (Escape, a controller's Start) does on the element it sits
// on: while the element is shown, a press calls on_back. Of several shown at
// once, the topmost (drawn last) answers alone; one with no bindings answers
// by doing nothing, so a panel can hold the key from what lies beneath it.
// UiInput routes the key, before the behaviours' frame ticks.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/op_binding.h"
#include "engine/core/schema.h"

namespace qel {

class BackKey : public Component {
public:
    std::vector<OpBinding> on_back;

    void on_attach() override;
    void read_on_back(const DataNode& j, LoadContext& ctx);
    static void describe(Schema<BackKey>& s);
};

// The back key that a press would reach now: the topmost one on an element
// shown inside its canvas, or null.
BackKey* back_key_in_view();

}  // namespace qel
