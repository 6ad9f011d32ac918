"""Conditional-format formulas through the program: a workbook written by openpyxl is imported, a
later revision of its model inserts rows, and the export's rules read back with openpyxl test the
same cells as before."""

import pathlib
import shutil
import tempfile
import unittest

import program
from program import BYTES, EXPORT, IMPORT

SHEET = 1
INSERT_DIMENSION = 11  # The mutation kind.
ROWS = 1

WRITE_RULES = r"""
import openpyxl, sys
from openpyxl.formatting.rule import CellIsRule, FormulaRule
from openpyxl.styles import Font
w = openpyxl.Workbook()
s = w.active
s.title = "Data"
other = w.create_sheet("Other Sheet")
for row in range(1, 11):
    s.cell(row, 2, row)
    other.cell(row, 1, row)
bold = Font(bold=True)
s.conditional_formatting.add("B2:B6", FormulaRule(formula=["B2>$D$1"], font=bold))
s.conditional_formatting.add("C8:C9", FormulaRule(formula=["C8='Other Sheet'!$A$2"], font=bold))
s.conditional_formatting.add("B1:B9", CellIsRule(operator="greaterThan", formula=["$D$9"],
                                                 font=bold))
other.conditional_formatting.add("B1:B4", FormulaRule(formula=["B1<Data!$B$5"], font=bold))
w.save(sys.argv[1])
"""

READ_RULES = r"""
import openpyxl, sys
w = openpyxl.load_workbook(sys.argv[1])
for s in w.worksheets:
    for formatting in s.conditional_formatting:
        for rule in formatting.rules:
            print(s.title, str(formatting.sqref), rule.formula)
"""


def varint(value):
    out = b""
    while True:
        low, value = value & 0x7F, value >> 7
        if not value:
            return out + bytes([low])
        out += bytes([low | 0x80])


def number(field, value):
    return varint(field << 3) + varint(value)


def insert_rows(sheet_id, index, count):
    """A Revision of one command that inserts `count` rows at `index` of the sheet."""
    field = program.protobuf_field
    data = (number(1, INSERT_DIMENSION) + field(3, number(1, index)) + field(4, number(1, count)) +
            field(5, field(1, sheet_id.encode())) + number(6, ROWS))
    mutation = number(1, INSERT_DIMENSION) + field(12, data)
    return field(1, field(5, mutation))


class SheetRuleFormulasTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def job(self, command, **flags):
        answer = program.respond({"doc_type": SHEET, "cmd_type": command,
                                  "tmp_path": self.folder / "tmp", **flags})
        self.assertEqual(answer["retCode"], 0, answer)

    def test_rules_follow_rows_inserted_by_a_later_revision(self):
        source, model, package = (self.folder / name for name in ("in.xlsx", "m.pb", "out.xlsx"))
        program.judge(WRITE_RULES, source)
        self.job(IMPORT, src_path=source, dst_path=model, out_type=BYTES)
        data = model.read_bytes()
        # The model's sheets by id, in the order the workbook lists them.
        infos = [dict(program.protobuf_fields(v)) for n, v in program.protobuf_fields(data)
                 if n == 3]
        data_sheet = infos[0][1].decode()
        model.write_bytes(data + program.protobuf_field(7, insert_rows(data_sheet, 0, 2)))
        self.job(EXPORT, src_path=model, dst_path=package)
        rules = sorted(program.judge(READ_RULES, package).splitlines())
        self.assertEqual(rules, sorted([
            "Data B4:B8 ['B4>$D$3']",
            "Data C10:C11 [\"C10='Other Sheet'!$A$2\"]",
            "Data B3:B11 ['$D$11']",
            "Other Sheet B1:B4 ['B1<Data!$B$7']",
        ]))


if __name__ == "__main__":
    unittest.main()
