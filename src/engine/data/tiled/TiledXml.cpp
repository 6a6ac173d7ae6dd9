/*
 * Converts XML maps, tilesets and templates into the JSON layout of the same data, so one set of
 * readers serves both formats. read_tiled_file picks the route by extension; each XML route opens
 * the document, walks its nodes and copies attributes into a new JSON value. Absent attributes
 * stay absent, leaving the fallback to the reader, and malformed numbers stay text for it to
 * refuse. Only unreadable XML, a wrong root, a template without an object and too deep nesting
 * fail during the conversion itself.
 */
#include "engine/data/tiled/TiledXml.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <pugixml.hpp>

#include "engine/core/scene_loader.h"

namespace qel::tiled {

using json = nlohmann::json;

namespace {

// Reads from path but names the file as shown in errors. load_buffer copies the bytes, so they may
// go when this returns. The nodes are only handles into the document, so each caller keeps it in a
// local while it walks them.
pugi::xml_document open(const std::string& path, const std::string& shown, const char* root) {
    const std::string bytes = read_data_file(path, shown);
    pugi::xml_document doc;
    const pugi::xml_parse_result r = doc.load_buffer(bytes.data(), bytes.size());
    if (!r) throw LoadError(shown + ": not valid XML: " + r.description() + " at byte " + std::to_string(r.offset));
    if (!doc.child(root)) throw LoadError(shown + ": the file's root element is not <" + std::string(root) + ">");
    return doc;
}

// A number written as text becomes a JSON number (whole when it is whole and
// may be); any other text stays a text, so the JSON reader names it with what
// it expected.
json number_or_text(const std::string& text, bool whole_allowed = true) {
    // stod throws when no number starts the text or when it overflows a double, and stops early at
    // trailing characters. So "", "1e999" and "12px" all come back as text.
    try {
        std::size_t used = 0;
        const double v = std::stod(text, &used);
        // "nan" and "inf" are numbers no JSON map can hold, so they stay text.
        if (used != text.size() || !std::isfinite(v)) return text;
        // Past the range of long long a whole number stays a float, as the JSON reader keeps it.
        const bool whole = std::trunc(v) == v && std::fabs(v) < 0x1p63;
        // "32" and "32.0" become the integer 32 and "32.5" a float; with whole_allowed false "32"
        // becomes 32.0. The range test above comes first because casting a larger double to long
        // long is undefined.
        return whole_allowed && whole ? json(static_cast<long long>(v)) : json(v);
    } catch (const std::exception&) {
        return text;
    }
}

// An attribute that is absent adds no key, while one that is present but empty adds an empty text.
// key renames the member where JSON calls it something else, as "width" of an image becomes
// "imagewidth".
void number_attr(const pugi::xml_node& n, const char* name, json& out, const char* key = nullptr) {
    if (const pugi::xml_attribute a = n.attribute(name)) out[key ? key : name] = number_or_text(a.value());
}

void text_attr(const pugi::xml_node& n, const char* name, json& out, const char* key = nullptr) {
    if (const pugi::xml_attribute a = n.attribute(name)) out[key ? key : name] = a.value();
}

// Gives an empty array when there are no properties; callers test for that and then leave the
// member out.
json properties(const pugi::xml_node& holder) {
    json out = json::array();
    for (const pugi::xml_node& p : holder.child("properties").children("property")) {
        json prop = {{"name", p.attribute("name").value()}};
        // A property without a type attribute is a string.
        const std::string type = p.attribute("type") ? p.attribute("type").value() : "string";
        prop["type"] = type;
        // Texts with line breaks are written as the element's content.
        const std::string value = p.attribute("value") ? p.attribute("value").value() : p.text().get();
        // Only the exact words true and false become booleans. "True" stays text, so a reader
        // expecting a boolean can quote it. Float properties stay floats even when whole: "2"
        // becomes 2.0.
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

// Flattens the <image> child into members of the holder itself, for a tileset and for a single
// tile alike. A colour "ff00ff" gains its "#" here.
void image(const pugi::xml_node& holder, json& out) {
    const pugi::xml_node img = holder.child("image");
    if (!img) return;
    text_attr(img, "source", out, "image");
    number_attr(img, "width", out, "imagewidth");
    number_attr(img, "height", out, "imageheight");
    if (const pugi::xml_attribute trans = img.attribute("trans"))
        out["transparentcolor"] = "#" + std::string(trans.value());
}

// "x,y x,y ...": a point that does not read as two numbers reads as text, for the map's checks to refuse.
json points(const std::string& text) {
    // For "0,0 16,8" the first pair ends at index 3 and the next starts at 4. No further space is
    // found there, so min turns npos into the size, 8; at becomes 9 and the loop ends.
    json out = json::array();
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string pair = text.substr(at, end - at);
        at = end + 1;
        // Two spaces in a row give an empty pair, which is no point.
        if (pair.empty()) continue;
        const std::size_t comma = pair.find(',');
        if (comma == std::string::npos) {
            // Without a comma neither coordinate can be told, so both carry the whole pair as
            // text.
            out.push_back({{"x", pair}, {"y", pair}});
            continue;
        }
        // Coordinates are kept as floats, "16" as 16.0. Only the first comma splits, so "1,2,3"
        // leaves y as the text "2,3".
        out.push_back({{"x", number_or_text(pair.substr(0, comma), false)},
                       {"y", number_or_text(pair.substr(comma + 1), false)}});
    }
    return out;
}

// Serves objects on a layer, collision shapes of a tile and the object of a template, so a change
// here reaches all three.
json object(const pugi::xml_node& o) {
    json out = json::object();
    for (const char* key : {"id", "x", "y", "width", "height", "rotation", "gid"}) number_attr(o, key, out);
    for (const char* key : {"name", "type", "class", "template"}) text_attr(o, key, out);
    if (const pugi::xml_attribute v = o.attribute("visible")) out["visible"] = v.as_int(1) != 0;
    // The shape is told by which child element is present. For <text> only its presence is kept,
    // as an empty object; its content is dropped.
    if (o.child("point")) out["point"] = true;
    if (o.child("ellipse")) out["ellipse"] = true;
    if (o.child("text")) out["text"] = json::object();
    for (const char* line : {"polygon", "polyline"})
        if (const pugi::xml_node n = o.child(line)) out[line] = points(n.attribute("points").value());
    const json props = properties(o);
    if (!props.empty()) out["properties"] = props;
    return out;
}

// Used for a tileset file's root and for a tileset embedded in a map. It does not read firstgid,
// which belongs to the map's entry and is added by read_xml_map.
json tileset(const pugi::xml_node& ts) {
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
        if (const pugi::xml_node group = t.child("objectgroup")) {
            // The group is rebuilt with just its type and objects; its other attributes are not
            // carried over.
            tile["objectgroup"] = {{"type", "objectgroup"}, {"objects", json::array()}};
            for (const pugi::xml_node& o : group.children("object"))
                tile["objectgroup"]["objects"].push_back(object(o));
        }
        if (const pugi::xml_node anim = t.child("animation")) {
            // Frames keep their order in the file.
            tile["animation"] = json::array();
            for (const pugi::xml_node& f : anim.children("frame")) {
                json frame = json::object();
                number_attr(f, "tileid", frame);
                number_attr(f, "duration", frame);
                tile["animation"].push_back(std::move(frame));
            }
        }
        const json tile_props = properties(t);
        if (!tile_props.empty()) tile["properties"] = tile_props;
        tiles.push_back(std::move(tile));
    }
    if (!tiles.empty()) out["tiles"] = std::move(tiles);
    return out;
}

// A layer's cells: CSV text, base64 text, or one <tile gid> element per cell.
json cells(const pugi::xml_node& holder, const std::string& encoding) {
    // Base64 stays undecoded text; the layer's encoding and compression members say how to read
    // it.
    if (encoding == "base64") return holder.text().get();
    json out = json::array();
    if (encoding.empty()) {
        // An element without a gid counts as 0, an empty cell, so the cells after it keep their
        // positions.
        for (const pugi::xml_node& t : holder.children("tile")) out.push_back(t.attribute("gid").as_ullong(0));
        return out;
    }
    std::string item;
    const std::string text = holder.text().get();
    // Runs one step past the end, where a made-up comma flushes the last item: "1,2" yields both
    // cells.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : ',';
        if (c == ',') {
            // Empty items are dropped, so the trailing comma of a row adds no cell: "1,2,\n3,4"
            // gives four. An item that is no number stays text and keeps its place, so a later
            // check can name its index.
            if (item.find_first_not_of(" \t\r\n") != std::string::npos) out.push_back(number_or_text(item));
            item.clear();
        } else if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
            item.push_back(c);
        }
    }
    return out;
}

// Members shared by every kind of layer, groups included. visible is written as 0 or 1 in XML and
// becomes a boolean.
void layer_basics(const pugi::xml_node& l, json& out) {
    text_attr(l, "name", out);
    for (const char* key : {"opacity", "offsetx", "offsety", "parallaxx", "parallaxy"}) number_attr(l, key, out);
    text_attr(l, "tintcolor", out);
    if (const pugi::xml_attribute v = l.attribute("visible")) out["visible"] = v.as_int(1) != 0;
    const json props = properties(l);
    if (!props.empty()) out["properties"] = props;
}

// Converts the layers under a map or group in document order. depth counts the groups around
// parent, 0 for the map itself, so exactly kMaxGroupDepth groups may nest before the error.
json layers(const pugi::xml_node& parent, int depth, const std::string& shown) {
    json out = json::array();
    for (const pugi::xml_node& l : parent.children()) {
        const std::string kind = l.name();
        json layer = json::object();
        layer_basics(l, layer);
        if (kind == "layer") {
            layer["type"] = "tilelayer";
            // Without a <data> child this is a null node, which pugixml lets one query: the
            // encoding reads as empty and the layer gets an empty data array.
            const pugi::xml_node data = l.child("data");
            const std::string encoding = data.attribute("encoding").value();
            // Tiled's JSON names XML's one-element-per-cell form nowhere; it reads as an array.
            layer["encoding"] = encoding == "base64" ? "base64" : "csv";
            if (data.attribute("compression")) layer["compression"] = data.attribute("compression").value();
            // A layer holds either chunks or data, never both. Each chunk has its own position and
            // size, but the encoding stands on <data> and is passed down to them.
            if (data.child("chunk")) {
                layer["chunks"] = json::array();
                for (const pugi::xml_node& c : data.children("chunk")) {
                    json chunk = {{"data", cells(c, encoding)}};
                    for (const char* key : {"x", "y", "width", "height"}) number_attr(c, key, chunk);
                    layer["chunks"].push_back(std::move(chunk));
                }
            } else {
                layer["data"] = cells(data, encoding);
            }
        } else if (kind == "objectgroup") {
            layer["type"] = "objectgroup";
            text_attr(l, "draworder", layer);
            layer["objects"] = json::array();
            for (const pugi::xml_node& o : l.children("object")) layer["objects"].push_back(object(o));
        } else if (kind == "group") {
            // Checked before going deeper: the walk recurses.
            if (depth >= kMaxGroupDepth)
                throw LoadError(shown + ": map: groups nest deeper than " + std::to_string(kMaxGroupDepth));
            layer["type"] = "group";
            // A group's own attributes stay on the group; nothing is merged into its children
            // here.
            layer["layers"] = layers(l, depth + 1, shown);
        } else if (kind == "imagelayer") {
            layer["type"] = "imagelayer";
            for (const char* key : {"x", "y"}) number_attr(l, key, layer);
            for (const char* key : {"repeatx", "repeaty"})
                if (const pugi::xml_attribute v = l.attribute(key)) layer[key] = v.as_int(0) != 0;
            if (const pugi::xml_node img = l.child("image")) {
                text_attr(img, "source", layer, "image");
                if (const pugi::xml_attribute trans = img.attribute("trans"))
                    layer["transparentcolor"] = "#" + std::string(trans.value());
            }
        } else {
            // The parent's other children, such as <properties> and <tileset>, also come through
            // this loop and are no layers.
            continue;
        }
        out.push_back(std::move(layer));
    }
    return out;
}

}  // namespace

// The JSON holds its own copies of the texts, so it outlives the document.
json read_xml_tileset(const std::string& path, const std::string& shown) {
    const pugi::xml_document doc = open(path, shown, "tileset");
    return tileset(doc.child("tileset"));
}

json read_xml_map(const std::string& path, const std::string& shown) {
    const pugi::xml_document doc = open(path, shown, "map");
    const pugi::xml_node m = doc.child("map");
    json out = json::object();
    text_attr(m, "orientation", out);
    for (const char* key : {"width", "height", "tilewidth", "tileheight", "parallaxoriginx", "parallaxoriginy"})
        number_attr(m, key, out);
    if (const pugi::xml_attribute inf = m.attribute("infinite")) out["infinite"] = inf.as_int(0) != 0;
    const json props = properties(m);
    if (!props.empty()) out["properties"] = props;
    out["tilesets"] = json::array();
    for (const pugi::xml_node& ts : m.children("tileset")) {
        // An entry with a source is a reference and carries only firstgid and source, leaving the
        // other file to be read elsewhere. An embedded tileset is converted in full, and then gets
        // its firstgid.
        json entry = ts.attribute("source") ? json::object() : tileset(ts);
        number_attr(ts, "firstgid", entry);
        text_attr(ts, "source", entry);
        out["tilesets"].push_back(std::move(entry));
    }
    out["layers"] = layers(m, 0, shown);
    return out;
}

// Only the first <object> is used. The <tileset> is kept as a reference, firstgid and source,
// without which the object's gid could not be matched to a tileset.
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
    // The comparison is exact and includes the dot; any other extension, ".TMX" among them, is
    // read as JSON.
    const std::string ext = std::filesystem::path(path).extension().string();
    if (ext == ".tsx") return read_xml_tileset(path, shown);
    if (ext == ".tx") return read_xml_template(path, shown);
    if (ext == ".tmx") return read_xml_map(path, shown);
    try {
        return read_json_file(path);
    } catch (const LoadError&) {
        // A LoadError passes through unchanged; the handler below turns other exceptions into one
        // that names the file as shown.
        throw;
    } catch (const std::exception& e) {
        throw LoadError(shown + ": " + e.what());
    }
}

}  // namespace qel::tiled
