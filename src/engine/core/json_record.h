#pragma once
// Maps the members of a JSON object onto a record's text fields by exact,
// case-sensitive name, so a record needs no JSON library of its own.
#include <initializer_list>
#include <string>

namespace qel {

struct TextMember {
    const char* name;
    std::string* field;
};

// Fills each field from the string member of that name; other members are
// ignored and a missing or non-string member leaves its field as it is.
// False, with the reason in `error`, when the text is not a JSON object.
bool map_text_members(const std::string& json_text, std::initializer_list<TextMember> members,
                      std::string* error = nullptr);

}  // namespace qel
