#pragma once
// The promotion feed's record. Members are mapped by exact name from a JSON
// object; a missing member, or one that is not a string, stays empty. Each
// text is capped at what the panel can use: the title is cut to what fits
// the panel, an address or type that is too long is dropped (a cut address
// would be another address).
#include <cstddef>
#include <optional>
#include <string>

class GameData {
public:
    static constexpr std::size_t kMaxTitleChars = 80;
    static constexpr std::size_t kMaxAddressBytes = 2048;
    static constexpr std::size_t kMaxTypeBytes = 16;

    std::string type;
    std::string gameUrl;
    std::string adUrl;
    std::string title;

    // Null when the text is not a JSON object.
    static std::optional<GameData> FromJson(const std::string& text, std::string* error = nullptr);
};
