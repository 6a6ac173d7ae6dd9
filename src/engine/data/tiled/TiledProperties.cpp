/*
 * Reads the custom properties of a map, layer or object into a list of name, type and value, and
 * turns colour text into a Colour. read_properties brings both layouts Tiled has used to the array
 * form, then runs one loop of checks over it. That loop tests the value against its declared type,
 * so later code can read an "object" value as an integer without testing again. The functions
 * share no state, and the lists keep the order in which they were read.
 */
#include "engine/data/tiled/TiledProperties.h"

namespace qel::tiled {

using json = nlohmann::json;

namespace {

// What a value must be for the type Tiled wrote beside it; null when it fits
// (or the type is one the game does not read itself).
const char* expected_for(const std::string& type, const json& value) {
    if (type == "int") return value.is_number_integer() ? nullptr : "a whole number";
    if (type == "float") return value.is_number() ? nullptr : "a number";
    if (type == "bool") return value.is_boolean() ? nullptr : "true or false";
    if (type == "string" || type == "file" || type == "color") return value.is_string() ? nullptr : "a text";
    if (type == "object") return value.is_number_integer() ? nullptr : "an object id";
    // Types not listed above, such as "class", pass unchecked; whoever reads one must test its
    // shape.
    return nullptr;
}

// Files before the editor's 1.2 wrote no types: the value's own kind says it.
std::string type_of(const json& value) {
    // The integer test must precede is_number, which is true for integers too: 3 is "int", 3.5 is
    // "float".
    if (value.is_boolean()) return "bool";
    if (value.is_number_integer()) return "int";
    if (value.is_number()) return "float";
    return "string";
}

}  // namespace

bool tiled_colour(const std::string& s, Colour& out) {
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#' || s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) return false;
    // Two digits at an offset as 0 to 1. In "#80ff0000" hex(1) is alpha, 128/255 or about 0.5, and
    // hex(3) is red, 1.0.
    auto hex = [&](std::size_t at) { return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f; };
    if (s.size() == 9)
        out = {hex(3), hex(5), hex(7), hex(1)};
    else
        out = {hex(1), hex(3), hex(5), 1.0f};
    return true;
}

std::vector<Property> read_properties(const json& holder, const TiledValues& at) {
    std::vector<Property> out;
    if (!holder.contains("properties")) return out;
    if (holder["properties"].is_object()) {
        // Files before 1.2: {"name": value}, with the types beside in "propertytypes".
        const json types = holder.value("propertytypes", json::object());
        json listed = json::array();
        for (const auto& [name, value] : holder["properties"].items()) {
            const bool typed = types.is_object() && types.contains(name) && types[name].is_string();
            listed.push_back({{"name", name}, {"type", typed ? types[name].get<std::string>() : type_of(value)},
                              {"value", value}});
        }
        // The rebuilt holder has an array, so this recursion goes one level deep.
        return read_properties(json{{"properties", std::move(listed)}}, at);
    }
    const json& props = at.array(holder, "properties");
    for (std::size_t i = 0; i < props.size(); ++i) {
        const json& p = props[i];
        const TiledValues entry = at.at("properties[" + std::to_string(i) + "]");
        if (!p.is_object() || !p.contains("value")) entry.fail("a property needs a text 'name' and a 'value'");
        Property prop;
        prop.name = entry.text(p, "name", "");
        if (prop.name.empty()) entry.fail("a property needs a text 'name' and a 'value'");
        prop.type = entry.text(p, "type", "string");
        prop.value = p["value"];
        if (const char* expected = expected_for(prop.type, prop.value))
            at.fail_key(prop.name, std::string("expected ") + expected + " for a property of type " + prop.type +
                                       ", found " + TiledValues::quote(prop.value));
        out.push_back(std::move(prop));
    }
    return out;
}

const Property* find_property(const std::vector<Property>& props, const std::string& name) {
    // The first of several equal names wins. The pointer is into props and lasts only while that
    // vector is unchanged.
    for (const Property& p : props)
        if (p.name == name) return &p;
    return nullptr;
}

}  // namespace qel::tiled
