"""Later commands of every kind that docs/sheet_commands.md lists, drawn at random at and past every
edge of a workbook, applied through the export: each export reads, in openpyxl and in LibreOffice's
recalculated reading, as the same edit made by openpyxl on the unedited export; each edit followed
by its undo reads as the unedited export; and an edit that cannot be made is refused with 12002,
naming the revision, the command and the mutation, and writes nothing."""

import csv
import json
import os
import pathlib
import random
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

import program
import sheet_commands as commands
from sheet_reference_shift_test import ONE_CELL_BLOCK, shift_cell

SOFFICE = shutil.which("soffice")
SEED = int(os.environ.get("SHEET_COMMANDS_SEED", "141"))
CASES = int(os.environ.get("SHEET_COMMANDS_CASES", "120"))
REFUSED = 12002

# Two sheets, formulas that read their own rows and another sheet, a table, a merge and names of
# every form: a plain range, one that points nowhere, one over a table.
FIXTURE = r"""
import openpyxl, sys
from openpyxl.workbook.defined_name import DefinedName
from openpyxl.worksheet.table import Table
w = openpyxl.Workbook()
s = w.active
s.title = "S1"
t = w.create_sheet("S2")
for r in range(1, 6):
    s.cell(r, 1, 6 - r if r % 2 else r)
    s.cell(r, 2, f"=A{r}*2")
    s.cell(r, 3, f"t{r}")
t["A1"] = "=S1!A3+1"
t["A2"] = 3
s["E1"], s["F1"], s["E2"], s["F2"], s["E3"], s["F3"] = "h1", "h2", 1, 2, 3, 4
s.add_table(Table(displayName="Tab", ref="E1:F3"))
s.merge_cells("H1:I2")
s.merge_cells("H4:I5")
from openpyxl.formatting.rule import CellIsRule
s.conditional_formatting.add("A1:A5", CellIsRule(operator="greaterThan", formula=["3"]))
w.defined_names.append(DefinedName("Plain", attr_text="S1!$A$1:$A$3"))
w.defined_names.append(DefinedName("Broken", attr_text="#REF!"))
w.defined_names.append(DefinedName("OverTable", attr_text="Tab[#All]"))
w.save(sys.argv[1])
"""

SIMPLE_PREFIX = re.compile(r"'([A-Za-z_][A-Za-z0-9_.]*)'!")
NOWHERE = re.compile(r"^[^!]*!#REF!$")


def plain_names(reading):
    """A reading whose names and formulas quote a sheet only where they must, as openpyxl writes
    them."""
    def plain(value):
        return SIMPLE_PREFIX.sub(r"\1!", value) if isinstance(value, str) else value

    sheets = [{**s, "cells": {c: plain(v) for c, v in s["cells"].items()}}
              for s in reading["sheets"]]
    # A name that points nowhere reads "#REF!", with its old sheet or without.
    names = {n: NOWHERE.sub("#REF!", ONE_CELL_BLOCK.sub(r"\1", plain(v)))
             for n, v in reading["names"].items()}
    return {"sheets": sheets, "names": names}


def last_line(sheet, axis):
    """The last row (column) that holds something, 0-based."""
    places = [shift_place(c) for c in sheet["cells"]]
    return max((p[0] if axis == commands.ROWS else p[1]) for p in places) if places else 0


def shift_place(coordinate):
    match = re.fullmatch(r"([A-Z]+)([0-9]+)", coordinate)
    col = 0
    for letter in match[1]:
        col = col * 26 + ord(letter) - 64
    return int(match[2]) - 1, col - 1


class Generator:
    """Draws edits of a workbook as it reads (`base`), each with what it should give: None for a
    refusal, else the openpyxl edits that make the same change."""

    def __init__(self, rng, base, sizes, ids):
        self.rng, self.base, self.sizes, self.ids = rng, base, sizes, ids
        self.sheets = len(base["sheets"])
        self.round = []

    def edge(self, count):
        """A position at or past an edge of `count` lines."""
        return self.rng.choice([0, 1, count // 2, count - 1, count, count + 1])

    KINDS = ["reorder", "set", "merge", "unmerge", "rename", "move_sheet", "insert_rows",
             "insert_cols", "delete_rows", "delete_cols", "add_name", "add_format", "insert_sheet",
             "nosheet", "update_format", "remove_format", "update_name", "remove_name",
             "delete_sheet", "scoped_name"]

    def draw(self):
        """An edit of each kind in every round of as many cases as there are kinds, in an order
        of the seed's."""
        if not self.round:
            self.round = self.rng.sample(self.KINDS, len(self.KINDS))
        return getattr(self, "draw_" + self.round.pop())()

    def draw_nosheet(self):
        edit, _ = self.draw_reorder()
        return {**edit, "sheet": self.sheets}, None

    def draw_reorder(self):
        sheet = self.rng.randrange(self.sheets)
        last = last_line(self.base["sheets"][sheet], commands.ROWS)
        # A sort: a block of two rows or more, from the first row, the last or beyond, reversed
        # or shuffled.
        first = self.rng.choice([0, 0, self.rng.randint(0, max(last - 1, 0)), last])
        end = self.rng.choice([last, last + 1, self.rng.randint(first + 1, last + 2)])
        end = max(end, first + 1)
        keys = list(range(first, end + 1))
        values = keys[::-1]
        if self.rng.random() < 0.4:
            self.rng.shuffle(values)
        left = self.rng.choice([0, 0, 1, 3])
        right = left + self.rng.randint(1, 5)
        # A sort over merged cells is refused by spreadsheets: blocks stop short of them.
        for m in self.merges(sheet):
            if overlaps([first, left, end, right], m):
                left, right = min(left, m[1] - 1), m[1] - 1
        edit = {"op": "reorder", "sheet": sheet, "rows": [first, end], "cols": [left, right],
                "mapping": dict(zip(keys, values))}
        if self.rng.random() < 0.15:
            # Not a permutation of its keys: two rows onto one.
            edit["mapping"][keys[0]] = values[-1]
            return edit, None if len(keys) > 1 else [edit]
        return edit, [edit]

    def draw_set(self):
        sheet = self.rng.randrange(self.sheets)
        rows, cols = self.sizes[sheet]
        # Within the grid as often as past it.
        row = self.rng.choice([0, rows - 1, rows, rows + 1] if self.rng.random() < 0.5
                              else [0, rows - 1])
        col = self.rng.choice([0, cols - 1, cols] if self.rng.random() < 0.5 else [0, cols - 1])
        titles = [s["title"] for s in self.base["sheets"]]
        other = titles[(sheet + 1) % len(titles)]
        # A number of each form of value id, a string, or a formula typed by command: relative,
        # anchored, over a block, of constants, reading another sheet.
        value = self.rng.choice([
            self.rng.choice([0, 7, 128, 129, 4096, -3, 2.5, "typed"]),
            self.rng.choice(["=A1*2", "=$A$1+B$2", "=SUM(A1:B3)", "=1+2",
                             f"={other}!A2+1" if re.fullmatch(r"[A-Za-z_][A-Za-z0-9_]*", other)
                             else "=A2"])])
        edit = {"op": "set", "sheet": sheet, "row": row, "col": col, "value": value}
        # A cell past the sheet's grid is refused: the editor grows the grid first.
        return edit, None if row >= rows or col >= cols else [edit]

    def merges(self, sheet):
        return [commands_block(m) for m in self.base["sheets"][sheet]["merges"]]

    def draw_merge(self):
        sheet = self.rng.randrange(self.sheets)
        existing = self.merges(sheet)
        if existing and self.rng.random() < 0.5:
            m = self.rng.choice(existing)
            block = self.rng.choice([[m[0], m[1], m[2] + 1, m[3] + 1], [m[0] + 1, m[1], m[2], m[3]],
                                     [max(m[0] - 3, 0), m[1], m[2] + 3, m[3]],
                                     [m[0], m[1] + 1, m[2] + 2, m[3] + 3],
                                     [m[0], max(m[1] - 3, 0), m[2], m[3] + 3]])
        else:
            top, left = self.rng.randint(0, 8), self.rng.randint(0, 10)
            block = [top, left, top + self.rng.randint(0, 2), left + self.rng.randint(1, 2)]
        edit = {"op": "merge", "sheet": sheet, "block": block}
        crossed = [m for m in existing if overlaps(block, m)]
        if len(crossed) > 1:
            return edit, None
        # A merge over one merge replaces it.
        return edit, [{"op": "unmerge", "sheet": sheet, "block": m} for m in crossed] + [edit]

    def draw_unmerge(self):
        sheet = self.rng.randrange(self.sheets)
        existing = self.merges(sheet)
        if existing and self.rng.random() < 0.6:
            edit = {"op": "unmerge", "sheet": sheet, "block": self.rng.choice(existing)}
            return edit, [edit]
        edit = {"op": "unmerge", "sheet": sheet, "block": [30, 30, 31, 31]}
        return edit, None

    def draw_rename(self):
        sheet = self.rng.randrange(self.sheets)
        titles = [s["title"] for s in self.base["sheets"]]
        other = titles[(sheet + 1) % len(titles)]
        name = self.rng.choice([self.rng.choice(["Renamed", "With space", "x" * 31]),
                                self.rng.choice([other, other.lower(), other.upper(), "a/b*?",
                                                 "x" * 40, "[bad]", "'quoted"])])
        edit = {"op": "rename", "sheet": sheet, "name": name}
        taken = {t.lower() for i, t in enumerate(titles) if i != sheet}
        if (name.lower() in taken or len(name) > 31 or any(c in name for c in "/\\?*[]:")
                or name.startswith("'")):
            return edit, None
        return edit, [edit]

    def draw_add_name(self):
        sheet = self.rng.randrange(self.sheets)
        taken = [n for n in self.base["names"]]
        name = self.rng.choice(["Fresh", "_under", "Größe", "Column2", "1 bad name", "A1",
                                "xfd1048576", "R1C1", "bad name", "a-b"] +
                               [n.swapcase() for n in taken[:2]])
        top, left = self.rng.randint(0, 5), self.rng.randint(0, 5)
        edit = {"op": "add_name", "sheet": sheet, "id": "added", "name": name,
                "block": [top, left, top + self.rng.randint(0, 3), left + self.rng.randint(0, 2)]}
        valid = name in ("Fresh", "_under", "Größe", "Column2")
        return edit, [edit] if valid else None

    def draw_add_format(self):
        sheet = self.rng.randrange(self.sheets)
        count = len(self.base["sheets"][sheet]["formats"])
        priority = self.rng.choice([0, count, count + 1, -1, 1])
        top, left = self.rng.randint(0, 5), self.rng.randint(0, 3)
        blocks = [[top, left, top + self.rng.randint(0, 4), left + self.rng.randint(0, 2)]]
        if self.rng.random() < 0.3:
            blocks.append([top + 8, left, top + 9, left])
        edit = {"op": "add_format", "sheet": sheet, "id": "added", "priority": priority,
                "blocks": blocks}
        # The model's priority is the rule's place among the sheet's formats, from 0.
        return edit, [edit] if 0 <= priority <= count else None

    def draw_update_format(self):
        """A format added, then updated to another place and blocks, or with one thing wrong."""
        added, _ = self.draw_add_format()
        added.update(priority=0, blocks=added["blocks"][:1])
        count = len(self.base["sheets"][added["sheet"]]["formats"]) + 1
        priority = self.rng.choice([0, count - 1, count, -1])
        top, left = self.rng.randint(0, 5), self.rng.randint(0, 3)
        blocks = [[top, left, top + self.rng.randint(0, 4), left + self.rng.randint(0, 2)]]
        edit = {**added, "op": "update_format", "priority": priority, "blocks": blocks,
                "old_blocks": added["blocks"], "id": self.rng.choice(["added", "added", "none"])}
        if self.rng.random() < 0.5:
            edit["priority"] = priority = self.rng.randrange(count)
        edit["undo"] = {**added, "op": "update_format", "old_blocks": blocks}
        if edit["id"] != "added" or not 0 <= priority < count:
            return [added, edit], None
        return [added, edit], [{**added, "priority": priority, "blocks": blocks}]

    def draw_remove_format(self):
        added, _ = self.draw_add_format()
        added.update(priority=0)
        edit = {"op": "remove_format", "sheet": added["sheet"], "priority": 0,
                "id": self.rng.choice(["added", "added", "none"]), "old_blocks": added["blocks"],
                "undo": added}
        return [added, edit], [] if edit["id"] == "added" else None

    def draw_update_name(self):
        """A name added, then renamed or moved, or with one thing wrong."""
        added = {"op": "add_name", "sheet": self.rng.randrange(self.sheets), "id": "added",
                 "name": "Fresh", "block": [0, 0, 1, 1]}
        taken = list(self.base["names"])
        # Half of them to a name that the format takes.
        name = self.rng.choice([self.rng.choice(["Fresh", "Other", "fresh"]),
                                self.rng.choice(["1 bad name", "A1", "R1C1"] +
                                                [n.swapcase() for n in taken[:2]])])
        top, left = self.rng.randint(0, 5), self.rng.randint(0, 5)
        edit = {**added, "op": "update_name", "name": name,
                "id": self.rng.choice(["added", "added", "none"]),
                "block": [top, left, top + self.rng.randint(0, 3), left + self.rng.randint(0, 2)]}
        edit["undo"] = {**added, "op": "update_name"}
        if edit["id"] != "added" or name not in ("Fresh", "Other", "fresh"):
            return [added, edit], None
        return [added, edit], [{**edit, "op": "add_name"}]

    def draw_remove_name(self):
        added = {"op": "add_name", "sheet": self.rng.randrange(self.sheets), "id": "added",
                 "name": "Fresh", "block": [0, 0, 1, 1]}
        edit = {"op": "remove_name", "id": self.rng.choice(["added", "added", "none"])}
        if edit["id"] == "added":
            edit["undo"] = added
        # Removing an id that no range has changes nothing.
        return [added, edit], [] if edit["id"] == "added" else [added]

    def draw_delete_sheet(self):
        """A sheet deleted, or one past the last, or by an id and a position that disagree; the
        last sheet of a workbook is refused, as a package holds one sheet at least."""
        sheet = self.rng.randrange(self.sheets + 1)
        edit = {"op": "delete_sheet", "sheet": sheet, "at": sheet}
        if sheet < self.sheets and self.rng.random() < 0.2:
            edit["at"] = (sheet + 1) % (self.sheets + 1)
        if sheet >= self.sheets or edit["at"] != sheet or self.sheets == 1:
            return edit, None
        return edit, [{"op": "remove_sheet", "sheet": sheet}]

    def draw_scoped_name(self):
        """A sheet added after the others and a name of its scope, then the first sheet deleted or
        a sheet moved: the name stays of its own sheet's scope."""
        last = self.sheets
        added = {"op": "insert_sheet", "id": "new001", "at": last, "name": "Added", "rows": 100,
                 "cols": 26}
        scoped = {"op": "add_name", "sheet": last - 1, "id": "scoped", "name": "Scoped",
                  "scope": last, "block": [0, 0, 1, 1]}
        if self.rng.random() < 0.5:
            edit = {"op": "delete_sheet", "sheet": 0, "at": 0}
            return [added, scoped, edit], [added, scoped, {"op": "remove_sheet", "sheet": 0}]
        edit = {"op": "move_sheet", "from": self.rng.randint(0, last),
                "to": self.rng.randint(0, last)}
        return [added, scoped, edit], [added, scoped, edit]

    def draw_insert_sheet(self):
        """A new sheet at 0 to the count, or one thing wrong with it."""
        titles = [s["title"] for s in self.base["sheets"]]
        edit = {"op": "insert_sheet", "id": "new001", "at": self.rng.randint(0, self.sheets),
                "name": self.rng.choice(["Added", "Added two"]), "rows": 100, "cols": 26}
        wrong = self.rng.choice([None, None, None, ("at", self.sheets + 1), ("at", -1),
                                 ("name", titles[0].swapcase()), ("name", "a?b"),
                                 ("id", "bad-id"), ("id", self.ids[-1]), ("rows", 250000),
                                 ("cols", 3000), ("rows", 200000)])
        if wrong is None:
            return edit, [edit]
        edit[wrong[0]] = wrong[1]
        return edit, None

    def draw_move_sheet(self):
        source = self.rng.randrange(self.sheets)
        to = self.rng.choice(list(range(self.sheets)) + [self.sheets])
        edit = {"op": "move_sheet", "from": source, "to": to}
        return edit, None if to >= self.sheets else [edit]

    def draw_lines(self, op):
        sheet = self.rng.randrange(self.sheets)
        rows = op.endswith("rows")
        count_of = self.sizes[sheet][0 if rows else 1]
        at = self.edge(count_of)
        count = self.rng.choice([1, 2, 3, 250000 if rows else 3000])
        edit = {"op": op, "sheet": sheet, "at": at, "count": count}
        if op.startswith("insert"):
            if at > count_of or count > 100:
                return edit, None
        elif at >= count_of or at + count > count_of:
            return edit, None
        return edit, [self.shifted(edit)]

    def draw_insert_rows(self):
        return self.draw_lines("insert_rows")

    def draw_insert_cols(self):
        return self.draw_lines("insert_cols")

    def draw_delete_rows(self):
        return self.draw_lines("delete_rows")

    def draw_delete_cols(self):
        return self.draw_lines("delete_cols")

    def shifted(self, edit):
        """The openpyxl edit of the lines: cells, their formulas and the plain names of the sheet
        move, as do references to it from other sheets; other names stay as written. A formula
        that reads other sheets as well is left out of the judgement (`unjudged`)."""
        insert = edit["op"].startswith("insert")
        axis = commands.ROWS if edit["op"].endswith("rows") else commands.COLUMNS
        at, count = edit["at"] + 1, edit["count"]

        def shifted_text(text_):
            return commands.shift_reference_text(text_, insert, axis, at, count)

        title = self.base["sheets"][edit["sheet"]]["title"]
        prefix = re.compile(r"(?:'" + re.escape(title) + r"'|\b" + re.escape(title) + r")!")
        reference = re.compile(prefix.pattern + r"(\$?[A-Z]+\$?[0-9]+(?::\$?[A-Z]+\$?[0-9]+)?)")

        def shifted_reference(match):
            moved = shifted_text(match[1])
            return moved if moved == "#REF!" else title + "!" + moved

        cells, others, unjudged = {}, {}, {}
        for index, sheet in enumerate(self.base["sheets"]):
            own = index == edit["sheet"]
            for coordinate, value in sheet["cells"].items():
                place = shift_cell(coordinate, insert, axis, at, count) if own else coordinate
                if place is None:
                    continue
                if isinstance(value, str) and value.startswith("="):
                    bare = prefix.sub("", value)
                    if own and "!" not in value:
                        value = shifted_text(value)
                    elif not own and "!" not in bare and bare != value:
                        value = reference.sub(shifted_reference, value)
                    elif "!" in value or own:
                        unjudged.setdefault(index, []).append(place)
                        continue
                (cells if own else others.setdefault(index, {}))[place] = value
        names = {}
        for name, value in self.base["names"].items():
            match = re.fullmatch(r"'?" + re.escape(title) +
                                 r"'?!(\$?[A-Z]+\$?[0-9]+(?::\$?[A-Z]+\$?[0-9]+)?)", value)
            if match:
                names[name] = value[:match.start(1)] + shifted_text(match[1])
        return {"op": "shifted", "sheet": edit["sheet"], "cells": cells, "others": others,
                "names": names, "lines": edit, "unjudged": unjudged}


def commands_block(ref):
    ends = ref.split(":")
    first, last = shift_place(ends[0]), shift_place(ends[-1])
    return [first[0], first[1], last[0], last[1]]


def overlaps(a, b):
    return not (a[2] < b[0] or b[2] < a[0] or a[3] < b[1] or b[3] < a[1])


def without(reading, shifted):
    """A reading without what the edit of lines `shifted` leaves unjudged: formulas that read
    other sheets, and the merges and conditional formats of the edited sheet, which openpyxl does
    not move."""
    sheets = [dict(s) for s in reading["sheets"]]
    for index, places in shifted["unjudged"].items():
        sheets[index]["cells"] = {c: v for c, v in sheets[index]["cells"].items()
                                  if c not in places}
    sheets[shifted["sheet"]]["merges"] = []
    sheets[shifted["sheet"]]["formats"] = []
    return {**reading, "sheets": sheets}


def without_sheet(reading, base, deleted):
    """A reading after the sheet at `deleted` of `base` is deleted, without what reads it: openpyxl
    leaves formulas and names that read the sheet as written, spreadsheets make them `#REF!`."""
    title = base["sheets"][deleted]["title"]
    reads = re.compile(r"(?:'" + re.escape(title) + r"'|\b" + re.escape(title) + r")!")
    sheets = [{**s, "cells": {c: v for c, v in s["cells"].items()
                              if not (isinstance(v, str) and (reads.search(v) or "#REF!" in v))}}
              for s in reading["sheets"]]
    names = {n: v for n, v in reading["names"].items()
             if not reads.search(v) and "#REF!" not in v}
    return {**reading, "sheets": sheets, "names": names}


class Workbook:
    """One workbook through the program: its model, and exports of it after later edits."""

    def __init__(self, folder, source):
        self.folder = folder
        self.model = folder / "model.pb"
        self.job(program.IMPORT, source, self.model, out_type=program.BYTES)
        self.data = self.model.read_bytes()
        fields = program.protobuf_fields(self.data)
        self.ids = [dict(program.protobuf_fields(v))[1].decode() for n, v in fields if n == 3]
        self.base_package = folder / "base.xlsx"
        self.job(program.EXPORT, self.model, self.base_package)
        self.base = commands.read(self.base_package)
        self.titles = [s["title"] for s in self.base["sheets"]]

    def job(self, command, source, target, **flags):
        answer = program.respond({"doc_type": 1, "cmd_type": command, "src_path": source,
                                  "dst_path": target, "tmp_path": self.folder / "tmp", **flags})
        if answer["retCode"] != 0:
            raise AssertionError(answer)

    def export_after(self, edits, name):
        """The answer of an export of the model after one revision per edit, and its package."""
        model, package = self.folder / f"{name}.pb", self.folder / f"{name}.xlsx"
        model.write_bytes(self.data + b"".join(
            program.protobuf_field(7, commands.revision(e, self.ids, self.titles)) for e in edits))
        answer = program.respond({"doc_type": 1, "cmd_type": program.EXPORT, "src_path": model,
                                  "dst_path": package, "tmp_path": self.folder / "tmp"})
        return answer, package


def recalculated(packages, folder):
    """The first sheet of each package as LibreOffice reads it after recalculating, as rows."""
    out = folder / "csv"
    subprocess.run([SOFFICE, f"-env:UserInstallation={(folder / 'profile').as_uri()}",
                    "--headless", "--convert-to", "csv", "--outdir", out, *packages],
                   check=True, capture_output=True, timeout=600)
    return {p: list(csv.reader((out / (p.stem + ".csv")).open())) for p in packages}


def covered(rows, merges):
    """Rows read from a sheet, blank where its merges cover cells: what a merge hides is kept by
    the export and dropped by openpyxl, and shown by neither."""
    rows = [row[:] for row in rows]
    for merge in map(commands_block, merges):
        for r in range(merge[0], min(merge[2] + 1, len(rows))):
            for c in range(merge[1], min(merge[3] + 1, len(rows[r]))):
                if (r, c) != (merge[0], merge[1]):
                    rows[r][c] = ""
    # Without the blank cells and rows at the ends, which the two write as they please.
    rows = [row[:max([i + 1 for i, v in enumerate(row) if v] or [0])] for row in rows]
    while rows and not rows[-1]:
        rows.pop()
    return rows


class CommandCases(unittest.TestCase):
    """Runs drawn edits of a workbook through the program and judges them."""

    maxDiff = None

    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def run_cases(self, source, seed, cases):
        """Runs `cases` drawn edits of the workbook `source`; the failures, as text."""
        book = Workbook(self.folder, source)
        base = plain_names(book.base)
        rng = random.Random(seed)
        sizes = commands.sheet_sizes(book.data)
        generator = Generator(rng, book.base, [sizes[i] for i in book.ids], book.ids)
        failures, judged = [], []
        for case in range(cases):
            edits, oracle = generator.draw()
            # An edit of something that an earlier edit makes comes after it.
            edits = edits if isinstance(edits, list) else [edits]
            edit = edits[-1]
            what = f"seed {seed} case {case}: {json.dumps(edits)}"
            answer, package = book.export_after(edits, f"c{case}")
            if oracle is None:
                if answer["retCode"] != REFUSED or package.exists():
                    failures.append(f"{what}: not refused: {answer['retCode']}")
                elif not all(word in answer["retMsg"] for word in (f"revision {len(edits)}",
                                                                   "command 1", "mutation 1")):
                    failures.append(f"{what}: refused without naming it: {answer['retMsg']}")
                continue
            if answer["retCode"] != 0:
                failures.append(f"{what}: refused: {answer['retCode']} {answer['retMsg'][:300]}")
                continue
            expected_package = self.folder / f"o{case}.xlsx"
            program.judge(commands.EDIT, book.base_package, expected_package, json.dumps(oracle))
            found, expected = plain_names(commands.read(package)), plain_names(
                commands.read(expected_package))
            if oracle and oracle[0]["op"] == "shifted":
                found, expected = without(found, oracle[0]), without(expected, oracle[0])
            # What reads a deleted sheet is not judged, nor recalculated below.
            readable = True
            if edit["op"] == "delete_sheet":
                kept = without_sheet(expected, book.base, edit["sheet"])
                readable = kept["sheets"][:1] == expected["sheets"][:1]
                found, expected = without_sheet(found, book.base, edit["sheet"]), kept
            if found != expected:
                failures.append(f"{what}: reads {json.dumps(found)}\n  not {json.dumps(expected)}")
                continue
            if readable:
                judged.append((what, package, expected_package, expected["sheets"][0]["merges"]))
            back = commands.inverse(edit, [s["title"] for s in book.base["sheets"]])
            # The undo of a merge that replaced another is two commands: not drawn here.
            if back is not None and (len(oracle) == 1 or len(edits) > 1):
                answer, undone = book.export_after(edits + [back], f"u{case}")
                before = base
                if len(edits) > 1:
                    _, earlier = book.export_after(edits[:-1], f"e{case}")
                    before = plain_names(commands.read(earlier))
                if answer["retCode"] != 0 or plain_names(commands.read(undone)) != before:
                    failures.append(f"{what}: its undo {json.dumps(back)} does not give the file "
                                    f"as it was: {answer['retCode']}")
        if SOFFICE is not None and judged:
            packages = [p for _, found, expected, _ in judged for p in (found, expected)]
            read = recalculated(packages, self.folder)
            for what, found, expected, merges in judged:
                if covered(read[found], merges) != covered(read[expected], merges):
                    failures.append(f"{what}: LibreOffice reads {read[found]}\n"
                                    f"  not {read[expected]}")
        return failures


class SheetCommandsGeneratedTest(CommandCases):
    def test_the_fixture_takes_every_kind_of_command_as_openpyxl_does(self):
        source = self.folder / "fixture.xlsx"
        program.judge(FIXTURE, source)
        failures = self.run_cases(source, SEED, CASES)
        self.assertEqual(failures, [], "\n".join(failures))


if __name__ == "__main__":
    unittest.main()
