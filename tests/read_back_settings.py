"""The parts of the whole document that `ms` changes in read_back.py's random edits (the numbering,
the page colour, the fonts, the styles, the settings, the web settings and the theme): what an
editor changes of each, with what its undo sends back, and the form in which the read-back
compares them, without the names that an import gives anew."""

import hashlib
import json

# The parts, by the name of their list (`mt`).
PARTS = ("numbering", "background", "fonts", "styles", "settings", "webSettings", "themes")

# Changes that any document takes, each a patch of one part and what its undo sends back: headers
# of even pages, mirrored margins, the tab stops, the zoom, hyphenation, the colour of the pages,
# and what a page saved for the web holds.
FIXED = (
    ("settings", {"evenAndOddHeaders": {"val": True}}, {"evenAndOddHeaders": {"val": False}}),
    ("settings", {"mirrorMargins": {"val": True}}, {"mirrorMargins": {"val": False}}),
    ("settings", {"defaultTabStop": {"val": 360}}, {"defaultTabStop": {"val": 720}}),
    ("settings", {"zoom": {"percent": 150}}, {"zoom": {"percent": 100}}),
    ("settings", {"autoHyphenation": {"val": True}}, {"autoHyphenation": {"val": False}}),
    ("background", {"color": "FFEEDD"}, {"color": "FFFFFF"}),
    ("webSettings", {"optimizeForBrowser": {"val": True}}, {"optimizeForBrowser": {"val": False}}),
    ("webSettings", {"allowPng": {"val": True}}, {"allowPng": {"val": False}}),
    ("webSettings", {"doNotSaveAsSingleFile": {"val": True}},
     {"doNotSaveAsSingleFile": {"val": False}}))
# What an editor changes of a style (its font made bold or red, its paragraphs centred, its size in
# the model's tenths of a half point),
# of a numbering's level (its format with its text, where it starts, its indent) and of a font.
STYLE_CHANGES = ({"rPr": {"b": {"val": True}}}, {"rPr": {"color": {"val": "FF0000"}}},
                 {"pPr": {"jc": {"val": "STJcWml_center"}}}, {"rPr": {"sz": {"val": 280}}})
LEVEL_FORMATS = ("STNumberFormat_upperRoman", "STNumberFormat_lowerLetter",
                 "STNumberFormat_decimal", "STNumberFormat_bullet")
FONT_FAMILIES = ("STFontFamilyWml_roman", "STFontFamilyWml_swiss", "STFontFamilyWml_modern")


def parts(model):
    """The parts of the whole document that the model holds, by name."""
    return {m["mt"]: m["pr"].get(m["mt"], {}) for m in model["commands"][0]["mutations"][1:]
            if m.get("ty") == "ms" and m.get("mt") in PARTS}


def back(entry, patch):
    """What takes back `patch` of `entry`: of each value that it sets, the one that the entry holds
    there, or, where it holds none, a switch turned off and any other value as the patch has it."""
    made = {}
    for name, value in patch.items():
        held = entry.get(name) if isinstance(entry, dict) else None
        switch = isinstance(value, dict) and set(value) == {"val"} and isinstance(
            value["val"], bool)
        if isinstance(value, dict) and not switch:
            made[name] = back(held if isinstance(held, dict) else {}, value)
        elif held is not None:
            made[name] = held
        else:
            made[name] = {"val": False} if isinstance(value, dict) else value
    return made


def fresh_name(rng, taken):
    """A name of six hexadecimal digits, as the import gives styles and lists, that no entry of
    `taken` has."""
    while (name := f"{rng.randrange(0x900000, 0xa00000):06x}") in taken:
        pass
    return name


def style_change(styles, rng):
    """A change of the styles: one style changed, added (based on another) or sent as it stands,
    or the defaults' size; with its undo."""
    entries = styles.get("style", {})
    defaults = styles.get("docDefaults", {}).get("rPrDefault", {}).get("rPr")
    way = rng.randrange(4)
    if (way == 3 or not entries) and defaults:
        # The size of the defaults' text, where they hold run properties: the package gives
        # default run properties without fonts the theme's.
        return ({"docDefaults": {"rPrDefault": {"rPr": {"sz": {"val": 280}}}}},
                {"docDefaults": {"rPrDefault": {"rPr": {"sz": defaults.get("sz", {"val": 220})}}}})
    if not entries:
        return None
    key = rng.choice(sorted(entries))
    if way == 0:
        patch = rng.choice(STYLE_CHANGES)
        return {"style": {key: patch}}, {"style": {key: back(entries[key], patch)}}
    if way == 1:
        name = fresh_name(rng, entries)
        added = {"name": {"val": f"Added {name}"}, "type": "STStyleType_paragraph",
                 "styleId": name} | rng.choice(STYLE_CHANGES)
        if entries[key].get("type") == "STStyleType_paragraph":
            added["basedOn"] = {"val": key}
        return ({"style": {name: added}},
                {"styleMapOp": {"opType": "Delete", "opKey": name}})
    return {"style": {key: entries[key]}}, {"style": {key: entries[key]}}


def numbering_change(numbering, rng):
    """A change of a level of a list: its format and text, its start or its indent; the list sent
    as it stands; or a list added (where the document holds none, always); with its undo."""
    abstracts = {key: value for key, value in numbering.get("abstractNum", {}).items()
                 if value.get("lvl")}
    if not abstracts or rng.random() < 0.25:
        # A list added: its one level, and the list that names it.
        taken = set(numbering.get("abstractNum", {})) | set(numbering.get("num", {}))
        key = fresh_name(rng, taken)
        name = fresh_name(rng, taken | {key})
        level = {"ilvl": 0, "start": {"val": 1}, "numFmt": {"val": rng.choice(LEVEL_FORMATS)},
                 "lvlText": {"val": "%1."}, "lvlJc": {"val": "STJcWml_left"},
                 "pPr": {"ind": {"left": 720, "hanging": 360}}}
        return ({"abstractNum": {key: {"abstractNumId": key, "lvl": {"0": level}}},
                 "num": {name: {"numId": name, "abstractNumId": {"val": key}}}},
                {"abstractNumMapOp": {"opType": "Delete", "opKey": key},
                 "numMapOp": {"opType": "Delete", "opKey": name}})
    key = rng.choice(sorted(abstracts))
    levels = abstracts[key]["lvl"]
    level = rng.choice(sorted(levels))
    way = rng.randrange(4)
    if way == 3:
        whole = {"abstractNum": {key: abstracts[key]}}
        return whole, whole
    if way == 0:
        number = int(level) + 1 if level.isdigit() else 1
        patch = {"numFmt": {"val": rng.choice(LEVEL_FORMATS)}, "lvlText": {"val": f"%{number})"}}
    elif way == 1:
        patch = {"start": {"val": 3}}
    else:
        patch = {"pPr": {"ind": {"left": 1080, "hanging": 360}}}
    return ({"abstractNum": {key: {"lvl": {level: patch}}}},
            {"abstractNum": {key: {"lvl": {level: back(levels[level], patch)}}}})


def font_change(fonts, rng):
    """A font added, or one's family changed, with its undo."""
    entries = fonts.get("font", {})
    if entries and rng.random() < 0.5:
        name = rng.choice(sorted(entries))
        patch = {"family": {"val": rng.choice(FONT_FAMILIES)}}
        return {"font": {name: patch}}, {"font": {name: back(entries[name], patch)}}
    name = f"Added Font {rng.randrange(100)}"
    if name in entries:
        return {"font": {name: entries[name]}}, {"font": {name: entries[name]}}
    added = {"name": name, "family": {"val": rng.choice(FONT_FAMILIES)},
             "pitch": {"val": "STPitch_variable"}}
    return {"font": {name: added}}, {"fontMapOp": {"opType": "Delete", "opKey": name}}


def theme_change(themes, rng):
    """A colour or the heading font of the theme changed, with its undo. None where the document
    holds no theme."""
    elements = themes.get("themeElements", {})
    if rng.random() < 0.5 and "accent1" in elements.get("clrScheme", {}):
        held = elements["clrScheme"]["accent1"]
        return ({"themeElements": {"clrScheme": {"accent1": {"srgbClr": {"val": "C00000"}}}}},
                {"themeElements": {"clrScheme": {"accent1": held}}})
    if "latin" in elements.get("fontScheme", {}).get("majorFont", {}):
        held = elements["fontScheme"]["majorFont"]["latin"]
        return ({"themeElements": {"fontScheme": {"majorFont": {"latin": {
                    "typeface": "Georgia"}}}}},
                {"themeElements": {"fontScheme": {"majorFont": {"latin": held}}}})
    return None


def replacing_lists(value):
    """`value` with each list in it, at every depth, marked to take the place of the list that it
    patches (its companion `…Op` set to `Set`), as the program's own undo sends what a patch
    takes back: a list in a patch is otherwise added to the one there."""
    if not isinstance(value, dict):
        return value
    made = {}
    for name, inner in value.items():
        made[name] = replacing_lists(inner)
        if isinstance(inner, list):
            made[name + "Op"] = {"opType": "Set"}
    return made


def held(model_parts, rng, parts):
    """A member of one of `parts` sent back as the model holds it, as an undo of another client
    sends it; None where the model holds none."""
    found = [(part, name) for part in parts for name in sorted(model_parts.get(part, {}))]
    if not found:
        return None
    part, name = rng.choice(found)
    value = replacing_lists({name: model_parts[part][name]})
    return part, value, value


# What changes each part, given the part as the model holds it and the draw: (patch, undo), or
# None where the document cannot take the change (a theme's colour where it holds no theme).
CHANGES = {"styles": style_change, "numbering": numbering_change, "fonts": font_change,
           "themes": theme_change}


def change(model_parts, rng, part=None):
    """A change of one part of the whole document, of `part` where given, as an editor sends it:
    (part, patch, undo). Of the kinds drawn, one that the document cannot take (a style where it
    holds none) gives way to a change that any document takes."""
    if part is None:
        part = rng.choice(("fixed", "styles", "numbering", "fonts", "themes", "held"))
    if part in CHANGES and (made := CHANGES[part](model_parts.get(part, {}), rng)) is not None:
        return (part, *map(replacing_lists, made))
    if part in ("held", "settings", "webSettings", "background") and rng.random() < 0.5 and (
            made := held(model_parts, rng, ("settings", "webSettings", "background")
                         if part == "held" else (part,))) is not None:
        return made
    part, patch, undo = rng.choice([found for found in FIXED
                                    if part in (found[0], "fixed", "held")] or FIXED)
    # The undo sends back what the part holds, where it holds the member.
    entry = model_parts.get(part, {})
    return part, patch, {name: entry.get(name, value) for name, value in undo.items()}


# Members of a style that name another style, and of a list's level and a style's paragraphs the
# list that they name.
STYLE_NAMES = {"basedOn", "next", "link", "styleId", "pStyle", "rStyle", "tblStyle",
               "numStyleLink", "styleLink"}


def digest(value):
    return hashlib.sha1(json.dumps(value, sort_keys=True).encode()).hexdigest()[:12]


def renamed(value, kinds):
    """`value` with each name that a member of `kinds` gives ({member: {name: new name}}), as its
    value or its "val", replaced as that member's table says."""
    if isinstance(value, list):
        return [renamed(inner, kinds) for inner in value]
    if not isinstance(value, dict):
        return value
    made = {}
    for name, inner in value.items():
        table = kinds.get(name)
        if table is not None and isinstance(inner, str):
            inner = table.get(inner, inner)
        elif table is not None and isinstance(inner, dict) and isinstance(inner.get("val"), str):
            inner = inner | {"val": table.get(inner["val"], inner["val"])}
        else:
            inner = renamed(inner, kinds)
        made[name] = inner
    return made


def comparable(model_parts):
    """Each part as the read-back compares it, by name: the ids of styles, lists and their
    pictures, which an import gives anew in the order it reads them, replaced by what they name (a
    style by its type and name, a list by what it holds), and the notes that the settings name by
    how many they are (the notes are compared as stories)."""
    styles = model_parts.get("styles", {})
    style_names, seen = {}, set()
    for key, style in sorted(styles.get("style", {}).items()):
        name = f"{style.get('type', '')}:{style.get('name', {}).get('val', '')}"
        if name in seen:
            # Of two styles of one name, each by what it holds but the names of others.
            name += ":" + digest({k: v for k, v in style.items() if k not in STYLE_NAMES})
        seen.add(name)
        style_names[key] = name
    by_style = {member: style_names for member in STYLE_NAMES}
    numbering = model_parts.get("numbering", {})
    bullets = {key: digest({k: v for k, v in value.items() if k != "numPicBulletId"})
               for key, value in numbering.get("numPicBullet", {}).items()}
    abstracts = {key: renamed({k: v for k, v in value.items() if k != "abstractNumId"},
                              by_style | {"lvlPicBulletId": bullets})
                 for key, value in numbering.get("abstractNum", {}).items()}
    lists = {key: renamed({k: v for k, v in value.items() if k != "numId"},
                          {"abstractNumId": {k: digest(v) for k, v in abstracts.items()}})
             for key, value in numbering.get("num", {}).items()}
    kinds = by_style | {"numId": {key: digest(value) for key, value in lists.items()}}
    made = {}
    for part, value in model_parts.items():
        if part == "styles" and "highlight" in (
                defaults := value.get("docDefaults", {}).get("rPrDefault", {}).get("rPr", {})):
            # The export writes no highlight in the defaults, where none can show (the schema
            # that Word checks a file against has none there).
            value = json.loads(json.dumps(value))
            del value["docDefaults"]["rPrDefault"]["rPr"]["highlight"]
        if part == "numbering":
            value = {k: v for k, v in value.items() if k not in ("numPicBullet", "abstractNum",
                                                                 "num")}
            value |= {"numPicBullet": sorted(bullets.values()),
                      "abstractNum": sorted(json.dumps(v, sort_keys=True)
                                            for v in abstracts.values()),
                      "num": sorted(json.dumps(v, sort_keys=True) for v in lists.values())}
        elif part == "styles":
            value = renamed({k: v for k, v in value.items() if k != "style"}, kinds) | {
                "style": {style_names[key]: renamed(style, kinds)
                          for key, style in value.get("style", {}).items()}}
        elif part == "settings":
            value = dict(value)
            for notes, inner in (("footnotePr", "footnote"), ("endnotePr", "endnote")):
                if isinstance(value.get(notes), dict) and isinstance(value[notes].get(inner), dict):
                    value[notes] = value[notes] | {inner: len(value[notes][inner])}
        made[part] = value
    return made


# The maps of parts whose entries are compared as a set: one that the package holds beyond the
# model's is one that an edit deleted.
WHOLE_MAPS = {("styles", ".style"), ("fonts", ".font")}


def difference(part, written, read):
    """Where what the package holds of `part` first differs from what the model holds, each given
    as {member: JSON}: the path of a value and both values, shortened; None where it holds all
    that the model holds, as what the model leaves out of a message the package may write as its
    default."""
    def said(a, b, path):
        return (f"{path} reads back as {json.dumps(b)[:150]}, where the model has "
                f"{json.dumps(a)[:150]}")

    def first(a, b, path):
        if isinstance(a, dict) and isinstance(b, dict):
            names = set(a) | set(b) if (part, path) in WHOLE_MAPS else set(a)
            for name in sorted(names):
                if name not in a or name not in b:
                    return said(a.get(name), b.get(name), f"{path}.{name}")
                if (found := first(a[name], b[name], f"{path}.{name}")) is not None:
                    return found
            return None
        if isinstance(a, list) and isinstance(b, list) and len(a) == len(b):
            for number, (x, y) in enumerate(zip(a, b)):
                if (found := first(x, y, f"{path}[{number}]")) is not None:
                    return found
            return None
        return None if a == b else said(a, b, path)

    def parsed(value):
        value = json.loads(value) if isinstance(value, str) else value
        if isinstance(value, list) and all(isinstance(inner, str) for inner in value):
            # The entries of a list compared by what they hold, sorted.
            return [json.loads(inner) if inner.startswith("{") else inner for inner in value]
        return value

    return first({name: parsed(value) for name, value in written.items()},
                 {name: parsed(value) for name, value in read.items()}, "")
