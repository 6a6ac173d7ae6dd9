#include "services/GameData.h"

#include "engine/core/json_record.h"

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
    GameData raw;
    if (!qel::map_text_members(text,
                               {{"type", &raw.type}, {"gameUrl", &raw.gameUrl}, {"adUrl", &raw.adUrl}, {"title", &raw.title}},
                               error))
        return std::nullopt;
    // A cut address would be another address, so an overlong one is dropped; a title is cut.
    auto bounded = [](std::string value, std::size_t max_bytes) { return value.size() <= max_bytes ? value : std::string(); };
    GameData data;
    data.type = bounded(raw.type, kMaxTypeBytes);
    data.gameUrl = bounded(raw.gameUrl, kMaxAddressBytes);
    data.adUrl = bounded(raw.adUrl, kMaxAddressBytes);
    data.title = first_chars(raw.title, kMaxTitleChars);
    return data;
}
