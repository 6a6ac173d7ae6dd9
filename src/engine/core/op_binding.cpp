/*
 * Reads operations bound by name in data and calls them later. Reading checks every name and
 * stores the type and operation found, so a call only has to find the component on its target
 * again. That search is made afresh on each call, because the target may have gone since the load.
 */
#include "engine/core/op_binding.h"

#include "engine/core/data_read.h"
#include "engine/core/entity.h"
#include "engine/core/json_node.h"
#include "engine/core/json_read.h"
#include "engine/core/load_context.h"
#include "engine/core/log.h"
#include "engine/core/schema.h"

namespace qel {

namespace {
// Compares type descriptors by address, so only the exact type matches; of several such components
// the first is returned.
Component* component_of(Entity& e, const TypeInfo* type) {
    for (auto& c : e.components())
        if (c->type() == type) return c.get();
    return nullptr;
}
}  // namespace

Component* OpBinding::resolve() const {
    Entity* e = target.get();
    return e && type ? component_of(*e, type) : nullptr;
}

bool OpBinding::invoke() const {
    Component* c = resolve();
    // A binding that was never read has no `call` and is skipped in the same way.
    if (!c || !call) {
        log::warn("bound operation " + component + "." + op + " skipped: its target is gone");
        return false;
    }
    call_op(*c, *call, int_arg, text_arg);
    return true;
}

void invoke_all(const std::vector<OpBinding>& bindings) {
    // Copy: an operation may load data that replaces the list.
    std::vector<OpBinding> copy = bindings;
    for (const OpBinding& b : copy) b.invoke();
}

OpBinding read_op_binding(const DataNode& node, LoadContext& ctx, Entity* dot) {
    const nlohmann::json& j = json_of(node);
    if (!j.is_object()) fail_load(ctx, "a binding is an object with target, component and op");
    // Refusing unknown keys turns a misspelt "int" or "text" into a load error instead of a
    // silently missing argument.
    for (auto& [k, v] : j.items())
        if (k != "target" && k != "component" && k != "op" && k != "int" && k != "text" && k != "_comment")
            fail_load(ctx, "unknown key '" + k + "' in a binding");
    if (!j.contains("target") || !j.contains("component") || !j.contains("op"))
        fail_load(ctx, "a binding needs target, component and op");
    OpBinding b;
    const nlohmann::json& target = j["target"];
    Entity* e = nullptr;
    // Without `dot`, "." is an ordinary path and goes through read_entity_ref.
    if (dot && target.is_string() && target.get<std::string>() == ".")
        e = dot;
    else
        e = read_entity_ref(target, ctx);
    if (!e) fail_load(ctx, "a binding needs a target entity");
    read_value(j["component"], b.component, ctx);
    read_value(j["op"], b.op, ctx);
    const TypeInfo* type = types::find(b.component);
    if (!type) fail_load(ctx, "unknown component type '" + b.component + "'");
    if (!component_of(*e, type)) fail_load(ctx, "entity '" + e->path() + "' has no " + b.component);
    auto op = type->ops.find(b.op);
    if (op == type->ops.end()) fail_load(ctx, "unknown operation '" + b.op + "' of " + b.component);
    // An argument must match the kind the operation takes, so giving both "int" and "text" always
    // fails. Leaving it out is allowed: the call then gets 0 or an empty text.
    if (j.contains("int")) {
        if (op->second.arg != OpArg::Int) fail_load(ctx, b.component + "." + b.op + " takes no int argument");
        read_value(j["int"], b.int_arg, ctx);
    }
    if (j.contains("text")) {
        if (op->second.arg != OpArg::Text) fail_load(ctx, b.component + "." + b.op + " takes no text argument");
        read_value(j["text"], b.text_arg, ctx);
    }
    b.target = Ref<Entity>(e);
    b.type = type;
    // Points into the type's own operation table, so that entry has to outlive the binding.
    b.call = &op->second;
    return b;
}

std::vector<OpBinding> read_op_bindings(const DataNode& node, LoadContext& ctx, Entity* dot) {
    const nlohmann::json& j = json_of(node);
    std::size_t n = read_array_size(j, ctx);
    std::vector<OpBinding> out;
    out.reserve(n);
    // Each element is read in order, and the first bad one ends the whole load of the list.
    for (std::size_t i = 0; i < n; ++i) out.push_back(read_op_binding(data_node(array_element(j, i)), ctx, dot));
    return out;
}

}  // namespace qel
