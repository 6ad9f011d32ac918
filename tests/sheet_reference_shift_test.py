"""Rows and columns inserted and deleted through the program move formulas as a reference shift
written here does: random workbooks written by openpyxl, with formulas over single cells and
blocks, relative and absolute, are imported, later revisions of their model insert and delete rows
and columns, and the formulas of each export, read back with openpyxl, equal the shifted ones.
The last export of each workbook opens in LibreOffice."""

import json
import pathlib
import random
import re
import shutil
import subprocess
import tempfile
import unittest

import program

SOFFICE = shutil.which("soffice")
CELL = re.compile(r"(\$?)([A-Z]+)(\$?)([0-9]+)")
REFERENCE = re.compile(CELL.pattern + r"(?::" + CELL.pattern + r")?")
# A block of one cell reads as that cell.
ONE_CELL_BLOCK = re.compile(r"(\$?[A-Z]+\$?[0-9]+):\1(?![0-9])")

WRITE_WORKBOOK = r"""
import json, openpyxl, sys
w = openpyxl.Workbook()
s = w.active
for row in range(1, 21):
    for col in range(1, 9):
        s.cell(row, col, row * 100 + col)
for coordinate, formula in json.loads(sys.argv[2]).items():
    s[coordinate] = formula
w.save(sys.argv[1])
"""

READ_FORMULAS = r"""
import json, openpyxl, sys
s = openpyxl.load_workbook(sys.argv[1]).active
print(json.dumps({c.coordinate: c.value for row in s.iter_rows() for c in row
                  if isinstance(c.value, str) and c.value.startswith("=")}))
"""


def column_number(letters):
    value = 0
    for letter in letters:
        value = value * 26 + ord(letter) - ord("A") + 1
    return value


def column_letters(value):
    letters = ""
    while value:
        value, digit = divmod(value - 1, 26)
        letters = chr(ord("A") + digit) + letters
    return letters


def shift_span(first, last, insert, at, count):
    """The 1-based span of lines [first, last] after `count` lines at `at` (1-based) are inserted
    or deleted; None when a deletion takes all of it."""
    if insert:
        return (first + count if first >= at else first, last + count if last >= at else last)
    end = at + count - 1
    if first >= at and last <= end:
        return None
    new_first = first if first < at else max(at, first - count)
    new_last = last if last < at else (last - count if last > end else at - 1)
    return new_first, new_last


def shift_formula(formula, insert, axis, at, count):
    """`formula` after the edit, by the spreadsheet rules: references move with their cells, a
    block grows or shrinks with the lines inside it, and a reference whose cells are all deleted
    becomes #REF!."""
    def line(match):
        return column_number(match[2]) if axis == program.SHEET_COLUMNS else int(match[4])

    def rebuild(match, value):
        if axis == program.SHEET_COLUMNS:
            return f"{match[1]}{column_letters(value)}{match[3]}{match[4]}"
        return f"{match[1]}{match[2]}{match[3]}{value}"

    out = []
    position = 0
    for match in REFERENCE.finditer(formula):
        out.append(formula[position:match.start()])
        position = match.end()
        ends = match[0].split(":")
        first, last = CELL.fullmatch(ends[0]), CELL.fullmatch(ends[-1])
        span = shift_span(line(first), line(last), insert, at, count)
        if span is None:
            out.append("#REF!")
        elif len(ends) == 2:
            out.append(rebuild(first, span[0]) + ":" + rebuild(last, span[1]))
        else:
            out.append(rebuild(first, span[0]))
    out.append(formula[position:])
    return "".join(out)


def shift_cell(coordinate, insert, axis, at, count):
    """Where the formula cell at `coordinate` goes, or None when it is deleted."""
    shifted = shift_formula(coordinate, insert, axis, at, count)
    return None if shifted == "#REF!" else shifted


def random_formulas(rng):
    def cell():
        return (f"{rng.choice(['', '$'])}{column_letters(rng.randint(1, 10))}"
                f"{rng.choice(['', '$'])}{rng.randint(1, 24)}")

    def block():
        top, left = rng.randint(1, 18), rng.randint(1, 7)
        return (f"{column_letters(left)}{top}:"
                f"{column_letters(left + rng.randint(0, 3))}{top + rng.randint(0, 5)}")

    formulas = {}
    for _ in range(12):
        coordinate = f"{column_letters(rng.randint(1, 8))}{rng.randint(1, 20)}"
        formulas[coordinate] = rng.choice([
            f"={cell()}+{cell()}", f"=SUM({block()})", f"={cell()}*2-SUM({block()})",
            f"=IF({cell()}>5,{cell()},0)"])
    return formulas


def one_cell_blocks_as_cells(formulas):
    return {place: ONE_CELL_BLOCK.sub(r"\1", formula) for place, formula in formulas.items()}


class SheetReferenceShiftTest(unittest.TestCase):
    maxDiff = None

    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def job(self, command, source, target, **flags):
        answer = program.respond({"doc_type": 1, "cmd_type": command, "src_path": source,
                                  "dst_path": target, "tmp_path": self.folder / "tmp", **flags})
        self.assertEqual(answer["retCode"], 0, answer)

    def check_seed(self, seed):
        rng = random.Random(seed)
        expected = random_formulas(rng)
        source, model = self.folder / f"in{seed}.xlsx", self.folder / f"m{seed}.pb"
        program.judge(WRITE_WORKBOOK, source, json.dumps(expected))
        self.job(program.IMPORT, source, model, out_type=program.BYTES)
        data = model.read_bytes()
        sheet = [dict(program.protobuf_fields(value))[1].decode()
                 for number, value in program.protobuf_fields(data) if number == 2][0]
        revisions = b""
        for step in range(4):
            insert = rng.random() < 0.5
            axis = rng.choice([program.SHEET_ROWS, program.SHEET_COLUMNS])
            at, count = rng.randint(1, 12), rng.randint(1, 3)
            edit = program.insert_lines if insert else program.delete_lines
            revisions += program.protobuf_field(
                7, program.sheet_revision(edit(sheet, at - 1, count, axis)))
            moved = {}
            for coordinate, formula in expected.items():
                place = shift_cell(coordinate, insert, axis, at, count)
                if place is not None:
                    moved[place] = shift_formula(formula, insert, axis, at, count)
            expected = moved
            edited = self.folder / f"e{seed}-{step}.pb"
            package = self.folder / f"out{seed}-{step}.xlsx"
            edited.write_bytes(data + revisions)
            self.job(program.EXPORT, edited, package)
            read = json.loads(program.judge(READ_FORMULAS, package))
            what = (f"seed {seed} step {step}: {'insert' if insert else 'delete'} {count} "
                    f"{'rows' if axis == program.SHEET_ROWS else 'columns'} at {at}")
            self.assertEqual(one_cell_blocks_as_cells(read), one_cell_blocks_as_cells(expected),
                             what)
        if SOFFICE is not None:
            self.open_in_libreoffice(package)

    def open_in_libreoffice(self, package):
        target = self.folder / "csv"
        subprocess.run([SOFFICE, f"-env:UserInstallation={(self.folder / 'profile').as_uri()}",
                        "--headless", "--convert-to", "csv", "--outdir", target, package],
                       check=True, capture_output=True, timeout=300)
        self.assertTrue((target / (package.stem + ".csv")).read_text().strip())

    def test_formulas_move_as_the_reference_shift_says(self):
        for seed in range(8):
            self.check_seed(seed)


if __name__ == "__main__":
    unittest.main()
