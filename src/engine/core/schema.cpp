/*
 * Keeps one process-wide table of component types keyed by name and calls their operations by
 * name. Registration fills an entry through add(), find() looks entries up, and call_op goes from
 * a component to its type entry to the stored function.
 */
#include "engine/core/schema.h"
#include "engine/core/log.h"

namespace qel {
namespace types {

namespace {
std::map<std::string, TypeInfo>& registry() {
    // Built on first use, because registration runs from static initialisers in other source
    // files, whose order is not fixed.
    static std::map<std::string, TypeInfo> r;
    return r;
}
}  // namespace

TypeInfo& add(const std::string& name) {
    TypeInfo& info = registry()[name];
    info.name = name;
    return info;
}

const TypeInfo* find(const std::string& name) {
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : &it->second;
}

const TypeInfo* find(const std::type_info& cpp_type) {
    for (auto& [name, info] : registry())
        if (info.cpp_type && *info.cpp_type == cpp_type) return &info;
    return nullptr;
}

const std::map<std::string, TypeInfo>& all() { return registry(); }

}  // namespace types

bool call_op(Component& target, const std::string& op, int int_arg, const std::string& text_arg) {
    const TypeInfo* t = target.type();
    if (!t) return false;
    auto it = t->ops.find(op);
    if (it == t->ops.end()) return false;
    // True means the operation was found: one that throws a std::exception is logged and still
    // counts as called.
    call_op(target, it->second, int_arg, text_arg);
    return true;
}

void call_op(Component& target, const OpInfo& op, int int_arg, const std::string& text_arg) {
    try {
        op.call(target, int_arg, text_arg);
    } catch (const std::exception& e) {
        log::error(target.type_name() + "." + op.name + " failed: " + e.what());
    }
}

bool call_op(Component* target, const std::string& op, int int_arg, const std::string& text_arg) {
    if (!target) return false;
    if (!call_op(*target, op, int_arg, text_arg)) {
        log::error("no operation '" + op + "' on " + target->type_name());
        return false;
    }
    return true;
}

}  // namespace qel
