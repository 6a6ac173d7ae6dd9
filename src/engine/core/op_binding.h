#pragma once
// An operation bound by name in data (button presses, animation events):
// {"target": entity path, "component": type name, "op": operation name,
//  "int": n | "text": s}. Checked and looked up when it is read, so calling it
// later compares no names.
#include <string>
#include <vector>

#include "engine/core/data_node.h"
#include "engine/core/ref.h"

namespace qel {

class Component;
class Entity;
struct LoadContext;
struct OpInfo;
struct TypeInfo;

struct OpBinding {
    Ref<Entity> target;
    std::string component;
    std::string op;
    int int_arg = 0;
    std::string text_arg;
    const TypeInfo* type = nullptr;  // of `component`
    const OpInfo* call = nullptr;    // `op` among the type's operations

    // The bound component on the target, or null once the target is gone.
    Component* resolve() const;
    // Calls the operation; false (and a warning) when the target is gone.
    bool invoke() const;
};

// The target "." names `dot` when it is given; otherwise target paths follow
// the loader's rules (in a template, relative to its root, "." the root).
// Unknown target, component type or operation is a load error.
OpBinding read_op_binding(const DataNode& j, LoadContext& ctx, Entity* dot);
std::vector<OpBinding> read_op_bindings(const DataNode& j, LoadContext& ctx, Entity* dot);
void invoke_all(const std::vector<OpBinding>& bindings);

}  // namespace qel
