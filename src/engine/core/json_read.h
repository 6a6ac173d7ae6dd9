/*
 * The readers share one name, so a caller picks the conversion through the type of the field it
 * passes as `out`. Failures do not come back as a result; they go through the LoadContext to the
 * loader's error path. Only the forward declarations of the JSON library are needed here.
 */
#pragma once
// The loader's readers over JSON values; data_read.h offers them over DataNode.
#include "engine/internal.h"

#include <cstddef>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/assets.h"
#include "engine/core/entity.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace qel {

struct LoadContext;

void read_value(const nlohmann::json& j, int& out, LoadContext& ctx);
void read_value(const nlohmann::json& j, float& out, LoadContext& ctx);
void read_value(const nlohmann::json& j, bool& out, LoadContext& ctx);
void read_value(const nlohmann::json& j, std::string& out, LoadContext& ctx);
void read_value(const nlohmann::json& j, Vec2& out, LoadContext& ctx);
void read_value(const nlohmann::json& j, Vec3& out, LoadContext& ctx);
void read_value(const nlohmann::json& j, Colour& out, LoadContext& ctx);
void read_value(const nlohmann::json& j, AudioClip& out, LoadContext& ctx);
void read_value(const nlohmann::json& j, TextureRef& out, LoadContext& ctx);
void read_value(const nlohmann::json& j, TemplateRef& out, LoadContext& ctx);
void read_value(const nlohmann::json& j, Ref<Entity>& out, LoadContext& ctx);
// Null comes back only for a JSON null; a path that leads to no entity is a load error.
Entity* read_entity_ref(const nlohmann::json& j, LoadContext& ctx);
std::size_t read_array_size(const nlohmann::json& j, LoadContext& ctx);
// The reference points into j, so it is good only while j lives unchanged.
const nlohmann::json& array_element(const nlohmann::json& j, std::size_t index);

}  // namespace qel
