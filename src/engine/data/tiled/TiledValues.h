#pragma once
// Typed members of one JSON object of a map or tileset file. A missing member
// gives the fallback; a member of the wrong type or out of range is a LoadError
// naming the file, the place in it (map, layer, object, tile), the key and what
// was expected.
#include "engine/internal.h"

#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

namespace qel::tiled {

class TiledValues {
public:
    TiledValues(std::string file, std::string where) : file_(std::move(file)), where_(std::move(where)) {}
    // The same file, one level further in ("layer 'walls'", "object 5").
    TiledValues at(const std::string& where) const { return {file_, where_ + ": " + where}; }

    int whole(const nlohmann::json& holder, const char* key, int fallback, int low, int high) const;
    float number(const nlohmann::json& holder, const char* key, float fallback) const;
    bool flag(const nlohmann::json& holder, const char* key, bool fallback) const;
    std::string text(const nlohmann::json& holder, const char* key, const std::string& fallback) const;
    // A member that must be there and be an array.
    const nlohmann::json& array(const nlohmann::json& holder, const char* key) const;
    // The cell at index of a tile layer's data: a gid of 32 bits with its flip flags.
    unsigned tile(const nlohmann::json& data, std::size_t index) const;

    [[noreturn]] void fail(const std::string& message) const;
    // The text a failure here would carry: the file, the place and the message.
    std::string message(const std::string& text) const { return file_ + ": " + where_ + ": " + text; }
    [[noreturn]] void fail_key(const std::string& key, const std::string& message) const;
    // A short quote of a value for a message.
    static std::string quote(const nlohmann::json& value);

private:
    std::string file_;
    std::string where_;
};

}  // namespace qel::tiled
