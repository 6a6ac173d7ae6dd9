#pragma once
// Reflection: each component class lists its settings and bindable operations
// once, in `static void describe(Schema<T>&)`, and registers under its type name.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/data_read.h"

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
        static_assert(std::is_base_of_v<Owner, T>, "the field belongs to this class or a base");
        info_.fields[name] = {name, [member, limit](Component& c, const DataNode& j, LoadContext& ctx) {
                                  M& target = static_cast<T&>(c).*member;
                                  read_value(j, target, ctx);
                                  check_limit(target, limit, ctx);
                              }};
        return *this;
    }
    Schema& field(const char* name, float T::*member, Range range) {
        info_.fields[name] = {name, [member, range](Component& c, const DataNode& j, LoadContext& ctx) {
                                  float& target = static_cast<T&>(c).*member;
                                  read_value(j, target, ctx);
                                  check_range(target, range, ctx);
                              }};
        return *this;
    }
    template <class M, class Owner>
    Schema& field(const char* name, M Owner::*member, Cap cap) {
        static_assert(std::is_base_of_v<Owner, T>, "the field belongs to this class or a base");
        info_.fields[name] = {name, [member, cap](Component& c, const DataNode& j, LoadContext& ctx) {
                                  M& target = static_cast<T&>(c).*member;
                                  read_value(j, target, ctx);
                                  check_cap(target, cap, ctx);
                              }};
        return *this;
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
    info.create = [] { return std::unique_ptr<Component>(new T()); };
    Schema<T> schema(info);
    T::describe(schema);
    return true;
}

// Calls a bound operation by name; false when the component has no such operation.
bool call_op(Component& target, const std::string& op, int int_arg = 0, const std::string& text_arg = {});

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
