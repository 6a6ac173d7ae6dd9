#pragma once
// Reflection: each component class lists its settings and bindable operations
// once, in `static void describe(Schema<T>&)`, and registers under its type name.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/behaviour.h"
#include "engine/core/component.h"
#include "engine/core/data_read.h"
#include "engine/core/ref.h"

namespace qel {

struct LoadContext;

enum class OpArg { None, Int, Text };

struct FieldInfo {
    std::string name;
    std::function<void(Component&, const DataNode&, LoadContext&)> read;
};

struct OpInfo {
    std::string name;
    OpArg arg = OpArg::None;
    std::function<void(Component&, int, const std::string&)> call;
};

struct TypeInfo {
    std::string name;
    const std::type_info* cpp_type = nullptr;
    std::function<std::unique_ptr<Component>()> create;
    std::map<std::string, FieldInfo> fields;
    std::map<std::string, OpInfo> ops;
};

template <class T>
class Schema {
public:
    explicit Schema(TypeInfo& info) : info_(info) {}

    template <class M, class Owner>
    Schema& field(const char* name, M Owner::*member) {
        static_assert(std::is_base_of_v<Owner, T>, "the field belongs to this class or a base");
        info_.fields[name] = {name, [member](Component& c, const DataNode& j, LoadContext& ctx) {
                                  read_value(j, static_cast<T&>(c).*member, ctx);
                              }};
        return *this;
    }
    template <class M, class Owner>
    Schema& field(const char* name, M Owner::*member, Limit limit) {
        return bounded(name, member, [limit](const M& v, LoadContext& ctx) { check_limit(v, limit, ctx); });
    }
    // A setting given by name in the data and kept as its enum value.
    template <class E, class Owner, std::size_t N>
    Schema& field(const char* name, E Owner::*member, const char* what, const EnumName<E> (&names)[N]) {
        static_assert(std::is_base_of_v<Owner, T>, "the field belongs to this class or a base");
        info_.fields[name] = {name, [member, what, &names](Component& c, const DataNode& j, LoadContext& ctx) {
                                  read_enum(j, static_cast<T&>(c).*member, what, names, ctx);
                              }};
        return *this;
    }
    Schema& field(const char* name, float T::*member, Range range) {
        return bounded(name, member, [range](float v, LoadContext& ctx) { check_range(v, range, ctx); });
    }
    template <class M, class Owner>
    Schema& field(const char* name, M Owner::*member, Cap cap) {
        return bounded(name, member, [cap](const M& v, LoadContext& ctx) { check_cap(v, cap, ctx); });
    }
    // A setting with its own reader (nested data such as animation clips).
    Schema& custom(const char* name, void (T::*reader)(const DataNode&, LoadContext&)) {
        info_.fields[name] = {name, [reader](Component& c, const DataNode& j, LoadContext& ctx) {
                                  (static_cast<T&>(c).*reader)(j, ctx);
                              }};
        return *this;
    }
    Schema& op(const char* name, void (T::*fn)()) {
        info_.ops[name] = {name, OpArg::None,
                           [fn](Component& c, int, const std::string&) { (static_cast<T&>(c).*fn)(); }};
        return *this;
    }
    Schema& op(const char* name, void (T::*fn)(int)) {
        info_.ops[name] = {name, OpArg::Int,
                           [fn](Component& c, int i, const std::string&) { (static_cast<T&>(c).*fn)(i); }};
        return *this;
    }
    Schema& op(const char* name, void (T::*fn)(const std::string&)) {
        info_.ops[name] = {name, OpArg::Text,
                           [fn](Component& c, int, const std::string& s) { (static_cast<T&>(c).*fn)(s); }};
        return *this;
    }
    Schema& op(const char* name, void (T::*fn)(std::string)) {
        info_.ops[name] = {name, OpArg::Text,
                           [fn](Component& c, int, const std::string& s) { (static_cast<T&>(c).*fn)(s); }};
        return *this;
    }

private:
    // Read as its type reads, then held to its bound by `check`.
    template <class M, class Owner, class Check>
    Schema& bounded(const char* name, M Owner::*member, Check check) {
        static_assert(std::is_base_of_v<Owner, T>, "the field belongs to this class or a base");
        info_.fields[name] = {name, [member, check](Component& c, const DataNode& j, LoadContext& ctx) {
                                  M& target = static_cast<T&>(c).*member;
                                  read_value(j, target, ctx);
                                  check(target, ctx);
                              }};
        return *this;
    }

    TypeInfo& info_;
};

namespace types {
TypeInfo& add(const std::string& name);
const TypeInfo* find(const std::string& name);
const TypeInfo* find(const std::type_info& cpp_type);
const std::map<std::string, TypeInfo>& all();
}  // namespace types

template <class T>
bool register_type(const char* name) {
    static_assert(std::is_base_of_v<Component, T>, "registered types are components");
    TypeInfo& info = types::add(name);
    info.cpp_type = &typeid(T);
    info.create = [] {
        auto made = std::make_unique<T>();
        if constexpr (std::is_base_of_v<Behaviour, T>) made->set_ticks_overridden(Behaviour::ticks_of<T>());
        return std::unique_ptr<Component>(std::move(made));
    };
    Schema<T> schema(info);
    T::describe(schema);
    return true;
}

// Calls a bound operation by name; false when the component has no such operation.
bool call_op(Component& target, const std::string& op, int int_arg = 0, const std::string& text_arg = {});
// Calls an operation found beforehand among the operations of the target's type.
void call_op(Component& target, const OpInfo& op, int int_arg, const std::string& text_arg);

// Calls a bound operation by name on the behaviour a reference holds (a shared
// `instance`), so the caller needs the operation's name but not the class.
// False when the reference is empty; an unknown operation is logged as an error.
bool call_op(Component* target, const std::string& op, int int_arg = 0, const std::string& text_arg = {});
template <class T>
bool call_op(const Ref<T>& target, const std::string& op, int int_arg = 0, const std::string& text_arg = {}) {
    return call_op(target.component(), op, int_arg, text_arg);
}

}  // namespace qel

// In the class's .cpp file: QEL_REGISTER_TYPE(Player)
#define QEL_REGISTER_TYPE(T) \
    [[maybe_unused]] static const bool qel_registered_##T = ::qel::register_type<T>(#T)
