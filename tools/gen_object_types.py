#!/usr/bin/env python3
"""Write the game's templates as the map editor's object types: data/levels/.

- objecttypes.xml: the object-types file Tiled 1.8 reads (its type list and
  each type's default properties), named by qelvarin.tiled-project.
- qelvarin-classes.tiled-project: the same types as custom classes for the
  project files of Tiled 1.9 and later.

A type is a template that maps place (level structure, enemies, pickups and
boxes, hints) plus "Scaffold". Its properties are the settings a map may
override: every field that the template sets on a root game behaviour (a
number, a flag, an object reference, or the name of a template a map can
place), the gate references (`trigger`) the behaviour declares and the template
leaves unset, the hint's text, and the instance's `scale`. A field's type comes
from its declaration in the behaviour's header (float, int, bool).

Run: python3 tools/gen_object_types.py         (writes the files)
     python3 tools/gen_object_types.py --check (fails when they are stale)
"""
import glob
import json
import os
import re
import sys
from xml.sax.saxutils import quoteattr

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
TEMPLATES = os.path.join(ROOT, "data", "templates")
OUT = os.path.join(ROOT, "data", "levels")
# The template files whose templates maps place, with the colour Tiled shows them in.
PLACED = {"level.json": "#ff4080c0", "enemies.json": "#ffc04040", "pickups.json": "#ff40a040",
          "fx_hints.json": "#ffc0a040"}
# Runtime settings that maps set, beside the game behaviours' fields.
RUNTIME_SETTINGS = {"WorldText": ["text"]}
# The entity references that name a gate, which maps set though templates leave them unset.
GATES = ["trigger"]
SCAFFOLD = {"name": "Scaffold", "color": "#ff808080", "properties": []}


def runtime_types():
    names = set()
    for path in glob.glob(os.path.join(ROOT, "src", "engine", "**", "*.cpp"), recursive=True):
        with open(path) as f:
            names.update(re.findall(r"QEL_REGISTER_TYPE\((\w+)\)", f.read()))
    return names


def declared_type(component, field):
    """float, int or bool as the behaviour's header declares the field; None if not found."""
    pattern = re.compile(r"^\s*(float|int|bool)\s+%s\s*[=;{]" % re.escape(field), re.M)
    for path in glob.glob(os.path.join(ROOT, "src", "**", component + ".h"), recursive=True):
        with open(path) as f:
            m = pattern.search(f.read())
        if m:
            return m.group(1)
    return None


def entity_references(component):
    """Fields the behaviour's header declares as references to an entity."""
    names = []
    for path in glob.glob(os.path.join(ROOT, "src", "**", component + ".h"), recursive=True):
        with open(path) as f:
            names += re.findall(r"Ref<(?:qel::)?Entity>\s+(\w+)\s*[;={]", f.read())
    return names


def load_templates():
    by_name, placed = {}, []
    for path in sorted(glob.glob(os.path.join(TEMPLATES, "*.json"))):
        with open(path) as f:
            doc = json.load(f)
        for t in doc.get("templates", []):
            by_name[t["name"]] = t
            if os.path.basename(path) in PLACED:
                placed.append((t, PLACED[os.path.basename(path)]))
    return by_name, placed


def root_components(template, by_name, depth=0):
    comps = list(template.get("components", []))
    base = template.get("template")
    if base in by_name and depth < 8:
        comps += root_components(by_name[base], by_name, depth + 1)
    return comps


def prop(name, kind, value):
    return {"name": name, "type": kind, "value": value}


def properties(template, by_name, placeable, runtime):
    fields = []  # (component, field, value)
    for comp in root_components(template, by_name):
        kind = comp.get("type", "")
        for field, value in comp.items():
            if field == "type" or field.startswith("_"):
                continue
            if kind in runtime and field not in RUNTIME_SETTINGS.get(kind, []):
                continue
            fields.append((kind, field, value))
        if kind not in runtime:
            # A reference the template leaves unset is still one a map may set (a gate).
            fields += [(kind, ref, None) for ref in entity_references(kind) if ref in GATES and ref not in comp]
    counts = {}
    for _, field, _ in fields:
        counts[field] = counts.get(field, 0) + 1
    out = []
    for kind, field, value in fields:
        # A field name two components share is written with its component.
        name = field if counts[field] == 1 else "%s.%s" % (kind, field)
        declared = declared_type(kind, field)
        if value is None:
            out.append(prop(name, "object", 0))
        elif isinstance(value, bool):
            out.append(prop(name, "bool", value))
        elif isinstance(value, (int, float)):
            as_float = declared == "float" or (declared is None and isinstance(value, float))
            out.append(prop(name, "float", float(value)) if as_float else prop(name, "int", int(value)))
        elif isinstance(value, str) and (value in placeable or field in RUNTIME_SETTINGS.get(kind, [])):
            out.append(prop(name, "string", value))
    out.append(prop("scale", "string", json.dumps(template.get("scale", [1, 1]))))
    return sorted(out, key=lambda p: p["name"].lower())


def object_types():
    by_name, placed = load_templates()
    placeable = {t["name"] for t, _ in placed}
    runtime = runtime_types()
    types = [{"name": t["name"], "color": colour, "properties": properties(t, by_name, placeable, runtime)}
             for t, colour in placed]
    return sorted(types + [SCAFFOLD], key=lambda t: t["name"].lower())


def classes(types):
    out = []
    for i, t in enumerate(types, start=1):
        out.append({"id": i, "name": t["name"], "type": "class", "useAs": ["object"], "color": t["color"],
                    "drawFill": True, "members": t["properties"]})
    return out


def project(extra):
    doc = {"automappingRulesFile": "", "commands": [], "extensionsPath": "extensions", "folders": ["."],
           "propertyTypes": []}
    doc.update(extra)
    return doc


def xml_value(value):
    if isinstance(value, bool):
        return "true" if value else "false"
    return str(value)


def object_types_xml(types):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<objecttypes>"]
    for t in types:
        lines.append(" <objecttype name=%s color=%s>" % (quoteattr(t["name"]), quoteattr(t["color"])))
        for p in t["properties"]:
            lines.append("  <property name=%s type=%s default=%s/>"
                         % (quoteattr(p["name"]), quoteattr(p["type"]), quoteattr(xml_value(p["value"]))))
        lines.append(" </objecttype>")
    lines.append("</objecttypes>")
    return "\n".join(lines) + "\n"


def documents():
    types = object_types()
    return {
        "objecttypes.xml": object_types_xml(types),
        "qelvarin.tiled-project": text(project({"objectTypesFile": "objecttypes.xml"})),
        "qelvarin-classes.tiled-project": text(project({"propertyTypes": classes(types)})),
    }


def text(doc):
    return json.dumps(doc, indent=1, sort_keys=True) + "\n"


def main(argv):
    check = "--check" in argv
    stale = []
    for name, doc in documents().items():
        path = os.path.join(OUT, name)
        if check:
            current = open(path).read() if os.path.exists(path) else ""
            if current != doc:
                stale.append(name)
        else:
            with open(path, "w") as f:
                f.write(doc)
    if stale:
        print("stale (run python3 tools/gen_object_types.py): " + ", ".join(stale), file=sys.stderr)
        return 1
    print("object types are current" if check else "wrote the object types to data/levels")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
