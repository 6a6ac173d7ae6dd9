#pragma once
// Tiled's XML files read into the shape of their JSON twins, so one reader
// serves both: a map (.tmx) as a .tmj document, a tileset (.tsx) as a .tsj
// document, an object template (.tx) as a .tj document. Throws LoadError
// naming the file and the reason.
#include "engine/internal.h"

#include <string>

#include <nlohmann/json.hpp>

namespace qel::tiled {

// Groups within groups, in either format.
inline constexpr int kMaxGroupDepth = 16;

nlohmann::json read_xml_map(const std::string& path, const std::string& shown_name);
nlohmann::json read_xml_tileset(const std::string& path, const std::string& shown_name);
nlohmann::json read_xml_template(const std::string& path, const std::string& shown_name);

// A map, tileset or template file by its extension: XML for .tmx, .tsx and .tx, else JSON.
nlohmann::json read_tiled_file(const std::string& path, const std::string& shown_name);

}  // namespace qel::tiled
