"""Conditional-format formulas through the program: a workbook written by openpyxl is imported, a
later revision of its model inserts rows or deletes a sheet, and the export's rules read back with
openpyxl test the same cells as before, or #REF! for the deleted sheet."""

import pathlib
import shutil
import tempfile
import unittest

import program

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


class SheetRuleFormulasTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def export_after(self, edit):
        """The rules of the export of the imported workbook after the revision that `edit` makes
        of the model's sheet ids, one line each, sorted."""
        source = self.folder / "in.xlsx"
        program.judge(WRITE_RULES, source)
        package = program.export_sheet_after(source, self.folder, edit)
        return sorted(program.judge(READ_RULES, package).splitlines())

    def test_rules_follow_rows_inserted_by_a_later_revision(self):
        self.assertEqual(self.export_after(
            lambda ids: program.sheet_revision(program.insert_lines(ids[0], 0, 2))), sorted([
            "Data B4:B8 ['B4>$D$3']",
            "Data C10:C11 [\"C10='Other Sheet'!$A$2\"]",
            "Data B3:B11 ['$D$11']",
            "Other Sheet B1:B4 ['B1<Data!$B$7']",
        ]))

    def test_rules_naming_a_deleted_sheet_read_ref(self):
        self.assertEqual(self.export_after(
            lambda ids: program.sheet_revision(program.delete_sheet(ids[1], 1))), sorted([
            "Data B2:B6 ['B2>$D$1']",
            "Data C8:C9 ['C8=#REF!$A$2']",
            "Data B1:B9 ['$D$9']",
        ]))

if __name__ == "__main__":
    unittest.main()
