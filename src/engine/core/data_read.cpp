/*
 * Checks settings read from scene data and hands opaque nodes on to the JSON readers. Each reader
 * unwraps its node and passes the same output and context along, which keeps the JSON library out
 * of the public header. A failed check ends in fail_load, which throws, so a check that returns
 * has accepted its value.
 */
#include "engine/core/data_read.h"

#include <sstream>

#include "engine/core/json_node.h"
#include "engine/core/json_read.h"
#include "engine/core/load_context.h"
#include "engine/core/scene_loader.h"

namespace qel {

namespace {
std::string describe_number(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}
}  // namespace

// Adds the entity path and the key only when the context holds them. It must not return: the Ref
// reader uses its component right after the null check that calls this.
[[noreturn]] void fail_load(LoadContext& ctx, const std::string& message) {
    std::string where = ctx.file;
    if (!ctx.entity_path.empty()) where += ": entity '" + ctx.entity_path + "'";
    if (!ctx.key.empty()) where += ": key '" + ctx.key + "'";
    throw LoadError(where + ": " + message);
}

void check_limit(float v, Limit limit, LoadContext& ctx) {
    // Written as !(v > 0) because a comparison with NaN is false, so NaN is refused too; v <= 0
    // would let it through.
    if (limit == Limit::Positive && !(v > 0.0f)) fail_load(ctx, "expected a number above 0, found " + describe_number(v));
    if (limit == Limit::NonNegative && !(v >= 0.0f))
        fail_load(ctx, "expected a number from 0 up, found " + describe_number(v));
}

void check_range(float v, Range range, LoadContext& ctx) {
    // Both ends are accepted, and NaN is refused here as well.
    if (!(v >= range.min && v <= range.max))
        fail_load(ctx, "expected a number from " + describe_number(range.min) + " to " + describe_number(range.max) +
                           ", found " + describe_number(v));
}

void check_cap(int v, Cap cap, LoadContext& ctx) {
    // The sign is tested first, so the cast to an unsigned size only sees values from 0 up.
    if (v < 0 || static_cast<std::size_t>(v) > cap.most)
        fail_load(ctx, "expected a count from 0 to " + std::to_string(cap.most) + ", found " + std::to_string(v));
}

void check_cap(const std::string& v, Cap cap, LoadContext& ctx) {
    // Counts bytes, not letters: in UTF-8 a letter outside ASCII uses up more than one.
    if (v.size() > cap.most)
        fail_load(ctx, "a text of at most " + std::to_string(cap.most) + " bytes, found " + std::to_string(v.size()));
}

void check_limit(Vec2 v, Limit limit, LoadContext& ctx) {
    check_limit(v.x, limit, ctx);
    check_limit(v.y, limit, ctx);
}

// json_of changes the argument's type, so these calls pick the JSON overloads instead of calling
// themselves.
void read_value(const DataNode& j, int& out, LoadContext& ctx) { read_value(json_of(j), out, ctx); }
void read_value(const DataNode& j, float& out, LoadContext& ctx) { read_value(json_of(j), out, ctx); }
void read_value(const DataNode& j, bool& out, LoadContext& ctx) { read_value(json_of(j), out, ctx); }
void read_value(const DataNode& j, std::string& out, LoadContext& ctx) { read_value(json_of(j), out, ctx); }
void read_value(const DataNode& j, Vec2& out, LoadContext& ctx) { read_value(json_of(j), out, ctx); }
void read_value(const DataNode& j, Vec3& out, LoadContext& ctx) { read_value(json_of(j), out, ctx); }
void read_value(const DataNode& j, Colour& out, LoadContext& ctx) { read_value(json_of(j), out, ctx); }
void read_value(const DataNode& j, AudioClip& out, LoadContext& ctx) { read_value(json_of(j), out, ctx); }
void read_value(const DataNode& j, TextureRef& out, LoadContext& ctx) { read_value(json_of(j), out, ctx); }
void read_value(const DataNode& j, TemplateRef& out, LoadContext& ctx) { read_value(json_of(j), out, ctx); }
void read_value(const DataNode& j, Ref<Entity>& out, LoadContext& ctx) { read_value(json_of(j), out, ctx); }
Entity* read_entity_ref(const DataNode& j, LoadContext& ctx) { return read_entity_ref(json_of(j), ctx); }
std::size_t read_array_size(const DataNode& j, LoadContext& ctx) { return read_array_size(json_of(j), ctx); }
const DataNode& array_element(const DataNode& j, std::size_t index) {
    return data_node(array_element(json_of(j), index));
}

}  // namespace qel
