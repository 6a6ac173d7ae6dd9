#pragma once
// Custom properties as Tiled writes them, checked against their declared type.
#include "engine/internal.h"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"
#include "engine/data/tiled/TiledMap.h"
#include "engine/data/tiled/TiledValues.h"

namespace qel::tiled {

std::vector<Property> read_properties(const nlohmann::json& holder, const TiledValues& at);
const Property* find_property(const std::vector<Property>& props, const std::string& name);
// "#aarrggbb" or "#rrggbb" (Tiled's order); false for any other text.
bool tiled_colour(const std::string& text, Colour& out);

}  // namespace qel::tiled
