"""Values of properties as editors send them, of the model's own documents rather than of a list
written here: a table's, a row's or a cell's entry with one change (its alignment, borders,
shading, height, a style of another of the model's tables), or the entry of another table, row or
cell of the model, as formatting copied from one to another; a paragraph's or a run's properties
copied from another of the model's (as a format painter sends them); and their undo."""

import json
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).parent))

from read_back_model import MARKS, TABLE_END, TABLE_START  # noqa: E402

BORDER = {"val": "STBorder_single", "color": "STHexColorAuto_auto", "sz": 4, "space": 0}
SHADED = {"shd": {"val": "STShd_clear", "color": "STHexColorAuto_auto", "fill": "D9D9D9"}}
MARGINS = {side: {"w": 57, "type": "STTblWidth_dxa"} for side in ("left", "right")}
# What an editor changes of a table's own properties (`tblPr`), of a row's and of a cell's.
TABLE_CHANGES = {
    "table": ({"jc": {"val": "STJcTable_center"}}, {"jc": {"val": "STJcTable_right"}},
              {"tblBorders": {side: BORDER for side in ("top", "left", "bottom", "right",
                                                        "insideH", "insideV")}},
              {"tblInd": {"w": 360, "type": "STTblWidth_dxa"}}, SHADED,
              {"tblCellMar": MARGINS}, {"tblCaption": {"val": "Caption"}},
              {"tblLook": {"firstRow": True, "lastRow": False, "firstColumn": True,
                           "lastColumn": False, "noHBand": False, "noVBand": True,
                           "val": "04A0"}}),
    "tableRow": ({"trHeight": {"val": 567, "hRule": "STHeightRule_atLeast"}},
                 {"trHeight": {"val": 400, "hRule": "STHeightRule_exact"}},
                 {"tblHeader": {"val": True}}, {"cantSplit": {"val": True}},
                 {"jc": {"val": "STJcTable_center"}}),
    "tableCell": (SHADED, {"vAlign": {"val": "STVerticalJc_center"}},
                  {"vAlign": {"val": "STVerticalJc_bottom"}},
                  {"tcBorders": {side: BORDER for side in ("top", "bottom")}},
                  {"noWrap": {"val": True}}, {"textDirection": {"val": "STTextDirectionWml_btLr"}},
                  {"tcMar": MARGINS}),
}
# What a table's, a row's or a cell's entry keeps of its own when another's is copied onto it:
# where it stands, and the grid and widths that its own columns give it.
OWN = {"nestingLevel", "isBegin", "isPlaceholder", "tblGrid", "tcW", "gridSpan", "vMerge",
       "hMerge", "tblIndRight", "tblW", "tblPrChange", "trPrChange", "tcPrChange", "ins", "del"}
# What a paragraph's properties copied onto another leave of the other's own: a tracked change of
# its properties and its display of math, which go with its own text.
PARAGRAPH_OWN = {"pPrChange", "isOMathPara", "oMathParaPr", "isPlaceholder", "rPr", "sectPr"}
# What of a section's properties is its layout on the page, which an editor copies from one section
# to another.
LAYOUT = ("pgSz", "pgMar", "cols", "docGrid", "pgBorders", "vAlign", "lnNumType", "textDirection")
# The shares of changes of tables, rows and cells that copy another's entry, of paragraphs' and
# runs' changes that copy another's properties, of changes of a section's layout that copy
# another's, and of bookmarks inserted that move one of the model's.
COPIED_TABLES, COPIED_PARAGRAPHS, COPIED_RUNS, COPIED_LAYOUTS = 0.4, 0.5, 0.4, 0.5
MOVED_BOOKMARKS = 0.3


def entry_at(places, at, list_name):
    """The entry of `list_name` that the model holds on the character at `at`, or an empty one."""
    return json.loads(json.dumps(next(
        (m["pr"][list_name] for m in places.properties.get(at + 1, [])
         if m.get("mt") == list_name), {})))


def table_end(text, at):
    """The end mark of the table whose start or end mark is at `at`."""
    depth = 0
    for end in range(at, len(text)):
        depth += {TABLE_START: 1, TABLE_END: -1}.get(text[end], 0)
        if depth <= 0:
            return end
    return at


def own_part(list_name, entry):
    """The part of a table's entry that holds its own properties, as TABLE_CHANGES change them."""
    return entry.setdefault("tblPr", {}) if list_name == "table" else entry


def table_value(places, at, list_name, rng):
    """A change of the table, row or cell whose mark is at `at`, as the model holds it: another
    of the model's entries of its list copied onto it (but for what stays its own, OWN), or one
    change of TABLE_CHANGES, or the style of another of the model's tables. The `pr` value."""
    entry = entry_at(places, at, list_name)
    own = own_part(list_name, entry)
    others = [key - 1 for key in places.keyed.get(list_name, []) if key - 1 != at]
    sources = [entry_at(places, other, list_name) for other in others]
    sources = [source for source in sources if not source.get("isPlaceholder")
               and set(own_part(list_name, source)) - OWN]
    if sources and rng.random() < COPIED_TABLES:
        copied = own_part(list_name, rng.choice(sources))
        own.update({name: value for name, value in copied.items() if name not in OWN})
        return {list_name: entry}
    styles = [own_part(list_name, source)["tblStyle"] for source in sources
              if "tblStyle" in own_part(list_name, source)]
    if list_name == "table" and styles and rng.random() < 0.3:
        own["tblStyle"] = rng.choice(styles)
    else:
        own.update(rng.choice(TABLE_CHANGES[list_name]))
    return {list_name: entry}


def paragraph_value(places, at, rng):
    """The properties of another paragraph of the model copied onto the paragraph mark at `at`,
    as a format painter sends them (but for what stays its own, PARAGRAPH_OWN), or None where the
    model holds no other with properties to copy."""
    if rng.random() >= COPIED_PARAGRAPHS:
        return None
    sources = [m["pr"]["paragraph"] for key in places.keyed.get("paragraph", []) if key != at
               for m in places.properties[key + 1] if m.get("mt") == "paragraph"]
    sources = [source for source in sources if set(source) - PARAGRAPH_OWN]
    if not sources:
        return None
    entry = entry_at(places, at, "paragraph")
    kept = {name: value for name, value in entry.items() if name in PARAGRAPH_OWN}
    copied = {name: value for name, value in rng.choice(sources).items()
              if name not in PARAGRAPH_OWN}
    return {"paragraph": json.loads(json.dumps(copied)) | kept}


def run_value(places, rng):
    """The properties of a run of letters of the model, as a format painter copies them onto
    other text, or None (COPIED_RUNS) where none is drawn or the model has no such run."""
    if rng.random() >= COPIED_RUNS:
        return None
    sources = [run["pr"].get("run", {}) for run in places.runs
               if run["ei"] > run["bi"] and not any(unit in MARKS
                                                     for unit in places.text[run["bi"]:run["ei"]])]
    sources = [source for source in sources if set(source) - {"isPlaceholder"}]
    if not sources:
        return None
    return {"run": {name: value for name, value in rng.choice(sources).items()
                    if name != "isPlaceholder"}}


def runs_restored(places, start, end):
    """The undo of run properties set over [start, end): the runs of the model there, each in
    the place of what was set, as an editor's undo of copied formatting sends them."""
    return [m | {"mm": "insert"} for m in places.retyped(start, end)[1:]
            if m.get("mt") == "run"]


def section_layout(places, at, rng):
    """The layout of another section of the model (LAYOUT) as a patch of the section whose break
    is at `at`, or None (COPIED_LAYOUTS) where none is drawn or the model has no other layout."""
    if rng.random() >= COPIED_LAYOUTS:
        return None
    layouts = [{name: m["pr"]["section"][name] for name in LAYOUT if name in m["pr"]["section"]}
               for key in places.keyed.get("section", []) if key != at
               for m in places.properties[key + 1] if m.get("mt") == "section"]
    layouts = [layout for layout in layouts if layout]
    return json.loads(json.dumps(rng.choice(layouts))) if layouts else None


def moved_bookmark(places, start, end, rng):
    """A bookmark of the model moved to [start, end) under its id and name, as an editor moves
    one: deleted, and inserted there (a range inserted under an id that the model holds leaves the
    one there as it stands). None (MOVED_BOOKMARKS) where none is drawn or the model holds none."""
    held = [m for m in places.ranges if m["rt"] == "bookmarkRange"]
    if not held or rng.random() >= MOVED_BOOKMARKS:
        return None
    chosen = rng.choice(held)
    return [{"ty": "dr", "rt": "bookmarkRange", "id": chosen["id"], "bi": chosen["bi"],
             "ei": chosen["ei"]},
            {name: value for name, value in chosen.items() if name != "bl"}
            | {"bi": start, "ei": end}]
