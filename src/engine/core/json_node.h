#pragma once
// The JSON value behind a DataNode; a node is only ever a view of one.
#include "engine/internal.h"

#include <nlohmann/json.hpp>

#include "engine/core/data_node.h"

namespace qel {

inline const nlohmann::json& json_of(const DataNode& node) { return reinterpret_cast<const nlohmann::json&>(node); }
inline const DataNode& data_node(const nlohmann::json& value) { return reinterpret_cast<const DataNode&>(value); }

}  // namespace qel
