#pragma once
// Readers that fill component settings from scene data. The loader defines the
// non-template ones; errors name the file, the entity path and the key.
#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/data_node.h"
#include "engine/core/entity.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace qel {

struct LoadContext;

void read_value(const DataNode& j, int& out, LoadContext& ctx);
void read_value(const DataNode& j, float& out, LoadContext& ctx);
void read_value(const DataNode& j, bool& out, LoadContext& ctx);
void read_value(const DataNode& j, std::string& out, LoadContext& ctx);
void read_value(const DataNode& j, Vec2& out, LoadContext& ctx);
void read_value(const DataNode& j, Vec3& out, LoadContext& ctx);
void read_value(const DataNode& j, Colour& out, LoadContext& ctx);
void read_value(const DataNode& j, AudioClip& out, LoadContext& ctx);
void read_value(const DataNode& j, TextureRef& out, LoadContext& ctx);
void read_value(const DataNode& j, TemplateRef& out, LoadContext& ctx);
void read_value(const DataNode& j, Ref<Entity>& out, LoadContext& ctx);

// Settings that only make sense on one side of zero (masses, dampings, sizes,
// durations); a value outside is a load error naming what was expected.
enum class Limit { NonNegative, Positive };
void check_limit(float v, Limit limit, LoadContext& ctx);
void check_limit(Vec2 v, Limit limit, LoadContext& ctx);
// A setting bounded on both sides (the seconds a request may take).
struct Range {
    float min = 0.0f;
    float max = 0.0f;
};
void check_range(float v, Range range, LoadContext& ctx);

// The most a count or a text may hold, so data cannot make the game allocate
// or lay out without bound; a value over it (or a count below 0) is a load error.
struct Cap {
    std::size_t most;
};
void check_cap(int v, Cap cap, LoadContext& ctx);
void check_cap(const std::string& v, Cap cap, LoadContext& ctx);

// Helpers for the templates below.
Entity* read_entity_ref(const DataNode& j, LoadContext& ctx);  // null for JSON null
[[noreturn]] void fail_load(LoadContext& ctx, const std::string& message);
std::size_t read_array_size(const DataNode& j, LoadContext& ctx);
const DataNode& array_element(const DataNode& j, std::size_t index);

template <class E>
    requires std::is_enum_v<E>
void read_value(const DataNode& j, E& out, LoadContext& ctx) {
    int v = 0;
    read_value(j, v, ctx);
    out = static_cast<E>(v);
}

template <class C>
void read_value(const DataNode& j, Ref<C>& out, LoadContext& ctx) {
    Entity* e = read_entity_ref(j, ctx);
    if (!e) {
        out.reset();
        return;
    }
    C* c = e->get_component<C>();
    if (!c) fail_load(ctx, "the referenced entity has no component of the required type");
    out = Ref<C>(c);
}

template <class X>
void read_value(const DataNode& j, std::vector<X>& out, LoadContext& ctx) {
    std::size_t n = read_array_size(j, ctx);
    out.clear();
    out.resize(n);
    for (std::size_t i = 0; i < n; ++i) read_value(array_element(j, i), out[i], ctx);
}

}  // namespace qel
