"""A spreadsheet model file whose revision pastes a block, exported through the program and read
by openpyxl."""

import pathlib
import shutil
import tempfile
import unittest

import program
from program import BYTES, EXPORT, IMPORT, protobuf_field, protobuf_fields

SHEET = 1
TYPE_SET_FORMAT = 4
TYPE_COPY_PASTE = 29
MUTATION_COPY_PASTE = 30

WRITE_WORKBOOK = r"""
import openpyxl, sys
from openpyxl.styles import Font
w = openpyxl.Workbook()
s = w.active
s["A1"] = 1
s["A2"] = "x"
s["B1"] = "=A1+1"
s["B2"] = 2.5
s["B2"].font = Font(bold=True)
s["F6"] = "overwritten"
s.row_dimensions[8].font = Font(bold=True)
s.column_dimensions["H"].font = Font(italic=True)
s.column_dimensions["H"].width = 12
w.save(sys.argv[1])
"""

READ_WORKBOOK = r"""
import openpyxl, sys
s = openpyxl.load_workbook(sys.argv[1]).active
for row in s.iter_rows():
    for c in row:
        if c.value is not None:
            print(c.coordinate, repr(c.value), c.font.b)
"""


def varint_field(number, value):
    out = b""
    key = number << 3
    for part in (key, value):
        while True:
            low, part = part & 0x7F, part >> 7
            if not part:
                out += bytes([low])
                break
            out += bytes([low | 0x80])
    return out


def grid_range(sheet_id, first_row, first_col, last_row, last_col):
    return (protobuf_field(1, sheet_id.encode()) + varint_field(2, first_row) +
            varint_field(3, first_col) + varint_field(4, last_row) + varint_field(5, last_col))


def paste_revision(sheet_id, blocks, value_clear_slots=0):
    """A Revision of one command that pastes each (source, destination) of `blocks`."""
    paste = varint_field(1, TYPE_COPY_PASTE)
    for source, destination in blocks:
        paste += protobuf_field(3, protobuf_field(1, grid_range(sheet_id, *source)) +
                                protobuf_field(2, grid_range(sheet_id, *destination)))
    if value_clear_slots:
        paste += protobuf_field(5, varint_field(1, value_clear_slots))
    mutation = varint_field(1, TYPE_COPY_PASTE) + protobuf_field(MUTATION_COPY_PASTE, paste)
    command = (varint_field(1, TYPE_SET_FORMAT) + protobuf_field(3, b"") +
               protobuf_field(4, protobuf_field(1, b"3.0.0")) + protobuf_field(5, mutation))
    return protobuf_field(1, command)


class SheetPasteTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)
        self.workbook = self.folder / "in.xlsx"
        program.judge(WRITE_WORKBOOK, self.workbook)
        self.model = self.folder / "model.pb"
        self.job(IMPORT, self.workbook, self.model, out_type=BYTES)

    def job(self, command, source, target, **flags):
        answer = program.respond({"doc_type": SHEET, "cmd_type": command, "src_path": source,
                                  "dst_path": target, "tmp_path": self.folder / "tmp", **flags})
        self.assertEqual(answer["retCode"], 0, answer)

    def export_with(self, revision):
        fields = protobuf_fields(self.model.read_bytes())
        sheet_ids = [dict(protobuf_fields(value))[1].decode() for number, value in fields
                     if number == 2]
        self.assertEqual(len(sheet_ids), 1)
        pasted = self.folder / "pasted.pb"
        pasted.write_bytes(self.model.read_bytes() + protobuf_field(7, revision(sheet_ids[0])))
        out = self.folder / "out.xlsx"
        self.job(EXPORT, pasted, out)
        return program.judge(READ_WORKBOOK, out).splitlines()

    def test_a_pasted_block_brings_values_formats_and_shifted_formulas(self):
        # A1:B2 onto E5:F6, the formula reading the cell beside it at its new place.
        cells = self.export_with(
            lambda sheet: paste_revision(sheet, [((0, 0, 1, 1), (4, 4, 5, 5))]))
        self.assertEqual(cells, ["A1 1 False", "B1 '=A1+1' False", "A2 'x' False",
                                 "B2 2.5 True", "E5 1 False", "F5 '=E5+1' False",
                                 "E6 'x' False", "F6 2.5 True"])

    def test_a_paste_of_values_leaves_formulas_behind(self):
        # The formula was never calculated: it has no value to paste, and C3 stays empty.
        cells = self.export_with(lambda sheet: paste_revision(
            sheet, [((0, 1, 0, 1), (2, 2, 2, 2)), ((0, 0, 0, 0), (3, 2, 3, 2))],
            value_clear_slots=1))
        self.assertEqual(cells, ["A1 1 False", "B1 '=A1+1' False", "A2 'x' False",
                                 "B2 2.5 True", "C4 1 False", "F6 'overwritten' False"])

    def test_an_empty_cell_of_a_styled_row_or_column_pastes_its_style(self):
        # Row 8 is bold and column H italic, with no cell of their own; their empty cells pasted
        # onto empty cells elsewhere carry that style there.
        self.export_with(lambda sheet: paste_revision(
            sheet, [((7, 0, 7, 1), (9, 0, 9, 1)), ((0, 7, 0, 7), (11, 9, 11, 9))]))
        read = ("import openpyxl, sys\ns = openpyxl.load_workbook(sys.argv[1]).active\n"
                "print([(s[r].font.b, s[r].font.i) for r in ('A10', 'B10', 'J12', 'A11', 'J11')])")
        self.assertEqual(program.judge(read, self.folder / "out.xlsx"),
                         "[(True, False), (True, False), (False, True), (False, False), "
                         "(False, False)]\n")


if __name__ == "__main__":
    unittest.main()
