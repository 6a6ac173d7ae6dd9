#include "services/GameData.h"

#include <nlohmann/json.hpp>

std::optional<GameData> GameData::FromJson(const std::string& text, std::string* error) {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        if (error) *error = doc.is_discarded() ? "not valid JSON" : "not a JSON object";
        return std::nullopt;
    }
    GameData data;
    auto member = [&](const char* name, std::string& out) {
        auto it = doc.find(name);
        if (it != doc.end() && it->is_string()) out = it->get<std::string>();
    };
    member("type", data.type);
    member("gameUrl", data.gameUrl);
    member("adUrl", data.adUrl);
    member("title", data.title);
    return data;
}
