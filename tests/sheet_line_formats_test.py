"""Formats over whole columns and whole rows through the program: a workbook written by openpyxl is
imported, later revisions of its model make columns B to D bold, fill row 4 and clear column C, and the
export, read back with openpyxl, holds the styles on the lines and on the cells they cross; the
export opens in LibreOffice."""

import csv
import pathlib
import shutil
import subprocess
import tempfile
import unittest

import program
from program import BYTES, EXPORT, IMPORT

SHEET = 1
SET_CELL = 17  # The mutation kind, and its field in the mutation's envelope is 18.
OPEN = 2147483647  # The open end of whole rows or columns.
SOFFICE = shutil.which("soffice")

WRITE_WORKBOOK = r"""
import openpyxl, sys
from openpyxl.styles import Font
w = openpyxl.Workbook()
s = w.active
for row in range(1, 6):
    for col in range(1, 4):
        s.cell(row, col, row * 10 + col)
s.row_dimensions[2].font = Font(italic=True)
w.save(sys.argv[1])
"""

READ_WORKBOOK = r"""
import openpyxl, sys
s = openpyxl.load_workbook(sys.argv[1]).active
print("column B", bool(s.column_dimensions["B"].font.b))
print("column A", bool(s.column_dimensions["A"].font.b))
print("row 4", s.row_dimensions[4].fill.fill_type)
for row in s.iter_rows(min_row=1, max_row=5, max_col=4):
    print(" ".join(f"{c.coordinate}={c.value}:{'b' if c.font.b else ''}"
                   f"{'i' if c.font.i else ''}{'f' if c.fill.fill_type else ''}" for c in row))
"""

number = program.protobuf_number
field = program.protobuf_field


def grid_range(sheet_id, first_row, first_col, last_row, last_col):
    return (field(1, sheet_id.encode()) + number(2, first_row) + number(3, first_col) +
            number(4, last_row) + number(5, last_col))


def set_cell(sheet_id, block, cell_delta, xf_delta=b""):
    """A Revision of one command that writes `cell_delta` over `block`."""
    data = (number(1, SET_CELL) + field(3, grid_range(sheet_id, *block)) + field(4, xf_delta) +
            field(6, cell_delta))
    return field(1, field(5, number(1, SET_CELL) + field(18, data)))


def style(component_field, pool_field, component):
    """A cell delta naming style 0 of its pool, and the pool: one format of one component."""
    xf_delta = field(1, field(component_field, number(1, 0))) + field(pool_field, component)
    return field(4, number(1, 0)), xf_delta


BOLD = style(9, 3, field(7, number(1, 1)))  # font_id, fonts; b.
SOLID_FILL = style(11, 4, field(1, number(5, 2)))  # fill_id, fills; pattern_fill: solid.
CLEAR_VALUES_AND_STYLES = number(3, 1) + number(5, 1)  # value_id_i, xf_id_i.


class SheetLineFormatsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = pathlib.Path(tempfile.mkdtemp())
        source = cls.folder / "in.xlsx"
        program.judge(WRITE_WORKBOOK, source)
        model = cls.folder / "model.pb"
        cls.job(IMPORT, source, model, out_type=BYTES)
        fields = program.protobuf_fields(model.read_bytes())
        sheet = [dict(program.protobuf_fields(value))[1].decode() for number, value in fields
                 if number == 2][0]
        revisions = [set_cell(sheet, (0, 1, OPEN, 3), *BOLD),
                     set_cell(sheet, (3, 0, 3, OPEN), *SOLID_FILL),
                     set_cell(sheet, (0, 2, OPEN, 2), CLEAR_VALUES_AND_STYLES)]
        edited = cls.folder / "edited.pb"
        edited.write_bytes(model.read_bytes() +
                           b"".join(field(7, revision) for revision in revisions))
        cls.export = cls.folder / "out.xlsx"
        cls.job(EXPORT, edited, cls.export)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    @classmethod
    def job(cls, command, source, target, **flags):
        answer = program.respond({"doc_type": SHEET, "cmd_type": command, "src_path": source,
                                  "dst_path": target, "tmp_path": cls.folder / "tmp", **flags})
        assert answer["retCode"] == 0, answer

    def test_the_lines_and_the_cells_they_cross_hold_the_styles(self):
        lines = program.judge(READ_WORKBOOK, self.export).splitlines()
        self.assertEqual(lines[:3], ["column B True", "column A False", "row 4 solid"])
        # The blank cell of row 2 in column D keeps the row's italics under the bold, and that of
        # row 4 the column's bold under the fill; a stored cell has a format of its own, which
        # takes each. Column C lost its values and styles. openpyxl gives blank cells no line
        # style.
        self.assertEqual(lines[3:], [
            "A1=11: B1=12:b C1=None: D1=None:",
            "A2=21: B2=22:b C2=None: D2=None:bi",
            "A3=31: B3=32:b C3=None: D3=None:",
            "A4=41:f B4=42:bf C4=None: D4=None:bf",
            "A5=51: B5=52:b C5=None: D5=None:",
        ])

    @unittest.skipIf(SOFFICE is None, "LibreOffice is not installed")
    def test_libreoffice_opens_the_export(self):
        target = self.folder / "csv"
        subprocess.run([SOFFICE, f"-env:UserInstallation={(self.folder / 'profile').as_uri()}",
                        "--headless", "--convert-to", "csv", "--outdir", target, self.export],
                       check=True, capture_output=True, timeout=300)
        with open(target / "out.csv", encoding="utf-8", newline="") as file:
            rows = list(csv.reader(file))
        self.assertEqual([row[:2] for row in rows[:5]],
                         [["11", "12"], ["21", "22"], ["31", "32"], ["41", "42"], ["51", "52"]])


if __name__ == "__main__":
    unittest.main()
