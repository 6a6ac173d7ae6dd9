#pragma once
// The names an enum setting takes in scene data, read once where it loads.
namespace qel {

template <class E>
struct EnumName {
    const char* name;
    E value;
};

}  // namespace qel
