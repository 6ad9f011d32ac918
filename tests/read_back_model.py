"""The model of a word document and its package: the import of a package into a JSON model, apply
of lines behind a model, and the judgement of an edit by reading its package back, which must
hold the text and the structure of the model that apply wrote beside it."""

import json
import pathlib
import re
import sys
import tempfile
import unicodedata

sys.path.insert(0, str(pathlib.Path(__file__).parent))

import program  # noqa: E402
import read_back_settings  # noqa: E402
from program import APPLY, IMPORT, JSON, WORD  # noqa: E402

# The place-holders of a model's text (docs/word_commands.md names them).
PARAGRAPH, FIELD_BEGIN, FIELD_SEPARATE, FIELD_END = "\r", "\x13", "\x14", "\x15"
CONTROL_START, CONTROL_END, MATH_START, MATH_END = "\x03", "\x04", "\x16", "\x17"
TABLE_START, TABLE_END, CELL, ROW = "\x1a", "\x1b", "\x07", "\x06"
SUB_BEGIN, SUB_END, SECTION, STORY = "\x1c", "\x1d", "\x0f", "\x1e"
NOTE_REFERENCE, COMMENT_REFERENCE, PICTURE, DRAWING = "\x02", "\x05", "\x12", "\x08"
OBJECT = "\x11"
MARKS = set(PARAGRAPH + FIELD_BEGIN + FIELD_SEPARATE + FIELD_END + CONTROL_START + CONTROL_END
            + MATH_START + MATH_END + TABLE_START + TABLE_END + CELL + ROW + SUB_BEGIN + SUB_END
            + SECTION + STORY + NOTE_REFERENCE + COMMENT_REFERENCE + PICTURE + DRAWING + OBJECT
            + "\x01\x09\x0b\x0c\x0e\x10\x18\x19\x1f")



def letter(unit):
    """Whether `unit` is a letter of a word or a mark that combines with one (an accent, a vowel
    sign, a point): each boundary between two of them is a place where an editor types, and
    Backspace takes one of them."""
    return unit.isalpha() or unicodedata.category(unit)[0] == "M"


# Repairs that give a document what the package needs where the model lacked it before the edit,
# which its undo does not take away: what the edit and its undo read back as is then not the
# document unedited.
SOUNDING_REPAIRS = ("a paragraph is added behind the table",)
# Repairs that take from the document what the package cannot hold after the edit, which its undo
# does not give back, as their warnings say (an equation deleted from a math paragraph, then typed
# back, leaves the paragraph without its properties of a math paragraph).
DROPPING_REPAIRS = ("it loses the properties of a math paragraph",)

# What apply answers (1001) of a line that types half of a surrogate pair alone.
LONE_SURROGATE = ("Missing low surrogate", "Invalid unicode code point")

# The marks whose run properties are compared: paragraph marks, and those that the package writes
# in no run, which read back plain.
COMPARED_MARKS = set(PARAGRAPH + SUB_BEGIN + SUB_END + SECTION + STORY)

# The property lists whose entries are structure: their keys are compared after reading back.
STRUCTURE = {"paragraph", "section", "headerContent", "footerContent", "footnoteContent",
             "endnoteContent", "commentContent", "textboxContent", "story", "field", "commentRef",
             "footnoteRef", "endnoteRef", "drawing", "table", "tableRow", "tableCell", "picture",
             "math", "embeddedObject", "sdt"}


def resources(copies):
    """The flags that let a job find a document's pictures and attachments in `copies`: an import
    copies them there and names each by its copy's path (the pattern being the folder), so that
    apply, whose `tmp_path` it is, reads them, and an import of its package names them alike."""
    return {"tmp_path": copies, "img_uri_pattern": copies, "att_uri_pattern": copies}


def import_flags(source, model, copies):
    """The flags of a job that imports `source` into the JSON model `model`, its resources copied
    to `copies`."""
    return {"doc_type": WORD, "cmd_type": IMPORT, "out_type": JSON, "src_path": source,
            "dst_path": model} | resources(copies)


def import_model(source, model, copies):
    """Imports `source` into the JSON model `model`, its resources copied to `copies`: the parsed
    model, or why there is none."""
    return read_import(program.respond(import_flags(source, model, copies)), model)


def read_import(response, model):
    """The parsed model that an import answered with `response` wrote to `model`, or why there is
    none."""
    if response["retCode"] != 0:
        return None, f"the import answers {response['retCode']}: {response['retMsg'][-300:]}"
    if not pathlib.Path(model).exists():
        return None, "the import answers 0 and writes no model"
    return json.loads(pathlib.Path(model).read_text()), None


def text_of(model):
    return model["commands"][0]["mutations"][0]["s"]


# The lists whose values are compared too, as an edit may change them: the properties of
# controls, fields and math objects, of paragraphs and sections, of drawings, pictures and
# embedded objects, of references and story breaks, and of the marks of headers, footers, notes,
# comments and text boxes; and the kind of each tracked change.
NAMED = {"sdt", "paragraph", "drawing", "picture", "embeddedObject", "commentRef", "footnoteRef",
         "endnoteRef", "headerContent", "footerContent", "footnoteContent", "endnoteContent",
         "commentContent", "textboxContent", "section"}
VALUED = {"math", "field", "story"} | NAMED
# The names of parts and shapes in NAMED lists, which an import gives anew in the order it reads
# them (a note's and its reference's id, a header's and the section's reference to it, a text
# box's and its shape's, a chart's part, which the export numbers in the order it writes them):
# compared by which of them are one, in the order of the text, among the names of each kind of
# story (NAME_KINDS: a list's kind, or that of a member of its entries).
NAMES = {"id", "refId", "parentId", "contentId", "idSame", "chartId"}
NAME_KINDS = {"footnoteRef": "footnote", "footnoteContent": "footnote", "endnoteRef": "endnote",
              "endnoteContent": "endnote", "commentRef": "comment", "commentContent": "comment",
              "headerContent": "header", "headerReference": "header", "footerContent": "footer",
              "footerReference": "footer", "textboxContent": "text box", "contentId": "text box",
              "idSame": "shape", "chartId": "chart"}
# The kinds of range whose ids an import gives anew: a bookmark's, which the package numbers, and a
# comment's, which the import numbers in the order it reads the comments.
# A comment's range is numbered with its comment's reference and story.
IMPORTED_IDS = {"bookmarkRange": "bookmark", "commentRange": "comment"}
# Of paragraphs and controls, the names of styles and lists, which an import gives anew in the
# order it reads them: compared like the names above.
STYLED = {"pStyle", "rStyle", "numId", "tblStyle"}
# What the package numbers anew whatever the model says: the ids of a drawing and of a picture's
# own shape, unique in a package where the model may give two alike (a drawing pasted beside
# itself).
RENUMBERED = {"cNvPr", "docPr"}
# The lists of tables, their rows and cells, which the import gives every mark and break of a
# table, on the table's own properties for its marks: the values of those of its own marks are
# compared (its style among the names of STYLED), but for the grid and the widths that the import
# lays out anew (LAID_OUT: a table of no grid gets one from its cells, a cell across the whole grid
# a grid of one column).
LEVELLED = {"table", "tableRow", "tableCell"}
LAID_OUT = {"tblGrid", "tcW", "gridSpan", "tblIndRight"}


def laid_out(value):
    """The entry `value` of a table, a row or a cell without what the import lays out anew."""
    kept = {name: inner for name, inner in value.items() if name not in LAID_OUT}
    if isinstance(kept.get("tblPr"), dict):
        kept["tblPr"] = laid_out(kept["tblPr"])
    return kept


def on_off_members():
    """The names, in the model's JSON, of the members of the word model that are on/off values
    (`CTOnOffWml`), read from the mirror messages that the build generates."""
    found = set()
    for schema in (program.BINARY_DIR / "generated/collab/ooxml/pb").glob("*.proto"):
        for declared in re.finditer(r"^\s*(?:optional\s+)?CTOnOffWml\s+(\w+)\s*=",
                                    schema.read_text(), re.M):
            found.add(re.sub(r"_(\w)", lambda letter: letter.group(1).upper(), declared[1]))
    return frozenset(found)


# An on/off value that says no `val` is off (`keepNext: {}`), as the model's readers take it: an
# explicit off, which says something that its absence does not.
ON_OFF = on_off_members()
OFF = {"val": False}


def pruned(value, names=None, kind=None):
    """`value` without its empty messages and strings, which say nothing that their absence does
    not, but for an on/off value, which is off (ON_OFF). With `names`, a dict of the names met before (NAMES) by their kind of story, each name of
    `kind` (or of the kind that a member names, NAME_KINDS) is given as the number of its first
    sight, and what the package numbers anew (RENUMBERED) is left out."""
    if isinstance(value, list):
        return [pruned(inner, names, kind) for inner in value]
    if not isinstance(value, dict):
        return value
    kept = {}
    for name, inner in value.items():
        if names is not None and name in RENUMBERED and isinstance(inner, dict):
            inner = {key: found for key, found in inner.items() if key != "id"}
        if names is not None and name in ("fallback", "shapedefaults"):
            # The text boxes of a drawing's form for other readers, and those of the defaults of
            # new shapes, name no story of the model: an import names each anew.
            inner = json.loads(json.dumps(inner), object_hook=lambda found: {
                key: held for key, held in found.items() if key != "contentId"})
        if names is not None and name == "extLst" and isinstance(inner, dict):
            # An extension that holds nothing the model reads is no element of the package.
            inner = {"ext": [ext for ext in inner.get("ext", []) if set(ext) - {"uri"}]}
        if names is not None and name in STYLED and isinstance(inner, dict) and "val" in inner:
            inner = inner | {"val": f"#{names.setdefault((name, inner['val']), len(names))}"}
        if name in ON_OFF and inner == {}:
            inner = OFF
        own = NAME_KINDS.get(name, kind)
        if names is not None and name in NAMES and isinstance(inner, str):
            inner = f"#{names.setdefault((own, inner), len(names))}"
        kept[name] = pruned(inner, names, own)
    return {name: inner for name, inner in kept.items() if inner not in ({}, "", [])}


# The members of the parts of the whole document of each model compared, by the text of those
# parts: most edits leave them as they were, and a package reads them back alike each time.
SETTINGS_SEEN = {}


def setting_entries(model):
    """The members of each part of the whole document that the model holds, as they are compared:
    {"setting " + part: [(name, JSON)]}."""
    held = read_back_settings.parts(model)
    key = json.dumps(held)
    found = SETTINGS_SEEN.get(key)
    if found is None:
        found = {}
        for part, value in read_back_settings.comparable(held).items():
            # The settings name shapes' text boxes, which an import numbers anew.
            names = {} if part == "settings" else None
            found["setting " + part] = [
                (name, json.dumps(pruned(inner, names, part), sort_keys=True))
                for name, inner in value.items()]
        if len(SETTINGS_SEEN) > 64:
            SETTINGS_SEEN.clear()
        SETTINGS_SEEN[key] = found
    return found


def range_names(mutation, names):
    """What names a range beside its place: its id, and of a bookmark or a move its name, and of a
    tracked change its kind. An id that the import gives anew (IMPORTED_IDS) is compared by which
    ranges of its kind share it, in the order of the text, as the names of NAMES are."""
    kind = mutation.get("rt", "")
    value = mutation.get("pr", {}).get(kind, {})
    found = mutation.get("id", "")
    if kind in IMPORTED_IDS:
        found = f"#{names.setdefault((IMPORTED_IDS[kind], found), len(names))}"
    return (found, value.get("name", ""), value.get("type", ""))


def entries(model):
    """The model's structure: the keys of its structural property entries, by list, and its
    ranges, by kind, each list sorted; of the lists of VALUED their values too, of tables, their
    rows and cells their levels, of ranges their ids and names (range_names), and each member of
    the parts of the whole document (read_back_settings.comparable)."""
    found, names = {}, {}
    for command in model["commands"]:
        # Ranges at one place are numbered in the order of their ends and names.
        in_order = sorted(command["mutations"][1:], key=lambda m: (
            m.get("bi", 0), m.get("mt", ""), m.get("ei", 0),
            m.get("pr", {}).get(m.get("rt", ""), {}).get("name", "")))
        for mutation in in_order:
            kind = mutation.get("ty")
            if kind == "mp" and mutation.get("mt") in STRUCTURE:
                key = mutation["mt"]
            elif kind == "ir":
                key = "range " + mutation.get("rt", "")
            else:
                continue
            entry = (mutation.get("bi", 0), mutation.get("ei", 0))
            if key in VALUED:
                value = pruned(mutation["pr"].get(key), names if key in NAMED else None,
                               NAME_KINDS.get(key, key))
                entry += (json.dumps(value, sort_keys=True),)
            elif key in LEVELLED and not mutation["pr"].get(key, {}).get("isPlaceholder"):
                value = pruned(laid_out(mutation["pr"].get(key, {})), names, key)
                entry += (json.dumps(value, sort_keys=True),)
            elif kind == "ir":
                entry += range_names(mutation, names)
            found.setdefault(key, []).append(entry)
    found |= setting_entries(model)
    return {key: sorted(value) for key, value in found.items()}


def run_formats(model):
    """The run properties of each character of the model's text that is no mark (MARKS) or one of
    COMPARED_MARKS, as a pruned JSON text (None for other marks and for text of no run): runs
    that the package cuts or joins otherwise than the model hold the same. The names of styles
    among them are compared by which of them are one, and whether a run holds a mark is the
    package's to say."""
    text = text_of(model)
    formats, names = [None] * len(text), {}
    runs = [m for m in model["commands"][0]["mutations"][1:]
            if m.get("ty") == "mp" and m.get("mt") == "run"]
    for run in sorted(runs, key=lambda m: m["bi"]):
        value = {name: inner for name, inner in run["pr"].get("run", {}).items()
                 if name != "isPlaceholder"}
        written = json.dumps(pruned(value, names, "run"), sort_keys=True)
        for at in range(run["bi"], min(run["ei"], len(text))):
            if text[at] in COMPARED_MARKS or text[at] not in MARKS:
                formats[at] = written
    return formats


def stories(text):
    """The text cut at its story breaks, each story with its number."""
    return list(enumerate(text.split(STORY)))


def joined_changes(ranges):
    """Tracked changes of one kind that meet, each (bi, ei, id, name, kind), as one: the pieces
    into which a paragraph mark typed inside a change cuts it, which a reader shows as one change,
    stay pieces once the mark goes."""
    ending = {}  # By where each ends, its name and its kind.
    for entry in sorted(ranges):
        meeting = ending.get((entry[0],) + entry[3:])
        before = meeting.pop() if meeting else None
        joined = entry if before is None else (before[0], entry[1]) + before[2:]
        ending.setdefault((joined[1],) + joined[3:], []).append(joined)
    return sorted(entry for found in ending.values() for entry in found)


def differences(written, read, pieces_joined=False):
    """How the model read back from the package differs from the one that apply wrote; with
    `pieces_joined`, tracked changes that meet compared as one (joined_changes)."""
    found = []
    text, again = text_of(written), text_of(read)
    if text != again:
        for (number, story), (_, other) in zip(stories(text), stories(again)):
            if story != other:
                at = next((i for i, (a, b) in enumerate(zip(story, other)) if a != b),
                          min(len(story), len(other)))
                found.append(f"story {number} reads {other[max(at - 12, 0):at + 12]!r} at {at} "
                             f"where the model has {story[max(at - 12, 0):at + 12]!r}")
                break
        else:
            found.append(f"{len(again.split(STORY))} stories read back, {len(text.split(STORY))} "
                         "written")
        return found
    mine, theirs = entries(written), entries(read)
    if pieces_joined:
        for found_entries in (mine, theirs):
            if "range revisionRange" in found_entries:
                found_entries["range revisionRange"] = joined_changes(
                    found_entries["range revisionRange"])
    formats, again = run_formats(written), run_formats(read)
    if formats != again:
        at = next(at for at, (a, b) in enumerate(zip(formats, again)) if a != b)
        found.append(f"the run properties at {at} read back as {again[at]}, where the model has "
                     f"{formats[at]}")
    for key in sorted(set(mine) | set(theirs)):
        a, b = mine.get(key, []), theirs.get(key, [])
        if key.startswith("setting "):
            # What the model leaves out of a part, the package writes as its default.
            if a != b and (differs := read_back_settings.difference(
                    key.removeprefix("setting "), dict(a), dict(b))) is not None:
                found.append(f"{key}: {differs}")
            continue
        if a != b:
            missing = sorted(set(a) - set(b))[:3]
            extra = sorted(set(b) - set(a))[:3]
            found.append(f"{key}: {len(a)} written, {len(b)} read back (missing {missing}, "
                         f"extra {extra})")
    return found


# ---- Jobs ----

def line(mutations, kind="DocInsertText"):
    return json.dumps({"commands": [{"type": kind, "mutations": mutations}]})


def apply_flags(model_text, lines, folder, copies):
    """The flags of a job that applies the lines behind the model (its text `model_text`), whose
    resources are in `copies`, in `folder`, and the package that it writes."""
    folder = pathlib.Path(folder)
    source = folder / "revisions.txt"
    source.write_text(model_text + "\n" + "\n".join(lines) + "\n")
    target = folder / "applied.docx"
    target.unlink(missing_ok=True)
    return {"doc_type": WORD, "cmd_type": APPLY, "src_path": source, "dst_path": target,
            "tmp_path": copies}, target


def apply(model_path, lines, folder, copies):
    """Applies the lines behind the model, whose resources are in `copies`; the response and the
    package, or its absence."""
    flags, target = apply_flags(pathlib.Path(model_path).read_text(), lines, folder, copies)
    return program.respond(flags), target


def judge(model_path, lines, plain, folder, copies, intent=None):
    """What apply makes of `lines`: "accepted", "refused" or a finding."""
    response, target = apply(model_path, lines, folder, copies)
    return outcome(response, target, plain, folder, copies, intent=intent)


def outcome(response, target, plain, folder, copies, imported=None, intent=None):
    """What the response of apply and its package `target` say of an edit: "accepted", "refused"
    or a finding. `imported`, where given, is the response of the import of the package into
    read.json in `folder`, made already; else that import is made here. `intent`, where given, is
    a list of what the package must read back as too, as the edit meant it (Unedited,
    read_back_intent.Intent), each where its `judged` takes apply's message."""
    if response["retCode"] == 1022:
        if plain:
            return "an everyday edit is refused: " + response["retMsg"][-300:]
        return "refused"
    if response["retCode"] == 1001 and any(
            reason in response["retMsg"] for reason in LONE_SURROGATE):
        # Half of a surrogate pair alone is no character: the line reads as no JSON.
        return "refused"
    if response["retCode"] != 0:
        return f"answered {response['retCode']}: {response['retMsg'][-300:]}"
    written = json.loads(pathlib.Path(str(target) + ".json").read_text())
    model = pathlib.Path(folder) / "read.json"
    if imported is None:
        read, failure = import_model(target, model, copies)
    else:
        read, failure = read_import(imported, model)
    if read is None:
        return "the package cannot be imported again: " + failure
    found = differences(written, read)
    for meant in () if found else intent or ():
        if meant.judged(response["retMsg"]):
            found += [f"not as the edit meant it: {difference}" for difference in
                      meant.differences(target, read)]
    return "; ".join(found) if found else "accepted"


class Unedited:
    """The intent of an edit followed by its undo: the document unedited, read back (`path`),
    tracked changes that meet compared as one (differences)."""

    def __init__(self, path):
        self.path = path

    @staticmethod
    def judged(message):
        """Whether an edit that apply answered with `message` is judged against the intent: not
        where a repair gave the document what the package needs, which the undo does not take
        away, or took what the package cannot hold, which the undo does not give back."""
        return not any(repair in message for repair in SOUNDING_REPAIRS + DROPPING_REPAIRS)

    def differences(self, package, read):
        return differences(json.loads(pathlib.Path(self.path).read_text()), read, True)


class Refused:
    """The intent of an edit that apply must refuse: what it accepts is a finding."""

    def __init__(self, why):
        self.why = why

    @staticmethod
    def judged(message):
        return True

    def differences(self, package, read):
        return [f"accepted, though {self.why}"]


def judge_step(model_path, lines, plain, folder, copies, keep=None):
    """What apply makes of `lines`, judged in one process as judge_all() judges, and the model
    that its package reads back as (read.json in `folder`), which a chain of edits edits next.
    `keep`, where given, is handed the package of an accepted edit."""
    folder = pathlib.Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    flags, target = apply_flags(pathlib.Path(model_path).read_text(), lines, folder, copies)
    applied, imported = program.respond_in_one_process(
        [flags, import_flags(target, folder / "read.json", copies)])
    if applied is None or imported is None:
        found = judge(model_path, lines, plain, folder, copies)
    else:
        found = outcome(applied, target, plain, folder, copies, imported)
    if keep is not None and found == "accepted":
        keep(target)
    return found, folder / "read.json"


def judge_all(model_path, edits, folder, copies, keep=None):
    """What apply makes of each of `edits`, (lines, plain) or (lines, plain, intent), judged in one
    process: each applied
    and its package imported again through the C entry point, each in a folder of its own inside
    `folder`, removed after. An edit left unanswered (one before it ended the process) is judged
    in a process of its own, so that what ended it is found as that edit's outcome. `keep`, where
    given, is handed the number of each accepted edit and its package, before it is removed."""
    model_text = pathlib.Path(model_path).read_text()
    with tempfile.TemporaryDirectory(dir=folder) as scratch:
        jobs, made = [], []
        for number, (lines, plain, *intent) in enumerate(edits):
            work = pathlib.Path(scratch) / str(number)
            work.mkdir()
            flags, target = apply_flags(model_text, lines, work, copies)
            jobs += [flags, import_flags(target, work / "read.json", copies)]
            made.append((lines, plain, work, target, intent[0] if intent else None))
        responses = program.respond_in_one_process(jobs)
        found = []
        for number, (lines, plain, work, target, intent) in enumerate(made):
            applied, imported = responses[2 * number], responses[2 * number + 1]
            if applied is None or imported is None:
                found.append(judge(model_path, lines, plain, work, copies, intent))
            else:
                found.append(outcome(applied, target, plain, work, copies, imported, intent))
            if keep is not None and found[-1] == "accepted":
                keep(number, target)
        return found
