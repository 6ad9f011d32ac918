"""Data-validation formulas through the program: a workbook written by openpyxl is imported, later
revisions of its model insert rows and columns and rename a sheet, and the export's validations
read back with openpyxl keep one rule over all its ranges, with formulas written for its first cell
that test the same cells as before. LibreOffice reads the same rules from the export."""

import pathlib
import shutil
import subprocess
import tempfile
import unittest

import program

SET_SHEET_METADATA = 4  # A mutation kind.
SOFFICE = shutil.which("soffice")

WRITE = r"""
import openpyxl, sys
from openpyxl.worksheet.datavalidation import DataValidation
w = openpyxl.Workbook()
s = w.active
s.title = "Data"
other = w.create_sheet("Other")
for row in range(1, 11):
    s.cell(row, 2, row)
    other.cell(row, 1, row)
def add(sheet, sqref, **rule):
    sheet.add_data_validation(DataValidation(sqref=sqref, **rule))
add(s, "B2:C3", type="custom", formula1="B2>0")
add(s, "E2:E5 G2:G3", type="whole", operator="between", formula1="$D$1", formula2="$D$2")
add(s, "H2:H4", type="date", operator="greaterThan", formula1="$H$1")
add(s, "J1:J2", type="list", formula1='"a,b"')
add(other, "A1:A3", type="custom", formula1="A1<Data!$B$5")
w.save(sys.argv[1])
"""

READ = r"""
import openpyxl, sys
from openpyxl.utils import get_column_letter
w = openpyxl.load_workbook(sys.argv[1])
cells = sys.argv[2:] == ["cells"]
for s in w.worksheets:
    for v in s.data_validations.dataValidation:
        ranges = " ".join(sorted(str(v.sqref).split()))
        if cells:  # The cells each rule covers, however its ranges are cut.
            ranges = " ".join(sorted(f"{get_column_letter(c)}{r}" for area in v.sqref.ranges
                                     for r, c in area.cells))
        # The second formula counts only for a range of numbers.
        ranged = v.type not in ("custom", "list") and v.operator in ("between", "notBetween")
        second = v.formula2 if ranged else ""
        print(s.title, ranges, v.type, v.formula1, second or "")
"""

number = program.protobuf_number
field = program.protobuf_field


def rename(sheet_id, name):
    return (SET_SHEET_METADATA, 5,
            field(3, field(1, sheet_id.encode())) + field(4, field(1, name.encode())))


class SheetValidationFormulasTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def export_after(self, edit=None):
        """The export of the imported workbook after the revision that `edit` makes of the model's
        sheet ids, and its validations, one line each, sorted."""
        source = self.folder / "in.xlsx"
        program.judge(WRITE, source)
        package = program.export_sheet_after(source, self.folder, edit)
        return package, sorted(program.judge(READ, package).splitlines())

    def test_rules_come_back_whole_without_an_edit(self):
        self.assertEqual(self.export_after()[1], sorted([
            "Data B2:C3 custom B2>0 ",
            "Data E2:E5 G2:G3 whole $D$1 $D$2",
            "Data H2:H4 date $H$1 ",
            'Data J1:J2 list "a,b" ',
            "Other A1:A3 custom A1<Data!$B$5 ",
        ]))

    def test_rules_follow_rows_and_columns_and_a_rename(self):
        package, rules = self.export_after(lambda ids: program.sheet_revision(
            program.insert_lines(ids[0], 0, 2), program.insert_lines(ids[0], 0, 1, program.SHEET_COLUMNS),
            rename(ids[0], "Facts")))
        self.assertEqual(rules, sorted([
            "Facts C4:D5 custom C4>0 ",
            "Facts F4:F7 H4:H5 whole $E$3 $E$4",
            "Facts I4:I6 date $I$3 ",
            'Facts K3:K4 list "a,b" ',
            "Other A1:A3 custom A1<Facts!$C$7 ",
        ]))
        if SOFFICE is None:
            return
        # LibreOffice reads the rules as written: its own file holds the same ones over the same
        # cells.
        profile = self.folder / "profile"
        subprocess.run([SOFFICE, f"-env:UserInstallation={profile.as_uri()}", "--headless",
                        "--convert-to", "xlsx", "--outdir", self.folder / "lo", package],
                       check=True, capture_output=True, timeout=300)
        written = self.folder / "lo" / package.name
        self.assertEqual(sorted(program.judge(READ, written, "cells").splitlines()),
                         sorted(program.judge(READ, package, "cells").splitlines()))


if __name__ == "__main__":
    unittest.main()
