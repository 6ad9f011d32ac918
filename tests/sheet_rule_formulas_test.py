"""Conditional-format formulas through the program: a workbook written by openpyxl is imported, a
later revision of its model inserts rows or deletes a sheet, and the export's rules read back with
openpyxl test the same cells as before, or #REF! for the deleted sheet."""

import pathlib
import shutil
import tempfile
import unittest

import program
from program import BYTES, EXPORT, IMPORT

SHEET = 1
DELETE_SHEET, INSERT_DIMENSION = 2, 11  # Mutation kinds.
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


number = program.protobuf_number
field = program.protobuf_field


def revision(kind, data_field, data):
    """A Revision of one command of one mutation."""
    return field(1, field(5, number(1, kind) + field(data_field, number(1, kind) + data)))


def insert_rows(sheet_id, index, count):
    return revision(INSERT_DIMENSION, 12,
                    field(3, number(1, index)) + field(4, number(1, count)) +
                    field(5, field(1, sheet_id.encode())) + number(6, ROWS))


def delete_sheet(sheet_id, index):
    return revision(DELETE_SHEET, 3,
                    field(3, field(1, sheet_id.encode())) + field(4, number(1, index)))


class SheetRuleFormulasTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def job(self, command, **flags):
        answer = program.respond({"doc_type": SHEET, "cmd_type": command,
                                  "tmp_path": self.folder / "tmp", **flags})
        self.assertEqual(answer["retCode"], 0, answer)

    def export_after(self, edit):
        """The rules of the export of the imported workbook after the revision that `edit` makes
        of the model's sheet ids, one line each, sorted."""
        source, model, package = (self.folder / name for name in ("in.xlsx", "m.pb", "out.xlsx"))
        program.judge(WRITE_RULES, source)
        self.job(IMPORT, src_path=source, dst_path=model, out_type=BYTES)
        data = model.read_bytes()
        # The model's sheet ids, in the order the workbook lists them.
        ids = [dict(program.protobuf_fields(v))[1].decode()
               for n, v in program.protobuf_fields(data) if n == 3]
        model.write_bytes(data + field(7, edit(ids)))
        self.job(EXPORT, src_path=model, dst_path=package)
        return sorted(program.judge(READ_RULES, package).splitlines())

    def test_rules_follow_rows_inserted_by_a_later_revision(self):
        self.assertEqual(self.export_after(lambda ids: insert_rows(ids[0], 0, 2)), sorted([
            "Data B4:B8 ['B4>$D$3']",
            "Data C10:C11 [\"C10='Other Sheet'!$A$2\"]",
            "Data B3:B11 ['$D$11']",
            "Other Sheet B1:B4 ['B1<Data!$B$7']",
        ]))

    def test_rules_naming_a_deleted_sheet_read_ref(self):
        self.assertEqual(self.export_after(lambda ids: delete_sheet(ids[1], 1)), sorted([
            "Data B2:B6 ['B2>$D$1']",
            "Data C8:C9 ['C8=#REF!$A$2']",
            "Data B1:B9 ['$D$9']",
        ]))

if __name__ == "__main__":
    unittest.main()
