#include "services/GameData.h"

#include <nlohmann/json.hpp>

namespace {

// The first max_chars characters of UTF-8 text (the JSON parser has checked the encoding).
std::string first_chars(const std::string& text, std::size_t max_chars) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool starts_char = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        if (starts_char && chars++ == max_chars) return text.substr(0, i);
    }
    return text;
}

}  // namespace

std::optional<GameData> GameData::FromJson(const std::string& text, std::string* error) {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        if (error) *error = doc.is_discarded() ? "not valid JSON" : "not a JSON object";
        return std::nullopt;
    }
    auto member = [&](const char* name) {
        auto it = doc.find(name);
        return it != doc.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    auto bounded = [](std::string value, std::size_t max_bytes) { return value.size() <= max_bytes ? value : std::string(); };
    GameData data;
    data.type = bounded(member("type"), kMaxTypeBytes);
    data.gameUrl = bounded(member("gameUrl"), kMaxAddressBytes);
    data.adUrl = bounded(member("adUrl"), kMaxAddressBytes);
    data.title = first_chars(member("title"), kMaxTitleChars);
    return data;
}
