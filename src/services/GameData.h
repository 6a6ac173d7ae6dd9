#pragma once
// The promotion feed's record. Members are mapped by exact name from a JSON
// object; a missing member, or one that is not a string, stays empty.
#include <optional>
#include <string>

class GameData {
public:
    std::string type;
    std::string gameUrl;
    std::string adUrl;
    std::string title;

    // Null when the text is not a JSON object.
    static std::optional<GameData> FromJson(const std::string& text, std::string* error = nullptr);
};
