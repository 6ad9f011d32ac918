"""Later commands of a workbook model, drawn at random from the members that docs/sheet_commands.md
lists, and the same edits made by openpyxl: the judge of what the export writes.

An edit is a plain dict (its `op` and its arguments, rows and columns 0-based, sheets by their
position), so that a failing case prints as it was drawn. `mutation` turns one into the bytes of
a sheet mutation of the model; `EDIT` makes it with openpyxl on a package; `READ` gives what a
reader sees of a package, to compare the two."""

import json
import re

import program
from sheet_reference_shift_test import column_letters, shift_formula

number = program.protobuf_number
field = program.protobuf_field

ROWS, COLUMNS = program.SHEET_ROWS, program.SHEET_COLUMNS
FIRST_STORED_NUMBER = 129  # value ids 0 to 128 are the integers themselves


def int32(value):
    """An Int32Value; a negative number as the ten bytes of its two's complement."""
    return field_of(1, value)


def field_of(number_, value):
    return number(number_, value & 0xFFFFFFFFFFFFFFFF if value < 0 else value)


def text(value):
    return field(1, value.encode())


def grid(sheet_id, first_row, first_col, last_row, last_col):
    return (field(1, sheet_id.encode()) + field_of(2, first_row) + field_of(3, first_col) +
            field_of(4, last_row) + field_of(5, last_col))


REFERENCE = re.compile(r"(?:([A-Za-z_][A-Za-z0-9_]*)!)?(\$?)([A-Z]+)(\$?)([0-9]+)"
                       r"(?::(\$?)([A-Z]+)(\$?)([0-9]+))?")


def column_index(letters):
    col = 0
    for letter in letters:
        col = col * 26 + ord(letter) - 64
    return col - 1


def formula_model(formula, row, col, ids, titles):
    """The model of a formula typed at (row, col): its texts and its references, each end relative
    to the cell unless it has its `$`."""
    parts, done = [], 0
    for match in REFERENCE.finditer(formula):
        parts.append(field(1, field(1, text(formula[done:match.start()]))))
        sheet = ids[titles.index(match[1])] if match[1] else ""
        start = (match[2], match[3], match[4], match[5])
        end = (match[6], match[7], match[8], match[9]) if match[7] else start

        def ends(number_row, number_col, number_row_rel, number_col_rel, end_):
            col_fixed, letters, row_fixed, digits = end_
            at_row, at_col = int(digits) - 1, column_index(letters)
            return (field(number_row, int32(at_row if row_fixed else at_row - row)) +
                    field(number_col, int32(at_col if col_fixed else at_col - col)) +
                    field(number_row_rel, number(1, 0 if row_fixed else 1)) +
                    field(number_col_rel, number(1, 0 if col_fixed else 1)))

        info = (ends(1, 3, 13, 15, start) + ends(5, 7, 17, 19, end) + field(21, text(sheet)) +
                field(23, text(sheet)))
        parts.append(field(1, field(3, info)))
        done = match.end()
    if done < len(formula):
        parts.append(field(1, field(1, text(formula[done:]))))
    return b"".join(parts)


def _cell_delta(value, row=0, col=0, ids=(), titles=()):
    """A set-cell delta and its pool for a number, a string or a formula."""
    if isinstance(value, str) and value.startswith("="):
        pool = field(4, field(3, int32(0))) + field(5, field(1, formula_model(value, row, col, ids,
                                                                                titles)))
        return pool, number(1, 5) + field(2, int32(0))
    if isinstance(value, str):
        return field(1, text(value)), number(1, 4) + field(2, int32(0))
    if isinstance(value, int) and 0 <= value < FIRST_STORED_NUMBER:
        return b"", number(1, 2) + field(2, int32(value))
    import struct
    pool = field(3, b"\x09" + struct.pack("<d", float(value)))
    return pool, number(1, 2) + field(2, int32(FIRST_STORED_NUMBER))


def mutation(edit, ids, titles=()):
    """The (kind, envelope field, data) of `edit` on a workbook whose sheet ids are `ids` and
    titles `titles`; a sheet position past the last names a sheet that does not exist."""
    op = edit["op"]
    at = edit.get("sheet", 0)
    sheet = ids[at] if at < len(ids) else "nosuchsheet"
    if op in ("insert_rows", "insert_cols", "delete_rows", "delete_cols"):
        axis = ROWS if op.endswith("rows") else COLUMNS
        kind, envelope = (11, 12) if op.startswith("insert") else (12, 13)
        return (kind, envelope, field(3, int32(edit["at"])) + field(4, int32(edit["count"])) +
                field(5, text(sheet)) + number(6, axis))
    if op == "reorder":
        first, last = edit["rows"]
        mapping = b"".join(field(2, field_of(1, int(k)) + field_of(2, int(v)))
                           for k, v in sorted(edit["mapping"].items(), key=lambda e: int(e[0])))
        bounding = field(1, field(1, int32(first)) + field(2, int32(last)))
        return (7, 8, field(3, grid(sheet, first, edit["cols"][0], last, edit["cols"][1])) +
                number(4, ROWS) + field(5, bounding + mapping))
    if op in ("merge", "unmerge"):
        return ((5, 6) if op == "merge" else (6, 7)) + (field(3, grid(sheet, *edit["block"])),)
    if op == "set":
        pool, delta = _cell_delta(edit["value"], edit["row"], edit["col"], ids, titles)
        at = (edit["row"], edit["col"], edit["row"], edit["col"])
        return (17, 18, field(3, grid(sheet, *at)) + field(5, pool) + field(6, delta))
    if op == "rename":
        return (4, 5, field(3, text(sheet)) + field(4, text(edit["name"])))
    if op == "move_sheet":
        return (3, 4, field(3, int32(edit["from"])) + field(4, int32(edit["to"])))
    if op == "insert_sheet":
        return (1, 2, field(3, text(edit["id"])) + field(4, int32(edit["at"])) +
                field(5, text(edit["name"])) + number(6, 1) + field(7, int32(edit["rows"])) +
                field(8, int32(edit["cols"])))
    if op == "delete_sheet":
        return (2, 3, field(3, text(edit.get("id", sheet))) + field(4, int32(edit.get("at", at))))
    if op in ("add_format", "update_format"):
        # An above-average rule in bold, at the position `priority` among the sheet's formats.
        bold = field(11, field(1, field(7, number(1, 1))))
        rule = number(15, 18) + field(17, int32(edit["priority"])) + bold
        ranges = b"".join(field(2, grid(sheet, *block)) for block in edit["blocks"])
        formatting = field(1, text(edit["id"])) + ranges + field(3, rule)
        if op == "add_format":
            return (14, 15, field(3, text(sheet)) + field(4, formatting))
        old = b"".join(field(5, grid(sheet, *block)) for block in edit["old_blocks"])
        return (15, 16, field(3, text(sheet)) + field(4, formatting) + old)
    if op == "remove_format":
        old = b"".join(field(5, grid(sheet, *block)) for block in edit["old_blocks"])
        return (16, 17, field(3, text(sheet)) + field(4, text(edit["id"])) + old +
                field(6, int32(edit["priority"])))
    if op in ("add_name", "update_name"):
        # Of the workbook's scope, or of the sheet at the position `scope`.
        scope = field(15, int32(edit["scope"])) if "scope" in edit else b""
        named = field(1, field(3, text(edit["name"])) + scope)
        kind = (26, 27) if op == "add_name" else (27, 28)
        return kind + (field(3, text(edit["id"])) + field(4, grid(sheet, *edit["block"])) +
                       number(5, 1) + field(6, named),)
    if op == "remove_name":
        return (28, 29, field(3, text(edit["id"])))
    raise ValueError(op)


def revision(edit, ids, titles=()):
    return program.sheet_revision(mutation(edit, ids, titles))


def cell_name(row, col):
    return f"{column_letters(col + 1)}{row + 1}"


def block_name(block):
    return f"{cell_name(block[0], block[1])}:{cell_name(block[2], block[3])}"


def inverse(edit, titles):
    """The edit that undoes `edit`, or None where an edit of its own kind cannot."""
    op = edit["op"]
    if op.startswith("insert_") and op != "insert_sheet":
        return {**edit, "op": op.replace("insert", "delete")}
    if op == "reorder":
        return {**edit, "mapping": {v: k for k, v in edit["mapping"].items()}}
    if op == "merge":
        return {**edit, "op": "unmerge"}
    if op == "rename":
        return {**edit, "name": titles[edit["sheet"]]}
    if op == "move_sheet":
        return {**edit, "from": edit["to"], "to": edit["from"]}
    if op == "insert_sheet":
        return {"op": "delete_sheet", "id": edit["id"], "at": edit["at"]}
    return edit.get("undo")


# Makes the edits of argv[3] (a JSON list) with openpyxl on the package argv[1], into argv[2]. A
# moved formula reads as a copied one; a renamed sheet is renamed in every formula and name.
EDIT = r"""
import datetime, json, re, sys
import openpyxl
from openpyxl.formula.translate import Translator
from openpyxl.utils import get_column_letter as letters
w = openpyxl.load_workbook(sys.argv[1])

def scopes():
    # The sheet of each name of a sheet's scope, which openpyxl does not follow when sheets go or
    # move; a spreadsheet drops the names of a deleted sheet's scope.
    return [(n, w.worksheets[n.localSheetId]) for n in w.defined_names.definedName
            if n.localSheetId is not None]

def follow(scoped):
    for name, sheet in scoped:
        if sheet in w.worksheets:
            name.localSheetId = w.worksheets.index(sheet)
        else:
            w.defined_names.delete(name.name)

def quoted(name):
    return name if re.fullmatch(r"[A-Za-z_][A-Za-z0-9_.]*", name) else "'" + name.replace("'", "''") + "'"

def renamed(formula, old, new):
    pattern = r"(?:'" + re.escape(old.replace("'", "''")) + r"'|\b" + re.escape(old) + r")!"
    return re.sub(pattern, lambda m: quoted(new) + "!", formula)

def read_value(value):
    # Dates and times come as READ gives them.
    if isinstance(value, dict) and "datetime" in value:
        return datetime.datetime.fromisoformat(value["datetime"])
    return value

for edit in json.loads(sys.argv[3]):
    op = edit["op"]
    s = w.worksheets[edit.get("sheet", 0)]
    if op == "reorder":
        (first, last), (left, right) = edit["rows"], edit["cols"]
        for col in range(left + 1, right + 2):
            taken = {}
            for k, v in edit["mapping"].items():
                cell = s.cell(int(k) + 1, col)
                value = cell.value
                if isinstance(value, str) and value.startswith("="):
                    value = Translator(value, origin=cell.coordinate).translate_formula(
                        f"{letters(col)}{v + 1}")
                taken[v] = value
            for v, value in taken.items():
                s.cell(v + 1, col).value = value
    elif op == "set":
        s.cell(edit["row"] + 1, edit["col"] + 1).value = edit["value"]
    elif op == "merge":
        s.merge_cells(start_row=edit["block"][0] + 1, start_column=edit["block"][1] + 1,
                      end_row=edit["block"][2] + 1, end_column=edit["block"][3] + 1)
    elif op == "unmerge":
        s.unmerge_cells(start_row=edit["block"][0] + 1, start_column=edit["block"][1] + 1,
                        end_row=edit["block"][2] + 1, end_column=edit["block"][3] + 1)
    elif op == "rename":
        old = s.title
        if edit["name"].lower() == old.lower():
            # Another letter case of its own name, which openpyxl's setter takes for a repeat.
            s._WorkbookChild__title = edit["name"]
        else:
            s.title = edit["name"]
        for other in w.worksheets:
            for row in other.iter_rows():
                for cell in row:
                    if isinstance(cell.value, str) and cell.value.startswith("="):
                        cell.value = renamed(cell.value, old, edit["name"])
        for name in w.defined_names.definedName:
            name.attr_text = renamed(name.attr_text, old, edit["name"])
    elif op == "add_format":
        from openpyxl.formatting.rule import Rule
        from openpyxl.styles import Font
        from openpyxl.styles.differential import DifferentialStyle
        # The file counts priorities from 1; the rules from the new one on move down.
        for formats in s.conditional_formatting:
            for rule in formats.rules:
                if rule.priority > edit["priority"]:
                    rule.priority += 1
        ref = " ".join(f"{letters(b[1] + 1)}{b[0] + 1}:{letters(b[3] + 1)}{b[2] + 1}"
                       for b in edit["blocks"])
        s.conditional_formatting.add(ref, Rule(type="aboveAverage", priority=edit["priority"] + 1,
                                               dxf=DifferentialStyle(font=Font(b=True))))
    elif op == "remove_sheet":
        scoped = scopes()
        w.remove(s)
        follow(scoped)
    elif op == "add_name":
        from openpyxl.workbook.defined_name import DefinedName
        block = edit["block"]
        ref = (f"${letters(block[1] + 1)}${block[0] + 1}:"
               f"${letters(block[3] + 1)}${block[2] + 1}")
        w.defined_names.append(DefinedName(edit["name"], attr_text=f"{quoted(s.title)}!{ref}",
                                           localSheetId=edit.get("scope")))
    elif op == "insert_sheet":
        w.create_sheet(edit["name"], edit["at"])
    elif op == "move_sheet":
        scoped = scopes()
        moved = w._sheets.pop(edit["from"])
        w._sheets.insert(edit["to"], moved)
        follow(scoped)
    elif op == "shifted":
        # Rows or columns, as the caller shifted them: the cells and names it gives.
        for merge in list(s.merged_cells.ranges):
            s.unmerge_cells(str(merge))
        for coordinate in [c.coordinate for row in s.iter_rows() for c in row]:
            s[coordinate].value = None
        for coordinate, value in edit["cells"].items():
            s[coordinate] = read_value(value)
        for other, cells in edit["others"].items():
            for coordinate, value in cells.items():
                w.worksheets[int(other)][coordinate] = read_value(value)
        for name in w.defined_names.definedName:
            name.attr_text = edit["names"].get(name.name, name.attr_text)
w.save(sys.argv[2])
"""

# What a reader sees of the package argv[1]: each sheet's title, cells, merges, and the names.
READ = r"""
import json, sys
import openpyxl
w = openpyxl.load_workbook(sys.argv[1])
print(json.dumps({
    "sheets": [{"title": s.title,
                "cells": {c.coordinate: c.value for row in s.iter_rows() for c in row
                          if c.value is not None},
                "merges": sorted(str(m) for m in s.merged_cells.ranges),
                "formats": sorted([str(f.sqref), r.type, r.priority, bool(r.dxf and r.dxf.font
                                                                          and r.dxf.font.b)]
                                  for f in s.conditional_formatting for r in f.rules)}
               for s in w.worksheets],
    # A name of a sheet's scope under its name and its sheet's title.
    "names": {d.name if d.localSheetId is None else
              f"{d.name}@" + (w.worksheets[d.localSheetId].title
                              if d.localSheetId < len(w.worksheets) else f"#{d.localSheetId}"):
              d.attr_text for d in w.defined_names.definedName}},
    default=lambda v: {"datetime": v.isoformat()} if hasattr(v, "isoformat") else str(v)))
"""


def read(package):
    return json.loads(program.judge(READ, package))


def shift_reference_text(text_, insert, axis, at, count):
    """A name's or a formula's text after rows or columns of its sheet are inserted or deleted."""
    return shift_formula(text_, insert, axis, at, count)


def _mutations(commands_bytes):
    """The (kind, data) of each mutation of a Commands message."""
    for number_, command in program.protobuf_fields(commands_bytes):
        if number_ != 1:
            continue
        for member, data in program.protobuf_fields(command):
            if member != 5:
                continue
            fields = program.protobuf_fields(data)
            kind = dict(fields).get(1, 0)
            yield kind, [value for n, value in fields if n != 1]


def sheet_sizes(model):
    """The row and column count of each sheet of the bytes model, by sheet id: as its insertion
    gives them, and as its own content then sets them."""
    sizes = {}
    fields = program.protobuf_fields(model)
    blobs = [value for n, value in fields if n == 1]
    blobs += [dict(program.protobuf_fields(value))[2] for n, value in fields if n == 2]
    for blob in blobs:
        for kind, data in _mutations(blob):
            if kind == 1 and data:
                inserted = dict(program.protobuf_fields(data[0]))
                wrapped = {n: dict(program.protobuf_fields(v)).get(1, 0)
                           for n, v in inserted.items() if n in (3, 7, 8)}
                sizes[wrapped[3].decode()] = (wrapped.get(7, 0), wrapped.get(8, 0))
            elif kind == 104 and data:
                counted = dict(program.protobuf_fields(data[0]))
                sizes[dict(program.protobuf_fields(counted[2]))[1].decode()] = (counted.get(3, 0),
                                                                                counted.get(4, 0))
    return sizes
