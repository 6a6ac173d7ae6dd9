/*
 * Parses the text once, then copies the string members that the caller's table names into the
 * fields it points at.
 */
#include "engine/core/json_record.h"

#include <nlohmann/json.hpp>

namespace qel {

bool map_text_members(const std::string& json_text, std::initializer_list<TextMember> members, std::string* error) {
    // With exceptions turned off, malformed text yields a discarded value, which the next check
    // tells apart from valid JSON that is not an object.
    const nlohmann::json doc = nlohmann::json::parse(json_text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        if (error) *error = doc.is_discarded() ? "not valid JSON" : "not a JSON object";
        return false;
    }
    for (const TextMember& m : members) {
        auto it = doc.find(m.name);
        if (it != doc.end() && it->is_string()) *m.field = it->get<std::string>();
    }
    return true;
}

}  // namespace qel
