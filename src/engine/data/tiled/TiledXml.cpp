#include "engine/data/tiled/TiledXml.h"

#include <filesystem>

#include <pugixml.hpp>

#include "engine/data/scene_loader.h"

namespace qel::tiled {

using json = nlohmann::json;

namespace {

pugi::xml_document open(const std::string& path, const std::string& shown, const char* root) {
    pugi::xml_document doc;
    const pugi::xml_parse_result r = doc.load_file(path.c_str());
    if (!r) throw LoadError(shown + ": not valid XML: " + r.description() + " at byte " + std::to_string(r.offset));
    if (!doc.child(root)) throw LoadError(shown + ": the file's root element is not <" + std::string(root) + ">");
    return doc;
}

// A number written as text becomes a JSON number (whole when it is whole and
// may be); any other text stays a text, so the JSON reader names it with what
// it expected.
json number_or_text(const std::string& text, bool whole_allowed = true) {
    try {
        std::size_t used = 0;
        const double v = std::stod(text, &used);
        if (used != text.size()) return text;
        const bool whole = v == static_cast<double>(static_cast<long long>(v));
        return whole_allowed && whole ? json(static_cast<long long>(v)) : json(v);
    } catch (const std::exception&) {
        return text;
    }
}

void number_attr(const pugi::xml_node& n, const char* name, json& out, const char* key = nullptr) {
    if (const pugi::xml_attribute a = n.attribute(name)) out[key ? key : name] = number_or_text(a.value());
}

void text_attr(const pugi::xml_node& n, const char* name, json& out, const char* key = nullptr) {
    if (const pugi::xml_attribute a = n.attribute(name)) out[key ? key : name] = a.value();
}

json properties(const pugi::xml_node& holder) {
    json out = json::array();
    for (const pugi::xml_node& p : holder.child("properties").children("property")) {
        json prop = {{"name", p.attribute("name").value()}};
        const std::string type = p.attribute("type") ? p.attribute("type").value() : "string";
        prop["type"] = type;
        // Texts with line breaks are written as the element's content.
        const std::string value = p.attribute("value") ? p.attribute("value").value() : p.text().get();
        if (type == "bool")
            prop["value"] = value == "true" ? json(true) : value == "false" ? json(false) : json(value);
        else if (type == "int" || type == "float" || type == "object")
            prop["value"] = number_or_text(value, type != "float");
        else
            prop["value"] = value;
        out.push_back(std::move(prop));
    }
    return out;
}

void image(const pugi::xml_node& holder, json& out) {
    const pugi::xml_node img = holder.child("image");
    if (!img) return;
    text_attr(img, "source", out, "image");
    number_attr(img, "width", out, "imagewidth");
    number_attr(img, "height", out, "imageheight");
}

json object(const pugi::xml_node& o) {
    json out = json::object();
    for (const char* key : {"id", "x", "y", "width", "height", "rotation", "gid"}) number_attr(o, key, out);
    for (const char* key : {"name", "type", "class", "template"}) text_attr(o, key, out);
    if (const pugi::xml_attribute v = o.attribute("visible")) out["visible"] = v.as_int(1) != 0;
    if (o.child("point")) out["point"] = true;
    if (o.child("ellipse")) out["ellipse"] = true;
    const json props = properties(o);
    if (!props.empty()) out["properties"] = props;
    return out;
}

}  // namespace

json read_xml_tileset(const std::string& path, const std::string& shown) {
    const pugi::xml_document doc = open(path, shown, "tileset");
    const pugi::xml_node ts = doc.child("tileset");
    json out = json::object();
    text_attr(ts, "name", out);
    for (const char* key : {"tilewidth", "tileheight", "spacing", "margin", "tilecount", "columns"})
        number_attr(ts, key, out);
    if (const pugi::xml_node off = ts.child("tileoffset")) {
        out["tileoffset"] = json::object();
        number_attr(off, "x", out["tileoffset"]);
        number_attr(off, "y", out["tileoffset"]);
    }
    image(ts, out);
    const json props = properties(ts);
    if (!props.empty()) out["properties"] = props;
    json tiles = json::array();
    for (const pugi::xml_node& t : ts.children("tile")) {
        json tile = json::object();
        number_attr(t, "id", tile);
        text_attr(t, "type", tile);
        text_attr(t, "class", tile);
        image(t, tile);
        const json tile_props = properties(t);
        if (!tile_props.empty()) tile["properties"] = tile_props;
        tiles.push_back(std::move(tile));
    }
    if (!tiles.empty()) out["tiles"] = std::move(tiles);
    return out;
}

json read_xml_template(const std::string& path, const std::string& shown) {
    const pugi::xml_document doc = open(path, shown, "template");
    const pugi::xml_node t = doc.child("template");
    if (!t.child("object")) throw LoadError(shown + ": a template holds one <object>");
    json out = {{"type", "template"}, {"object", object(t.child("object"))}};
    if (const pugi::xml_node ts = t.child("tileset")) {
        out["tileset"] = json::object();
        number_attr(ts, "firstgid", out["tileset"]);
        text_attr(ts, "source", out["tileset"]);
    }
    return out;
}

json read_tiled_file(const std::string& path, const std::string& shown) {
    const std::string ext = std::filesystem::path(path).extension().string();
    if (ext == ".tsx") return read_xml_tileset(path, shown);
    if (ext == ".tx") return read_xml_template(path, shown);
    try {
        return read_json_file(path);
    } catch (const LoadError&) {
        throw;
    } catch (const std::exception& e) {
        throw LoadError(shown + ": " + e.what());
    }
}

}  // namespace qel::tiled
