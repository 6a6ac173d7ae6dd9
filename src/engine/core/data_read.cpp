#include "engine/core/data_read.h"

#include "engine/core/json_node.h"
#include "engine/core/json_read.h"

namespace qel {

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
