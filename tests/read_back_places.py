"""The kinds of position of a word model's text, drawn by the random edits of read_back.py: the
edges and insides of its structures (controls, fields' codes and results, math arguments, cells,
headers, footers, notes, comments and text boxes), its marks and their neighbours, its letters,
and the places between letters where an editor types."""

import bisect
import collections
import pathlib
import sys
from typing import NamedTuple

sys.path.insert(0, str(pathlib.Path(__file__).parent))

import read_back_settings  # noqa: E402
from read_back_model import (  # noqa: E402
    CELL, CONTROL_END, CONTROL_START, FIELD_BEGIN, FIELD_END, FIELD_SEPARATE, MARKS, MATH_END,
    MATH_START, PARAGRAPH, ROW, STORY, SUB_BEGIN, SUB_END, TABLE_END, TABLE_START, letter, text_of)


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


def paragraph_spans(text):
    """(start, end) of the text of each paragraph that a paragraph mark ends at `end` and that
    follows another's mark or starts the text."""
    start = 0
    while (end := text.find(PARAGRAPH, start)) >= 0:
        yield start, end
        start = end + 1


def range_kind(mutation):
    """The kind of a model's range: its list, and of a tracked change the kind of change."""
    if mutation["rt"] != "revisionRange":
        return mutation["rt"]
    change = mutation.get("pr", {}).get("revisionRange", {}).get("type", "")
    return "revisionRange " + change.removeprefix("STRevisionType_")


class Places:
    """The kinds of position of a model's text: the edges and insides of every stretch of its
    structures (controls, fields' codes and results, math arguments, cells, headers, footers,
    notes, comments and text boxes), its marks and their neighbours, and its letters."""

    def __init__(self, model):
        self.model = model
        self.text = text_of(model)
        text = self.text
        # The parts of the whole document, and the undo of each change of them drawn (`ms`).
        self.parts, self.setting_undo = read_back_settings.parts(model), {}
        # The kinds of edit that scarce commands go through, in their order, and how many such
        # commands were drawn (read_back_edits.scarce).
        self.scarce, self.scarce_drawn = None, 0
        self.marks = [i for i, unit in enumerate(text) if unit in MARKS]
        self.mark_units = {text[at] for at in self.marks}
        self.letters = [i for i in range(1, len(text)) if letter(text[i - 1])
                        and letter(text[i])]
        self.letter_set = set(self.letters)
        self.properties = {}
        # Where the model holds an entry of each list keyed behind one character: the position of
        # that character.
        self.keyed = {}
        for mutation in model["commands"][0]["mutations"][1:]:
            if mutation.get("ty") == "mp" and "ei" in mutation:
                self.properties.setdefault(mutation["ei"], []).append(mutation)
                if mutation.get("mt") != "run":
                    self.keyed.setdefault(mutation["mt"], []).append(mutation["ei"] - 1)
        self.ranges = [m for m in model["commands"][0]["mutations"][1:] if m.get("ty") == "ir"]
        # The model's ranges by kind (range_kind), and how many it holds of each list of ranges.
        self.ranges_by_kind = {}
        for mutation in self.ranges:
            self.ranges_by_kind.setdefault(range_kind(mutation), []).append(mutation)
        self.range_counts = collections.Counter(mutation["rt"] for mutation in self.ranges)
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
        # The first paragraph of plain text, its mark and all, which an everyday paste copies.
        self.plain_paragraph = next(
            ((start, end + 1) for start, end in paragraph_spans(text)
             if any(unit.isalpha() for unit in text[start:end])
             and not any(unit in MARKS for unit in text[start:end])), None)
        # The places inside a field's code or result and inside a math argument.
        self.inside = {kind: {at for _, a, z in self.by_kind.get(kind, [])
                              for at in range(a + 1, z + 1)}
                       for kind in ("field code", "field result", "math argument")}

    def story_kinds(self):
        """The kind of sub-story whose start mark stands at each position that starts one."""
        return {key - 1: mutation["mt"] for key, found in self.properties.items()
                for mutation in found if mutation.get("mt", "").endswith("Content")}

    def table_places(self):
        """The cells of the model's tables by where they stand: the kind of story, how deep the
        table stands in others, the controls about the cell's text (of their levels), and whether
        its row is the table's first, last or one between, as every everyday place is named. Each
        a list of (cell, row), the spans of the cell and of its row, marks and all. The rows of a
        table of one row are left out: deleting them deletes the table."""
        kinds, found = self.story_kinds(), {}
        subs, controls, tables = [], [], []
        for i, unit in enumerate(self.text):
            table = tables[-1] if tables else None
            if table is not None and table["cell"] is not None and table["where"] is None and (
                    unit != CONTROL_START):
                table["where"] = controls[:]
            if unit == SUB_BEGIN:
                subs.append(kinds.get(i, "sub-story"))
            elif unit == SUB_END and subs:
                subs.pop()
            elif unit == STORY:
                subs, controls, tables = [], [], []
            elif unit == CONTROL_START:
                controls.append(self.control_kinds.get(i, "control"))
            elif unit == CONTROL_END and controls:
                controls.pop()
            elif unit == TABLE_START:
                tables.append({"row": i + 1, "cell": i + 1, "where": None, "rows": [], "cells": [],
                               "story": subs[-1].removesuffix("Content") if subs else "body",
                               "depth": len(tables) + 1})
            elif unit == CELL and table is not None:
                table["cells"].append(((table["cell"], i + 1), table["where"] or []))
                table["cell"], table["where"] = i + 1, None
            elif unit == ROW and table is not None:
                table["rows"].append(((table["row"], i + 1), table["cells"]))
                table["row"] = table["cell"] = i + 1
                table["cells"], table["where"] = [], None
            elif unit == TABLE_END and table is not None:
                tables.pop()
                self.add_table_places(table, found)
        return found

    @staticmethod
    def add_table_places(table, found):
        """Adds the cells of the ended `table` to `found` (table_places)."""
        rows = table["rows"]
        if len(rows) < 2:
            return
        deep = "table" if table["depth"] == 1 else f"table {table['depth']} deep"
        for number, (row, held) in enumerate(rows):
            order = "first" if number == 0 else "last" if number == len(rows) - 1 else "middle"
            for cell, controls in held:
                where = ", ".join([table["story"], deep] + controls[-1:] + [f"{order} row"])
                found.setdefault(where, []).append((cell, row))

    def everyday_places(self):
        """The positions between two letters where an editor types, by where they stand: the
        kind of story (the body, or the header, footer, note, comment or text box that holds them)
        and whether in a table's cell, a control (of its level), a field's code or result, a math
        argument, or a tracked change of text."""
        kinds = self.story_kinds()
        tracked = set()
        for mutation in self.ranges:
            kind = mutation.get("pr", {}).get("revisionRange", {}).get("type", "")
            if kind.startswith("STRevisionType_run"):
                tracked.update(range(mutation["bi"] + 1, mutation["ei"]))
        subs, tables, controls, found = [], 0, [], {}
        for i, unit in enumerate(self.text):
            if i in self.letter_set:
                where = [subs[-1].removesuffix("Content") if subs else "body"]
                where += ["cell"] * bool(tables) + controls[-1:]
                where += [kind for kind in ("field code", "field result", "math argument")
                          if i in self.inside[kind]]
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
        """A span: a whole structure, a stretch's inside, a short one, one from a position to
        another, or a word of a kind of structure drawn first (word_in)."""
        way = rng.randrange(5)
        if way == 4 and (word := self.word_in(rng)) is not None:
            return word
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

    def word_in(self, rng):
        """The span of a word between whose letters an editor clicks, of a kind of structure
        drawn first (a note's, a comment's, a cell's, a field's code ...), the kinds of fewer
        places more often, as everyday edits draw them: so that a word deleted, replaced or
        formatted inside a short note is drawn as often as one of the body. None where the text
        has no place between letters."""
        kinds = [kind for kind, found in self.letters_in.items() if found]
        pools = [self.letters_in[kind] for kind in kinds] + [self.letters]
        weights = [len(pool) ** -0.5 if pool else 0 for pool in pools]
        if not any(weights):
            return None
        return self.word_at(rng.choice(rng.choices(pools, weights)[0]))

    def mark_of(self, rng, units):
        """The position of a mark of `units`, or None when the text has none."""
        found = [at for at in self.marks if self.text[at] in units]
        return rng.choice(found) if found else None

    def word_at(self, at):
        start = at
        while start > 0 and letter(self.text[start - 1]):
            start -= 1
        end = at
        while end < len(self.text) and letter(self.text[end]):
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
