"""Random edits of word models, drawn from the whole vocabulary of mutations that apply takes, and
the judgement of each by reading its package back: apply refuses the edit (1022), or the package
that it writes, imported again, holds the text and the ranges of the model that it wrote beside it
(`dst_path`.json), in every story. Everyday edits (text or Enter typed between letters, Backspace
between letters, a word made bold) are never refused.

Run by hand with any seed:

    python3 tests/read_back.py --seed 7 [--edits 20] [--corpus 12] [--keep FOLDER] [--reach]
    python3 tests/read_back.py --everyday --all --seed 7 [--edits 1]

The second tries only everyday edits, each kind in every kind of place that each document holds
(its body, headers, footers, notes, comments and text boxes, in cells, controls, fields' results
and tracked changes), over every document of the corpus.

It prints each finding and, last, the counts of edits accepted, refused and failed; with --reach,
before them, how many edits reached each kind of mutation and of position, and how many of those
were accepted, refused and failed: a kind that no edit reaches, or that is only ever refused, is
one that the run proves nothing of. The tests run it with the seed below
(word_read_back_corpus_test.py), and require an accepted edit of every kind that REACH names,
and with --everyday of every kind that EVERYDAY_REACH names."""

import argparse
import bisect
import concurrent.futures
import json
import os
import pathlib
import random
import shutil
import sys
import tempfile
from typing import NamedTuple

sys.path.insert(0, str(pathlib.Path(__file__).parent))

import corpus  # noqa: E402
import docx  # noqa: E402
import program  # noqa: E402
from program import APPLY, IMPORT, JSON, WORD  # noqa: E402

# The place-holders of a model's text (docs/program.md names them).
PARAGRAPH, FIELD_BEGIN, FIELD_SEPARATE, FIELD_END = "\r", "\x13", "\x14", "\x15"
CONTROL_START, CONTROL_END, MATH_START, MATH_END = "\x03", "\x04", "\x16", "\x17"
TABLE_START, TABLE_END, CELL, ROW = "\x1a", "\x1b", "\x07", "\x06"
SUB_BEGIN, SUB_END, SECTION, STORY = "\x1c", "\x1d", "\x0f", "\x1e"
NOTE_REFERENCE, COMMENT_REFERENCE, PICTURE, DRAWING = "\x02", "\x05", "\x12", "\x08"
MARKS = set(PARAGRAPH + FIELD_BEGIN + FIELD_SEPARATE + FIELD_END + CONTROL_START + CONTROL_END
            + MATH_START + MATH_END + TABLE_START + TABLE_END + CELL + ROW + SUB_BEGIN + SUB_END
            + SECTION + STORY + NOTE_REFERENCE + COMMENT_REFERENCE + PICTURE + DRAWING
            + "\x01\x09\x0b\x0c\x0e\x10\x11\x18\x19\x1f")
# Marks that an editor may type alone, as a damaged client or a careless one does.
LONE = (PARAGRAPH + FIELD_BEGIN + FIELD_SEPARATE + FIELD_END + CONTROL_START + CONTROL_END
        + MATH_START + MATH_END + TABLE_START + TABLE_END + CELL + ROW + SECTION + NOTE_REFERENCE
        + COMMENT_REFERENCE + PICTURE + DRAWING + "\x0b\x0c")
TEXTS = ("x", "word ", PARAGRAPH, "one\rtwo", "a\rb\r", "\x0b", "\t")

# The property lists whose entries are structure: their keys are compared after reading back.
STRUCTURE = {"paragraph", "section", "headerContent", "footerContent", "footnoteContent",
             "endnoteContent", "commentContent", "textboxContent", "story", "field", "commentRef",
             "footnoteRef", "endnoteRef", "drawing", "table", "tableRow", "tableCell", "picture",
             "math", "embeddedObject", "sdt"}
# Of each, a value that an editor may send with `mp`.
FIELD_MARKS = FIELD_BEGIN + FIELD_SEPARATE + FIELD_END
PROPERTIES = {
    "run": [{"run": {"b": {"val": True}}}, {"run": {"i": {"val": True}}},
            {"run": {"u": {"val": "STUnderline_single"}}}],
    "paragraph": [{"paragraph": {"jc": {"val": "STJcWml_center"}}}, {"paragraph": {}}],
    "field": [{"field": {"fldCharType": "STFldCharType_begin"}},
              {"field": {"fldCharType": "STFldCharType_separate"}},
              {"field": {"fldCharType": "STFldCharType_end"}}],
    "table": [{"table": {"tblPr": {"jc": {"val": "STJcTable_center"}}}}],
    "tableRow": [{"tableRow": {"cantSplit": {"val": True}}}],
    "tableCell": [{"tableCell": {"vAlign": {"val": "STVerticalJc_center"}}}],
    "section": [{"section": {"pgSz": {"w": 12240, "h": 15840}}}],
    "sdt": [{"sdt": {"sdtPr": {"alias": {"val": "Alias"}}}}],
    "math": [{"math": {"argPr": {"argSz": {"val": 1}}}}],
}
# What an editor changes of a control's properties, which its end mark carries, and of a math
# object's: a fraction's kind, or the size of an argument.
CONTROL_CHANGES = ({"alias": {"val": "Alias"}}, {"tag": {"val": "tag1"}},
                   {"lock": {"val": "STLock_sdtLocked"}}, {"showingPlcHdr": None})
FRACTION_KINDS = ("STFType_lin", "STFType_skw", "STFType_noBar")
ARGUMENT_SIZES = (-1, 1, 2)
# The kinds of tracked change, and of the range kinds that the package has no place for.
RUN_CHANGES = ("runIns", "runDel", "runMoveFrom", "runMoveTo")
PARAGRAPH_CHANGES = ("paraIns", "paraDel", "paraMoveFrom", "paraMoveTo")
MOVE_RANGES = ("moveFromRange", "moveToRange")
RANGE_KINDS = ("bookmarkRange", "revisionRange", "revisionRange", "commentRange", "commentRange",
               "permissionRange", "quoteRange")
# What takes back each run property above, as an editor's undo sends it.
RUN_UNDONE = {"b": {"val": False}, "i": {"val": False}, "u": {"val": "STUnderline_none"}}
BOLD = {"run": {"b": {"val": True}}}

SEED = int(os.environ.get("READ_BACK_SEED", "112"))
JOBS = int(os.environ.get("READ_BACK_JOBS", "3"))
# The edits of a model that one process judges, starting once for them all.
BATCH = 8


# ---- Models ----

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
# controls and math objects, and the kind of each tracked change.
VALUED = {"sdt", "math"}


def pruned(value):
    """`value` without its empty messages, which say nothing that their absence does not."""
    if not isinstance(value, dict):
        return value
    kept = {name: pruned(inner) for name, inner in value.items()}
    return {name: inner for name, inner in kept.items() if inner != {}}


def entries(model):
    """The model's structure: the keys of its structural property entries, by list, and its
    ranges, by kind, each list sorted; of controls and math objects their values too, and of
    tracked changes their kinds."""
    found = {}
    for command in model["commands"]:
        for mutation in command["mutations"][1:]:
            kind = mutation.get("ty")
            if kind == "mp" and mutation.get("mt") in STRUCTURE:
                key = mutation["mt"]
            elif kind == "ir":
                key = "range " + mutation.get("rt", "")
            else:
                continue
            entry = (mutation.get("bi", 0), mutation.get("ei", 0))
            if key in VALUED:
                entry += (json.dumps(pruned(mutation["pr"].get(key)), sort_keys=True),)
            elif key == "range revisionRange":
                entry += (mutation["pr"].get("revisionRange", {}).get("type", ""),)
            found.setdefault(key, []).append(entry)
    return {key: sorted(value) for key, value in found.items()}


def stories(text):
    """The text cut at its story breaks, each story with its number."""
    return list(enumerate(text.split(STORY)))


def differences(written, read):
    """How the model read back from the package differs from the one that apply wrote."""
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
    for key in sorted(set(mine) | set(theirs)):
        a, b = mine.get(key, []), theirs.get(key, [])
        if a != b:
            missing = sorted(set(a) - set(b))[:3]
            extra = sorted(set(b) - set(a))[:3]
            found.append(f"{key}: {len(a)} written, {len(b)} read back (missing {missing}, "
                         f"extra {extra})")
    return found


# ---- Positions ----

class Structure(NamedTuple):
    """A structure of the text: the positions of its marks, and the kind of each stretch between
    two of them (a field's code and result, a math object's arguments)."""
    marks: list
    kinds: list
    # Whether the first mark is the structure's own: a cell begins behind the mark before it.
    opened: bool = True

    def whole(self):
        """The span of the whole structure, marks and all."""
        return self.marks[0] + (0 if self.opened else 1), self.marks[-1] + 1

    def stretches(self):
        """(kind, first, last) of each stretch: the marks before and behind it."""
        return [(kind, a, z) for kind, a, z in zip(self.kinds, self.marks, self.marks[1:])]


# The lists of sub-stories' marks, and the kind of position inside each.
SUB_STORIES = {"headerContent": "header", "footerContent": "footer", "footnoteContent": "footnote",
               "endnoteContent": "endnote", "commentContent": "comment",
               "textboxContent": "text box"}
CONTROL_KINDS = {"STSdtType_run": "run-level control", "STSdtType_block": "block-level control",
                 "STSdtType_row": "row-level control", "STSdtType_cell": "cell-level control"}


def structures(text, properties):
    """The structures of a model's text, from the properties of their marks (`properties`: the
    mutations of the model keyed at each position): controls, fields, math objects, sub-stories
    and table cells."""
    found, controls, fields, stories, math, tables = [], [], [], [], {}, []

    def value(at, kind):
        return next((m["pr"][kind] for m in properties.get(at + 1, []) if m.get("mt") == kind),
                    None)

    def close_math(marks):
        if len(marks) > 1:
            found.append(Structure(marks, ["math argument"] * (len(marks) - 1)))

    for at, unit in enumerate(text):
        if unit == CONTROL_START and (sdt := value(at, "sdt")) is not None:
            controls.append((at, CONTROL_KINDS.get(sdt.get("type", {}).get("val"), "control")))
        elif unit == CONTROL_END and controls:
            start, kind = controls.pop()
            found.append(Structure([start, at], [kind]))
        elif unit == FIELD_BEGIN:
            fields.append([at])
        elif unit == FIELD_SEPARATE and fields:
            fields[-1].append(at)
        elif unit == FIELD_END and fields:
            marks = fields.pop() + [at]
            found.append(Structure(marks, ["field code", "field result"][:len(marks) - 1]))
        elif unit in (MATH_START, MATH_END) and (entry := value(at, "math")) is not None:
            # A math object's marks are its start and its arguments' ends, all of one level: a
            # mark of its level or above ends the objects within it.
            level = entry.get("nestingLevel", 0)
            ended = [key for key in math if key > level or key == level and unit == MATH_START]
            for key in ended:
                close_math(math.pop(key))
            if unit == MATH_START:
                math[level] = [at]
            elif level in math:
                math[level].append(at)
        elif unit == SUB_BEGIN:
            kind = next((name for key, name in SUB_STORIES.items() if value(at, key)), "sub-story")
            stories.append((at, kind))
        elif unit == SUB_END and stories:
            start, kind = stories.pop()
            found.append(Structure([start, at], [kind]))
        elif unit == TABLE_START:
            tables.append(at)
        elif unit == CELL and tables:
            found.append(Structure([tables[-1], at], ["cell"], opened=False))
            tables[-1] = at
        elif unit == ROW and tables:
            tables[-1] = at
        elif unit == TABLE_END and tables:
            tables.pop()
    for marks in math.values():
        close_math(marks)
    return found


class Places:
    """The kinds of position of a model's text: the edges and insides of every stretch of its
    structures (controls, fields' codes and results, math arguments, cells, headers, footers,
    notes, comments and text boxes), its marks and their neighbours, and its letters."""

    def __init__(self, model):
        self.model = model
        self.text = text_of(model)
        text = self.text
        self.marks = [i for i, unit in enumerate(text) if unit in MARKS]
        self.mark_units = {text[at] for at in self.marks}
        self.letters = [i for i in range(1, len(text)) if text[i - 1].isalpha()
                        and text[i].isalpha()]
        self.letter_set = set(self.letters)
        self.properties = {}
        for mutation in model["commands"][0]["mutations"][1:]:
            if mutation.get("ty") == "mp" and "ei" in mutation:
                self.properties.setdefault(mutation["ei"], []).append(mutation)
        self.ranges = [m for m in model["commands"][0]["mutations"][1:] if m.get("ty") == "ir"]
        # The model's runs, in the order of the text, and where each ends.
        self.runs = sorted((m for m in model["commands"][0]["mutations"][1:]
                            if m.get("ty") == "mp" and m.get("mt") == "run"),
                           key=lambda m: m["bi"])
        self.run_ends = [m["ei"] for m in self.runs]
        self.structures = structures(text, self.properties)
        self.by_kind = {}
        for structure in self.structures:
            for stretch in structure.stretches():
                self.by_kind.setdefault(stretch[0], []).append(stretch)
        self.stretches = [stretch for found in self.by_kind.values() for stretch in found]
        # The kinds of position that position() draws, (kind, "edge" or "inside"), "mark" and
        # "letters", each weighed by one over the root of how many positions it has, so that a
        # kind of a few positions (the edges of a document's one footer) is drawn more often than
        # one of many (its letters), and no kind is drawn only as often as all the others.
        counts = {}
        for kind, found in self.by_kind.items():
            counts[(kind, "edge")] = 4 * len(found)
            counts[(kind, "inside")] = sum(max(z - a - 2, 0) for _, a, z in found)
        counts["mark"], counts["letters"] = 4 * len(self.marks), len(self.letters)
        self.position_kinds = [kind for kind, count in counts.items() if count]
        self.position_weights = [counts[kind] ** -0.5 for kind in self.position_kinds]
        self.control_kinds = {found.marks[0]: found.kinds[0] for found in self.structures
                              if self.text[found.marks[0]] == CONTROL_START}
        self.control_ends = {found.marks[0]: found.marks[-1] for found in self.structures
                             if self.text[found.marks[0]] == CONTROL_START}
        # The places between letters inside the stretches of each kind.
        self.letters_in = {kind: sorted({at for _, a, z in found for at in range(a + 2, z)
                                         if at in self.letter_set})
                           for kind, found in self.by_kind.items()}
        # Enter between letters of a field or a math object splits no paragraph's text, and what
        # is typed into a field's code may make it no field: neither is an everyday place.
        self.inside = {kind: {at for _, a, z in self.by_kind.get(kind, [])
                              for at in range(a + 1, z + 1)}
                       for kind in ("field code", "field result", "math argument")}

    def everyday_places(self):
        """The positions between two letters where an editor types, by where they stand: the
        kind of story (the body, or the header, footer, note, comment or text box that holds them)
        and whether in a table's cell, a control (of its level), a field's result, or a tracked
        change of text. Letters of a field's code or of a math object are left out: what stands
        there is no paragraph's text."""
        kinds = {key - 1: mutation["mt"] for key, found in self.properties.items()
                 for mutation in found if mutation.get("mt", "").endswith("Content")}
        tracked = set()
        for mutation in self.ranges:
            kind = mutation.get("pr", {}).get("revisionRange", {}).get("type", "")
            if kind.startswith("STRevisionType_run"):
                tracked.update(range(mutation["bi"] + 1, mutation["ei"]))
        barred = self.inside["math argument"] | self.inside["field code"]
        subs, tables, controls, found = [], 0, [], {}
        for i, unit in enumerate(self.text):
            if i in self.letter_set and i not in barred:
                where = [subs[-1].removesuffix("Content") if subs else "body"]
                where += ["cell"] * bool(tables) + controls[-1:]
                where += ["field result"] * (i in self.inside["field result"])
                where += ["tracked change"] * (i in tracked)
                found.setdefault(", ".join(where), []).append(i)
            if unit == SUB_BEGIN:
                subs.append(kinds.get(i, "sub-story"))
            elif unit == SUB_END and subs:
                subs.pop()
            elif unit == TABLE_START:
                tables += 1
            elif unit == TABLE_END and tables:
                tables -= 1
            elif unit == CONTROL_START:
                controls.append(self.control_kinds.get(i, "control"))
            elif unit == CONTROL_END and controls:
                controls.pop()
            elif unit == STORY:
                subs, tables, controls = [], 0, []
        return found

    def kinds_at(self, at):
        """The kinds of the position `at`: at an edge of or inside each stretch around it, or
        between letters, or elsewhere."""
        found = {f"{kind}: {'edge' if at in (a, a + 1, z, z + 1) else 'inside'}"
                 for kind, a, z in self.stretches if a <= at <= z + 1}
        if not found:
            found.add("letters" if at in self.letter_set else "elsewhere")
        return found

    def clamp(self, at):
        return min(max(at, 0), len(self.text) - 1)

    def position(self, rng):
        """A position of a kind drawn first, the kinds of few positions more often
        (position_kinds): an edge of a stretch (either side of either mark) or its inside, a mark
        or a neighbour of one, or a place between letters."""
        if not self.position_kinds:
            return rng.randrange(max(len(self.text) - 1, 1))
        kind = rng.choices(self.position_kinds, self.position_weights)[0]
        if kind == "letters":
            return rng.choice(self.letters)
        if kind == "mark":
            return self.clamp(rng.choice(self.marks) + rng.choice((-1, 0, 1, 2)))
        found = self.by_kind[kind[0]]
        if kind[1] == "inside":
            _, a, z = rng.choice([stretch for stretch in found if stretch[2] - stretch[1] > 2])
            return rng.randrange(a + 2, z)
        _, a, z = rng.choice(found)
        return self.clamp(rng.choice((a, a + 1, z, z + 1)))

    def span(self, rng):
        """A span: a whole structure, a stretch's inside, a short one, or one from a position to
        another."""
        way = rng.randrange(4)
        if way == 0 and self.structures:
            return rng.choice(self.structures).whole()
        if way == 1 and self.stretches:
            _, a, z = rng.choice(self.stretches)
            if z - a > 1:
                return a + 1, z
        start = self.position(rng)
        end = start + rng.choice((1, 2, 3)) if way < 3 else self.position(rng) + rng.choice((0, 1))
        start, end = sorted((start, end))
        return start, max(min(end, len(self.text) - 1), start + 1)

    def mark_of(self, rng, units):
        """The position of a mark of `units`, or None when the text has none."""
        found = [at for at in self.marks if self.text[at] in units]
        return rng.choice(found) if found else None

    def word_at(self, at):
        start = at
        while start > 0 and self.text[start - 1].isalpha():
            start -= 1
        end = at
        while end < len(self.text) and self.text[end].isalpha():
            end += 1
        return start, end

    def retyped(self, start, end):
        """The mutations that type [start, end) back where it stood, with the properties of every
        character in it, as an editor sends a cut and paste: those of its marks, and its runs',
        cut to the span (a note's separator is a mark in a run of its own, which says so)."""
        made = [{"ty": "is", "bi": start, "s": self.text[start:end]}]
        for key in range(start + 1, end + 1):
            for mutation in self.properties.get(key, []):
                if mutation.get("mt") == "run" or mutation.get("bi", key - 1) != key - 1:
                    continue
                made.append({name: value for name, value in mutation.items() if name != "bl"})
        at = bisect.bisect_right(self.run_ends, start)
        while at < len(self.runs) and self.runs[at]["bi"] < end:
            run = self.runs[at]
            made.append({name: value for name, value in run.items() if name != "bl"}
                        | {"bi": max(run["bi"], start), "ei": min(run["ei"], end)})
            at += 1
        return made


# ---- Edits ----

def everyday(places, rng):
    """An edit that no judgement may refuse, between letters of any story and structure: text
    typed (not into a field's code), Enter (not inside a field or a math object), Backspace (not
    in a field's code), a word made bold."""
    kind = rng.randrange(4)
    barred = {0: ("field code",), 1: ("field code", "field result", "math argument"),
              2: ("field code",)}.get(kind, ())

    def allowed(at):
        return (not any(at in places.inside[name] for name in barred)
                and (kind != 2 or at + 1 < len(places.text) and places.text[at + 1].isalpha()))

    # Of a kind of structure drawn first, the kinds of fewer places more often (as position()
    # draws), so that small ones are reached more often than the body.
    kinds = ("letters",) + tuple(places.letters_in)
    where = rng.choices(kinds, [max(len(places.letters_in.get(kind, places.letters)), 1) ** -0.5
                                for kind in kinds])[0]
    pool = [at for at in places.letters_in.get(where, places.letters) if allowed(at)]
    if not pool:
        pool = [at for at in places.letters if allowed(at)]
    if not pool:
        return None
    at = rng.choice(pool)
    if kind == 0:
        return [{"ty": "is", "bi": at, "s": rng.choice(("x", "word ", " "))}]
    if kind == 1:
        return [{"ty": "is", "bi": at, "s": PARAGRAPH}]
    if kind == 2:
        return [{"ty": "ds", "bi": at, "ei": at + 1}]
    start, end = places.word_at(at)
    return [{"ty": "mp", "mt": "run", "bi": start, "ei": end, "pr": BOLD}]


EVERYDAY = ("text", "enter", "backspace", "bold")


def everyday_at(places, at, kind, rng):
    """The everyday edit `kind` at `at`, between two letters: text or Enter typed there, a letter
    beside it deleted where letters stand on both its sides, or the word about it made bold."""
    text = places.text
    if kind == "text":
        return [{"ty": "is", "bi": at, "s": rng.choice(("x", "word ", " "))}]
    if kind == "enter":
        return [{"ty": "is", "bi": at, "s": PARAGRAPH}]
    if kind == "backspace":
        if at + 1 < len(text) and text[at + 1].isalpha():
            return [{"ty": "ds", "bi": at, "ei": at + 1}]
        if at >= 2 and text[at - 2].isalpha():
            return [{"ty": "ds", "bi": at - 1, "ei": at}]
    start, end = places.word_at(at)
    return [{"ty": "mp", "mt": "run", "bi": start, "ei": end, "pr": BOLD}]


def everyday_edits(places, rng, count):
    """Every everyday edit in every kind of place of the model (everyday_places), each at
    `count` positions drawn there: each alone, typed text also a key at a time, and each also
    followed by its undo and redo, each a line of its own. A list of (where, lines)."""
    made = []
    for where, pool in sorted(places.everyday_places().items()):
        for kind in EVERYDAY:
            for _ in range(count):
                at = rng.choice(pool)
                mutations = everyday_at(places, at, kind, rng)
                made.append((f"{where}: {kind}", [line(mutations)]))
                if kind == "text":
                    typed = mutations[0]["s"]
                    keys = [line([{"ty": "is", "bi": at + n, "s": key}])
                            for n, key in enumerate(typed)]
                    made.append((f"{where}: {kind} a key at a time", keys))
                made.append((f"{where}: {kind}, undone and redone",
                             [line(mutations), line(reverse(places, mutations), "DocUndo"),
                              line(mutations, "DocRedo")]))
    return made


# The mark that each kind of property keyed behind one character belongs on.
KEYED_ON = {"paragraph": PARAGRAPH, "field": FIELD_BEGIN + FIELD_SEPARATE + FIELD_END,
            "table": TABLE_START + TABLE_END, "tableRow": ROW, "tableCell": CELL,
            "section": SECTION, "sdt": CONTROL_START + CONTROL_END, "math": MATH_START + MATH_END}


def mutation(places, rng):
    """One mutation, or a deletion and what is typed in its place, of any kind at any kind of
    position."""
    kind = rng.choice(("is", "is", "lone", "ds", "ds", "replace", "retype", "mp", "mp", "mp",
                       "ir", "dr"))
    if kind == "is":
        return [{"ty": "is", "bi": places.position(rng), "s": rng.choice(TEXTS)}]
    if kind == "lone":
        return [{"ty": "is", "bi": places.position(rng), "s": rng.choice(LONE)}]
    if kind in ("ds", "replace", "retype"):
        start, end = places.span(rng)
        deleted = [{"ty": "ds", "bi": start, "ei": end}]
        if kind == "replace":
            return deleted + [{"ty": "is", "bi": start, "s": rng.choice(TEXTS)}]
        return deleted + (places.retyped(start, end) if kind == "retype" else [])
    if kind == "mp":
        # A property of one character is keyed behind it: mostly on a mark that it belongs on, of
        # a kind that the text holds, and of a field's mark mostly the kind that it is.
        keyed = rng.random() < 0.7 and [name for name, units in KEYED_ON.items()
                                         if places.mark_units & set(units)]
        list_name = rng.choice(keyed or tuple(PROPERTIES))
        value = rng.choice(PROPERTIES[list_name])
        if list_name == "run":
            start, end = places.span(rng)
            return [{"ty": "mp", "mt": "run", "bi": start, "ei": end, "pr": value}]
        at = places.mark_of(rng, KEYED_ON[list_name]) if keyed else None
        if at is None:
            at = places.position(rng)
        elif list_name == "field" and rng.random() < 0.85:
            value = PROPERTIES["field"][FIELD_MARKS.index(places.text[at])]
        elif list_name in ("sdt", "math"):
            # A control's own properties go with its end mark, where the model holds them.
            if list_name == "sdt" and at in places.control_ends and rng.random() < 0.7:
                at = places.control_ends[at]
            value = changed_entry(places, at, list_name, rng)
        return [{"ty": "mp", "mt": list_name, "bi": at, "ei": at + 1, "pr": value}]
    if kind == "ir":
        return range_mutation(places, rng)
    if not places.ranges:
        return [{"ty": "is", "bi": places.position(rng), "s": "x"}]
    # Of a kind drawn first, so that tracked changes and comments' ranges are deleted as often as
    # bookmarks.
    kind = rng.choice(sorted({r["rt"] for r in places.ranges}))
    chosen = rng.choice([r for r in places.ranges if r["rt"] == kind])
    if kind == "commentRange" and rng.random() < 0.5 and (
            whole := deleted_comment(places, chosen["id"])) is not None:
        return whole
    return [{name: value for name, value in chosen.items() if name in ("rt", "id", "bi", "ei")}
            | {"ty": "dr"}]


def changed_entry(places, at, list_name, rng):
    """The properties of the control or math object whose mark is at `at`, as the model holds
    them there, with one changed as an editor changes it: a control's alias, tag, lock or showing
    of its placeholder, a fraction's kind or an argument's size."""
    entry = next((m["pr"][list_name] for m in places.properties.get(at + 1, [])
                  if m.get("mt") == list_name), {})
    entry = json.loads(json.dumps(entry))
    if list_name == "sdt":
        own = entry.setdefault("sdtPr", {})
        for name, value in rng.choice(CONTROL_CHANGES).items():
            if value is None:
                own[name] = {"val": not own.get(name, {}).get("val", False)}
            else:
                own[name] = value
    elif entry.get("type") == "STOMathType_f":
        entry["fPr"] = {"type": {"val": rng.choice(FRACTION_KINDS)}}
    elif entry.get("type", "").startswith("STOMathType_arg"):
        entry["argPr"] = {"argSz": {"val": rng.choice(ARGUMENT_SIZES)}}
    return {list_name: entry}


def range_mutation(places, rng):
    """A range inserted as an editor inserts one: a bookmark, a tracked change of text or of a
    paragraph mark (with its author and date), a move's range, a comment's range moved or a new
    comment whole, or a range of a kind that the package has no place for."""
    kind = rng.choice(RANGE_KINDS)
    start, end = places.span(rng)
    if kind == "bookmarkRange":
        name = f"g{rng.randrange(1000)}"
        return [{"ty": "ir", "rt": kind, "bi": start, "ei": end, "id": name,
                 "pr": {kind: {"id": name, "name": name}}}]
    if kind == "revisionRange":
        change = rng.choice(RUN_CHANGES * 2 + PARAGRAPH_CHANGES + MOVE_RANGES)
        name = str(rng.randrange(100, 1000))
        if change in PARAGRAPH_CHANGES and (mark := places.mark_of(rng, PARAGRAPH)) is not None:
            start, end = mark, mark + 1
        value = {"id": name, "author": "B", "date": "1798761600000",
                 "type": f"STRevisionType_{change}"}
        if change in MOVE_RANGES:
            value["name"] = f"move{name}"
        return [{"ty": "ir", "rt": kind, "bi": start, "ei": end, "id": name,
                 "pr": {kind: value}}]
    if kind == "commentRange":
        comments = [r for r in places.ranges if r.get("rt") == kind]
        if comments and rng.random() < 0.5:
            # A comment's range moved: to end at its reference, or anywhere.
            name = rng.choice(comments)["id"]
            reference = next((key - 1 for key, found in sorted(places.properties.items())
                              for m in found if m.get("mt") == "commentRef"
                              and m["pr"]["commentRef"].get("id") == name), None)
            if reference is not None and rng.random() < 0.5:
                start, end = min(start, reference), reference
            return [{"ty": "ir", "rt": kind, "bi": start, "ei": end, "id": name,
                     "pr": {kind: {"id": name}}}]
        made = new_comment(places, rng)
        if made is not None:
            return made
        name = f"{rng.randrange(900000, 1000000)}"
        return [{"ty": "ir", "rt": kind, "bi": start, "ei": end, "id": name,
                 "pr": {kind: {"id": name}}}]
    name = f"{kind[0]}{rng.randrange(1000)}"
    value = {"id": name} | ({"edGrp": "STEdGrp_everyone"} if kind == "permissionRange" else {})
    return [{"ty": "ir", "rt": kind, "bi": start, "ei": end, "id": name, "pr": {kind: value}}]


def deleted_comment(places, name):
    """The comment `name` deleted whole, as an editor deletes one: its range, its story and its
    reference, the later first. None where the model lacks its story or its reference."""
    def position(kind, begins):
        return next((key - 1 for key, found in sorted(places.properties.items()) for m in found
                     if m.get("mt") == kind and m["pr"][kind].get("id") == name
                     and m["pr"][kind].get("isBegin", True) == begins), None)

    reference, begin = position("commentRef", True), position("commentContent", True)
    story = next((found.whole() for found in places.structures
                  if found.kinds == ["comment"] and found.marks[0] == begin), None)
    if reference is None or story is None:
        return None
    chosen = next(r for r in places.ranges if r["rt"] == "commentRange" and r["id"] == name)
    return [{"ty": "dr", "rt": "commentRange", "id": name, "bi": chosen["bi"], "ei": chosen["ei"]},
            {"ty": "ds", "bi": story[0], "ei": story[1]},
            {"ty": "ds", "bi": reference, "ei": reference + 1}]


def new_comment(places, rng):
    """A comment added whole, as an editor adds one: its story typed behind that of a comment of
    the model, with the properties of its marks and runs and its own id, its reference typed
    behind a word of the body, and its range over that word. None where the model has no comment
    or its body no word."""
    stories = [found.whole() for found in places.structures if found.kinds == ["comment"]]
    body_end = places.text.find(STORY)
    words = [at for at in places.letters if at < body_end]
    if not stories or not words:
        return None
    name = f"{rng.randrange(900000, 1000000)}"
    begin, end = rng.choice(stories)
    story = places.retyped(begin, end)
    for m in story:
        m["bi"] += end - begin
        if "ei" in m:
            m["ei"] += end - begin
        content = m.get("pr", {}).get("commentContent")
        if content is not None:
            content.pop("parentId", None)
            content.update({"id": name} | ({"refId": name} if "refId" in content else {}))
    start, reference = places.word_at(rng.choice(words))
    return story + [
        {"ty": "is", "bi": reference, "s": COMMENT_REFERENCE},
        {"ty": "mp", "mt": "run", "bi": reference, "ei": reference + 1,
         "pr": {"run": {"isPlaceholder": True}}, "mm": "insert"},
        {"ty": "mp", "mt": "commentRef", "bi": reference, "ei": reference + 1,
         "pr": {"commentRef": {"id": name}}},
        {"ty": "ir", "rt": "commentRange", "bi": start, "ei": reference, "id": name,
         "pr": {"commentRange": {"id": name}}}]


def extent(mutations):
    """The span of the text that a group of mutations touches."""
    starts = [m["bi"] for m in mutations if "bi" in m]
    return min(starts), max(m.get("ei", m.get("bi")) for m in mutations)


def command(places, rng):
    """A command: an everyday edit, or one to three groups of mutations of any kind. Groups that
    do not overlap are sent from the last in the text to the first, as an editor sends several
    changes in one command, so that each stands where it was drawn; half the time overlapping
    ones stay too, in the order drawn, and the later may fall off the text that the earlier
    left: what apply refuses for that is a refusal like any other."""
    if rng.random() < 0.2:
        made = everyday(places, rng)
        if made is not None:
            return made, True
    groups = [mutation(places, rng) for _ in range(rng.choice((1, 1, 2, 3)))]
    # A comment is added or deleted whole in a command of its own.
    whole = [group for group in groups if any(m.get("mt") == "commentRef" for m in group)
             or group[0]["ty"] == "dr" and group[0]["rt"] == "commentRange" and len(group) > 1]
    groups = whole[:1] or groups
    if len(groups) > 1 and rng.random() < 0.5:
        kept = []
        for group in sorted(groups, key=lambda group: extent(group)[0], reverse=True):
            if not kept or extent(group)[1] <= extent(kept[-1])[0]:
                kept.append(group)
        groups = kept
    return [m for group in groups for m in group], False


def reverse(places, mutations):
    """The undo of a command, as an editor sends it, its mutations undone from the last: a
    property of a mark set back to the entry that the model holds there (an empty one where it
    holds none), a run property to its opposite."""
    undone, typed = [], []
    for m in mutations:
        if m["ty"] == "mp" and any(a <= m["bi"] and m["ei"] <= z for a, z in typed):
            continue  # A property of what the command typed goes with it.
        if m["ty"] == "is":
            typed.append((m["bi"], m["bi"] + len(m["s"])))
        if m["ty"] == "mp":
            if m["mt"] == "run":
                value = {"run": {name: RUN_UNDONE[name] for name in m["pr"]["run"]}}
            else:
                value = next((entry["pr"] for entry in places.properties.get(m["ei"], [])
                              if entry.get("mt") == m["mt"]), {m["mt"]: {}})
            undone.insert(0, {"ty": "mp", "mt": m["mt"], "bi": m["bi"], "ei": m["ei"],
                              "pr": value})
            continue
        if m["ty"] == "is":
            undone.insert(0, {"ty": "ds", "bi": m["bi"], "ei": m["bi"] + len(m["s"])})
        elif m["ty"] == "ds":
            undone[0:0] = places.retyped(m["bi"], m["ei"])
        elif m["ty"] == "ir":
            undone.insert(0, {"ty": "dr", "rt": m["rt"], "id": m["id"], "bi": m["bi"],
                              "ei": m["ei"]})
        elif m["ty"] == "dr":
            chosen = next(r for r in places.ranges if r["id"] == m["id"] and r["rt"] == m["rt"])
            undone.insert(0, {name: value for name, value in chosen.items() if name != "bl"})
    return undone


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


def judge(model_path, lines, plain, folder, copies):
    """What apply makes of `lines`: "accepted", "refused" or a finding."""
    response, target = apply(model_path, lines, folder, copies)
    return outcome(response, target, plain, folder, copies)


def outcome(response, target, plain, folder, copies, imported=None):
    """What the response of apply and its package `target` say of an edit: "accepted", "refused"
    or a finding. `imported`, where given, is the response of the import of the package into
    read.json in `folder`, made already; else that import is made here."""
    if response["retCode"] == 1022:
        if plain:
            return "an everyday edit is refused: " + response["retMsg"][-300:]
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
    return "; ".join(found) if found else "accepted"


def judge_all(model_path, edits, folder, copies):
    """What apply makes of each of `edits`, (lines, plain), judged in one process: each applied
    and its package imported again through the C entry point, each in a folder of its own inside
    `folder`, removed after. An edit left unanswered (one before it ended the process) is judged
    in a process of its own, so that what ended it is found as that edit's outcome."""
    model_text = pathlib.Path(model_path).read_text()
    with tempfile.TemporaryDirectory(dir=folder) as scratch:
        jobs, made = [], []
        for number, (lines, plain) in enumerate(edits):
            work = pathlib.Path(scratch) / str(number)
            work.mkdir()
            flags, target = apply_flags(model_text, lines, work, copies)
            jobs += [flags, import_flags(target, work / "read.json", copies)]
            made.append((lines, plain, work, target))
        responses = program.respond_in_one_process(jobs)
        found = []
        for number, (lines, plain, work, target) in enumerate(made):
            applied, imported = responses[2 * number], responses[2 * number + 1]
            if applied is None or imported is None:
                found.append(judge(model_path, lines, plain, work, copies))
            else:
                found.append(outcome(applied, target, plain, work, copies, imported))
        return found


def edits(places, rng, count):
    """`count` edits: each a list of lines behind the model, and whether it is an everyday one.
    Some are followed by their undo and its redo, each a line of its own."""
    made = []
    for _ in range(count):
        mutations, plain = command(places, rng)
        lines = [line(mutations)]
        if rng.random() < 0.25:
            lines += [line(reverse(places, mutations), "DocUndo"), line(mutations, "DocRedo")]
        made.append((lines, plain))
    return made


def run_document(name, model_path, seed, count, folder, copies, everyday_only=False, pool=None):
    """The outcomes of `count` edits of one model, whose resources are in `copies`: a list of
    (lines, outcome, what the edit reaches), and whether the document was skipped. With
    `everyday_only`, the edits are every everyday edit in every kind of place, at `count`
    positions each (everyday_edits), and each outcome other than acceptance names its place and
    kind. The edits are judged in batches (judge_all), on `pool` where one is given."""
    model = json.loads(pathlib.Path(model_path).read_text())
    folder = pathlib.Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    # A model that does not read back unedited says nothing of edits: it is a round trip's fault.
    if pool is None:
        baseline = judge(model_path, [], False, folder, copies)
    else:
        baseline = pool.submit(judge, model_path, [], False, folder, copies).result()
    if baseline != "accepted":
        return [([], "unedited: " + baseline, set())], True
    places = Places(model)
    rng = random.Random(f"{seed}:{name}")
    if everyday_only:
        drawn = [(lines, True, where) for where, lines in everyday_edits(places, rng, count)]
    else:
        drawn = [(lines, plain, None) for lines, plain in edits(places, rng, count)]

    def batch(first):
        chosen = drawn[first:first + BATCH]
        judged = judge_all(model_path, [(lines, plain) for lines, plain, _ in chosen], folder,
                           copies)
        return [(lines, found if where is None or found == "accepted" else f"{where}: {found}",
                 reach(places, lines, plain))
                for (lines, plain, where), found in zip(chosen, judged)]

    batches = (pool.map if pool else map)(batch, range(0, len(drawn), BATCH))
    return [judged for found in batches for judged in found], False


# The kinds of structure whose edges and insides the fixtures hold.
STRUCTURE_KINDS = ("run-level control", "block-level control", "row-level control",
                   "cell-level control", "field code", "field result", "math argument", "cell",
                   "header", "footer", "footnote", "endnote", "comment", "text box")
# The kinds of structure whose letters everyday_places() leaves out, where only the edits drawn
# among the others reach everyday edits.
NO_EVERYDAY_PLACE = ("field code", "math argument")
# What edits on the fixtures alone reach, each accepted at least once with the seed of the tests:
# a kind that no accepted edit reaches is one that the run proves nothing of.
REACH = (
    [f"mutation: {kind}" for kind in (
        "is text", "is a lone mark", "ds", "ds and the same typed back", "mp run",
        "ir bookmarkRange", "ir revisionRange", "ir commentRange", "a new comment",
        "dr bookmarkRange", "dr revisionRange", "dr commentRange", "several in one command",
        "undo and redo")]
    + [f"mutation: mp {name} on its mark" for name in KEYED_ON]
    + [f"position: {kind}: {where}" for kind in STRUCTURE_KINDS for where in ("edge", "inside")]
    + [f"everyday in: {kind}" for kind in NO_EVERYDAY_PLACE])
# What the everyday edits alone reach, each accepted at least once: the run of --everyday tries
# each kind of them in every kind of place that everyday_places() gives, so that none is reached
# by chance alone.
EVERYDAY_REACH = ([f"everyday: {kind}" for kind in ("text", "Enter", "Backspace", "bold")]
                  + [f"everyday in: {kind}" for kind in STRUCTURE_KINDS
                     if kind not in NO_EVERYDAY_PLACE])


def reach(places, lines, plain):
    """What an edit reaches: the kinds of its mutations ("mutation: mp field") and of the positions
    that they name in the text ("position: field code: edge"), against the model's text."""
    mutations = json.loads(lines[0])["commands"][0]["mutations"]
    found = {"mutation: several in one command"} if len(mutations) > 1 else set()
    if len(lines) > 1:
        found.add("mutation: undo and redo")
    if plain:
        kind = mutations[0]["ty"]
        found.add("everyday: " + {"is": "Enter" if mutations[0].get("s") == PARAGRAPH else "text",
                                  "ds": "Backspace", "mp": "bold"}[kind])
        found.update("everyday in: " + label.split(":")[0]
                     for label in places.kinds_at(mutations[0]["bi"]))
    if any(m.get("mt") == "commentRef" for m in mutations):
        # A comment added whole: what it reaches is where its range stands.
        found.update(("mutation: a new comment", "mutation: ir commentRange"))
        added = mutations[-1]
        found.update("position: " + label for position in (added["bi"], added["ei"])
                     for label in places.kinds_at(position))
        return found
    typed_back = None
    for m in mutations:
        kind, at = m["ty"], []
        if kind == "is":
            at = [m["bi"]]
            if typed_back and (m["bi"], m["s"]) == (typed_back[0], places.text[slice(*typed_back)]):
                kind = "ds and the same typed back"
            elif len(m["s"]) == 1 and m["s"] in MARKS:
                kind = "is a lone mark"
            else:
                kind = "is text"
        elif kind == "mp":
            if typed_back and typed_back[0] <= m["bi"] < m["ei"] <= typed_back[1] and (
                    m["mt"] != "run" or m.get("mm") == "insert"):
                continue  # The properties of what is typed back go with it.
            kind = "mp " + m["mt"]
            if m["mt"] == "run":
                at = [m["bi"], m["ei"]]
            else:
                at = [m["ei"] - 1]
                kind += " on its mark" if places.text[at[0]] in KEYED_ON[m["mt"]] else " elsewhere"
        else:
            at = [m["bi"], m["ei"]]
            if kind in ("ir", "dr"):
                kind += " " + m["rt"]
        if m["ty"] == "ds":
            typed_back = (m["bi"], m["ei"])
        found.add("mutation: " + kind)
        found.update("position: " + label for position in at for label in places.kinds_at(position))
    return found


# ---- Documents ----

MATH = "http://schemas.openxmlformats.org/officeDocument/2006/math"
P = docx.paragraphs


def control(content, level=""):
    return f"<w:sdt><w:sdtPr>{level}</w:sdtPr><w:sdtContent>{content}</w:sdtContent></w:sdt>"


def table(*rows):
    grid = '<w:tblGrid><w:gridCol w:w="3000"/><w:gridCol w:w="3000"/></w:tblGrid>'
    return f"<w:tbl>{grid}{''.join(rows)}</w:tbl>"


def row(*cells):
    return "<w:tr>" + "".join(f"<w:tc>{cell}</w:tc>" for cell in cells) + "</w:tr>"


def field(code, result, inner=""):
    runs = ('<w:fldChar w:fldCharType="begin"/>', f"<w:instrText>{code}</w:instrText>", inner,
            '<w:fldChar w:fldCharType="separate"/>', f"<w:t>{result}</w:t>",
            '<w:fldChar w:fldCharType="end"/>')
    return "".join(f"<w:r>{run}</w:r>" if run and not run.startswith("<w:r>") else run
                   for run in runs)


def run_control(runs):
    return f"<w:sdt><w:sdtPr><w:showingPlcHdr/></w:sdtPr><w:sdtContent>{runs}</w:sdtContent></w:sdt>"


def footer(rid, body):
    return docx.Part("footer1.xml", "footer+xml", "footer", rid,
                     f'<w:ftr xmlns:w="{docx.MAIN}" xmlns:r="{docx.RELATIONSHIPS}">{body}</w:ftr>')


def math(content):
    return f'<m:oMath xmlns:m="{MATH}">{content}</m:oMath>'


def mrun(text):
    return f"<m:r><m:t>{text}</m:t></m:r>"


# Small documents of each structure: a body, the parts beside it and the section's references.
FIXTURES = {
    "letters and a bookmark": (
        '<w:p><w:bookmarkStart w:id="0" w:name="mark"/><w:r><w:t>Hello world</w:t></w:r>'
        '<w:bookmarkEnd w:id="0"/></w:p>' + P("second line here")
        # Tracked changes of runs and of a paragraph's mark.
        + '<w:p><w:pPr><w:rPr><w:ins w:id="3" w:author="A" w:date="2027-01-01T00:00:00Z"/>'
        '</w:rPr></w:pPr><w:ins w:id="1" w:author="A" w:date="2027-01-01T00:00:00Z"><w:r><w:t>'
        'inserted</w:t></w:r></w:ins><w:r><w:t> plain </w:t></w:r><w:del w:id="2" w:author="A" '
        'w:date="2027-01-01T00:00:00Z"><w:r><w:delText>gone</w:delText></w:r></w:del></w:p>'
        + P("last"), [], ""),
    "run-level controls": (
        "<w:p><w:r><w:t>Name: </w:t></w:r>" + run_control("<w:r><w:t>[Your Name]</w:t></w:r>")
        + "<w:r><w:t> end</w:t></w:r></w:p>" + "<w:p>" + run_control(
            "<w:r><w:t>whole</w:t></w:r>") + "</w:p>" + P("after"),
        [footer("rId6", "<w:p><w:r><w:t>Page </w:t></w:r>" + run_control(field(" PAGE ", "1"))
                + "</w:p>")],
        '<w:footerReference w:type="default" r:id="rId6"/>'),
    "block-level controls and tables": (
        control(P("block one") + P("block two")) + P("between")
        + table(row(P("a1"), P("a2")), row(P("b1"), control(P("in cell"))))
        + P("last"), [], ""),
    "row and cell controls": (
        P("before") + table(control(row(P("row one"), P("row two"))),
                            "<w:tr>" + control(f"<w:tc>{P('cell one', 'cell two')}</w:tc>")
                            + f"<w:tc>{P('next cell')}</w:tc></w:tr>")
        + P("after"), [], ""),
    "fields": (
        "<w:p><w:r><w:t>see </w:t></w:r>" + field(" IF 1 = 1 ", "yes", field(" PAGE ", "1"))
        + "<w:r><w:t> and </w:t></w:r>" + field(" NUMPAGES ", "2") + "</w:p>"
        + "<w:p>" + field(" TITLE ", "Title here") + "</w:p>" + P("after"), [], ""),
    "math": (
        "<w:p><w:r><w:t>x is </w:t></w:r>" + math(
            f"<m:f><m:num>{mrun('ab')}</m:num><m:den>{mrun('cd')}</m:den></m:f>")
        + "<w:r><w:t> done</w:t></w:r></w:p>"
        + "<w:p>" + math(f"<m:sSup><m:e>{mrun('x')}</m:e><m:sup>{mrun('2')}</m:sup></m:sSup>")
        + "</w:p>" + P("end"), [], ""),
    "notes, comments, a text box and a header": (
        '<w:p><w:commentRangeStart w:id="7"/><w:r><w:t>commented</w:t></w:r>'
        '<w:commentRangeEnd w:id="7"/><w:r><w:commentReference w:id="7"/></w:r>'
        '<w:r><w:t>noted</w:t></w:r><w:r><w:footnoteReference w:id="1"/></w:r>'
        '<w:r><w:t>and at the end</w:t></w:r><w:r><w:endnoteReference w:id="1"/></w:r></w:p>'
        + f"<w:p><w:r><w:t>box </w:t></w:r>{docx.text_box('boxed words')}</w:p>" + P("end"),
        [docx.comments("rId3", ("7", "A", "0A1B2C3D", "said so")),
         docx.Part("footnotes.xml", "footnotes+xml", "footnotes", "rId4",
                   f'<w:footnotes xmlns:w="{docx.MAIN}"><w:footnote w:id="1">'
                   + P("the note") + '<w:p><w:r><w:t>its </w:t></w:r><w:ins w:id="4" '
                   'w:author="A" w:date="2027-01-01T00:00:00Z"><w:r><w:t>own</w:t></w:r></w:ins>'
                   "<w:r><w:t> end</w:t></w:r></w:p></w:footnote></w:footnotes>"),
         docx.Part("endnotes.xml", "endnotes+xml", "endnotes", "rId7",
                   f'<w:endnotes xmlns:w="{docx.MAIN}"><w:endnote w:id="1">'
                   + P("the endnote") + "</w:endnote></w:endnotes>"),
         docx.header("rId5", "head line", body=control(P("in header")))],
        '<w:headerReference w:type="default" r:id="rId5"/>'),
    # The edges of a text box and of a footer, of few positions in any document, drawn in one of
    # their own too.
    "a text box and a footer": (
        P("before") + f"<w:p><w:r><w:t>a box </w:t></w:r>{docx.text_box('boxed words')}</w:p>"
        + P("after"), [footer("rId6", P("page footer"))],
        '<w:footerReference w:type="default" r:id="rId6"/>'),
    "sections": (
        P("one") + '<w:p><w:pPr><w:sectPr/></w:pPr><w:r><w:t>end one</w:t></w:r></w:p>'
        + table(row(P("t"), P("u"))) + P("two words"), [], ""),
}

# Corpus documents of these features, a few of each.
FEATURES = ("sdt", "fields", "math", "comments", "footnotes", "textbox", "tables", "sections",
            "headers")
# Everyday edits are tried in tracked changes too.
EVERYDAY_FEATURES = FEATURES + ("revisions",)
SKIPPED = {"revisions", "truncated-or-bad-zip", "fuzzer", "altchunk", "password-verified",
           "password-unverified", "agile", "standard"}


def corpus_documents(count, everything=False, features=FEATURES):
    """Up to `count` documents of the corpus, chosen round `features`; with `everything`, every
    document that opens without a password, whatever its size or features."""
    by_feature = {feature: [] for feature in features}
    skipped = SKIPPED - set(features)
    try:
        rows = list(corpus.manifest("docx"))
    except FileNotFoundError:
        return []
    chosen = []
    for path, password, listed in rows:
        listed = set(listed.replace(";", ",").split(","))
        if password or path.suffix != ".docx" or not path.exists():
            continue
        if everything:
            chosen.append(path)
            continue
        if listed & skipped or path.stat().st_size > 400_000:
            continue  # Each edit reads and writes it twice: large ones belong to the bench.
        for feature in features:
            if feature in listed:
                by_feature[feature].append(path)
    while len(chosen) < count and any(by_feature.values()):
        for feature in features:
            while by_feature[feature] and by_feature[feature][0] in chosen:
                by_feature[feature].pop(0)
            if by_feature[feature] and len(chosen) < count:
                chosen.append(by_feature[feature].pop(0))
    return chosen


def documents(folder, corpus_count, everything=False, features=FEATURES):
    """(name, source) of every fixture, then of the corpus documents (corpus_documents)."""
    made = []
    for number, (name, (body, parts, section)) in enumerate(FIXTURES.items()):
        made.append((name, docx.write(folder / f"fixture{number}.docx", body, parts=parts,
                                      section=section)))
    made += [(path.name, path) for path in corpus_documents(corpus_count, everything, features)]
    return made


def run(seed, count, corpus_count, folder, everyday_only=False, everything=False):
    """Every document's outcomes: {name: (outcomes, skipped)}. A document that gives no model is
    skipped, with why as its one outcome. The imports and the edits run on one pool of JOBS
    workers, a document's edits in batches of BATCH, each judged in one process (judge_all), and
    the largest documents are begun first, so that none is left to run alone at the end."""
    folder = pathlib.Path(folder)

    with (concurrent.futures.ThreadPoolExecutor(JOBS) as jobs,
          concurrent.futures.ThreadPoolExecutor(JOBS) as documents_pool):
        def one(entry):
            number, (name, source) = entry
            model, copies = folder / f"model{number}.json", folder / f"copies{number}"
            failure = jobs.submit(import_model, source, model, copies).result()[1]
            if failure is not None:
                return name, ([([], "no model: " + failure, set())], True)
            work = folder / f"work{number}"
            outcomes = run_document(name, model, seed, count, work, copies, everyday_only, jobs)
            if everything:
                # Over the whole corpus the copies would fill the disk.
                for done in (work, copies):
                    shutil.rmtree(done, ignore_errors=True)
                model.unlink(missing_ok=True)
            return name, outcomes

        features = EVERYDAY_FEATURES if everyday_only else FEATURES
        chosen = list(enumerate(documents(folder, corpus_count, everything, features)))
        largest = sorted(chosen, key=lambda entry: -pathlib.Path(entry[1][1]).stat().st_size)
        found = dict(documents_pool.map(one, largest))
        return {name: found[name] for _, (name, _) in chosen}


def summary(results):
    """Counts of outcomes, the findings, (name, lines, finding), and the reach: for each kind of
    mutation and of position, how many edits that reach it were drawn, accepted, refused and
    failed."""
    counts = {"accepted": 0, "refused": 0, "failed": 0, "everyday refused": 0,
              "skipped documents": 0}
    findings, reached = [], {}
    for name, (outcomes, skipped) in results.items():
        if skipped:
            counts["skipped documents"] += 1
            findings.append((name, [], outcomes[0][1]))
            continue
        for lines, outcome, kinds in outcomes:
            result = outcome if outcome in ("accepted", "refused") else "failed"
            counts[result] += 1
            if result == "failed":
                counts["everyday refused"] += "an everyday edit is refused" in outcome
                findings.append((name, lines, outcome))
            for kind in kinds:
                tally = reached.setdefault(kind, {"drawn": 0, "accepted": 0, "refused": 0,
                                                  "failed": 0})
                tally["drawn"] += 1
                tally[result] += 1
    return counts, findings, reached


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seed", type=int, default=SEED)
    parser.add_argument("--edits", type=int,
                        help="edits of each document (20), or with --everyday positions of each "
                        "kind of edit in each kind of place (1)")
    parser.add_argument("--corpus", type=int, default=12, help="corpus documents")
    parser.add_argument("--keep", help="a folder to work in and keep")
    parser.add_argument("--reach", action="store_true",
                        help="print how many edits reach each kind of mutation and of position")
    parser.add_argument("--everyday", action="store_true",
                        help="only everyday edits, of each kind in every kind of place, at "
                        "--edits positions each")
    parser.add_argument("--all", action="store_true", help="every document of the corpus")
    options = parser.parse_args()
    if options.edits is None:
        options.edits = 1 if options.everyday else 20
    folder = pathlib.Path(options.keep or tempfile.mkdtemp())
    folder.mkdir(parents=True, exist_ok=True)
    try:
        counts, findings, reached = summary(run(options.seed, options.edits, options.corpus,
                                                folder, options.everyday, options.all))
    finally:
        if not options.keep:
            shutil.rmtree(folder)
    for name, lines, finding in findings:
        print(f"{name}: {finding}")
        for text in lines:
            print("    " + text[:400])
    if options.reach:
        print(f"{'':48} drawn accepted refused failed")
        for kind, tally in sorted(reached.items()):
            print(f"{kind:48} {tally['drawn']:5} {tally['accepted']:8} {tally['refused']:7} "
                  f"{tally['failed']:6}")
    print(json.dumps({"seed": options.seed} | counts))
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
