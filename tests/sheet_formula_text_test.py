"""Formula text through import and export: a workbook written by openpyxl with every operator,
reference form and quoting case comes back with the same formula texts as openpyxl reads them, and
LibreOffice, recalculating on load, gives every formula cell of both files the same value."""

import csv
import json
import pathlib
import shutil
import subprocess
import tempfile
import unittest

import program
SOFFICE = shutil.which("soffice")

# Every formula is in column G of the first sheet, which is the one a CSV conversion writes.
FORMULAS = [
    "=A1+B1-C1*D1/E1", "=A1^2", "=-A1+(+B1)", "=A1%", "=A1&\"x\"&B1", "=A1=B1", "=A1<>B1",
    "=A1<B1", "=A1<=B1", "=A1>B1", "=A1>=B1", "=SUM(A1:E1)", "=SUM(A:A)", "=SUM(1:1)",
    "=SUM($A$1:$E$2)", "=SUM(A1:E2 B1:B5)", "=SUM((A1,C1,E1))", "=SUM(Data!A1:A3)",
    "=SUM('Other Sheet'!A1:B2)", "=SUM('It''s'!A1)", "=SUM(Data:'Other Sheet'!A1)",
    "=Rate*A1", "=IF(A1<2,\"it's @home\",\"no\")", "=\"say \"\"hi\"\"\"",
    "=1234567890123456+0.1", "=1E+100/1E+99", "=0.000001234", "=ISERROR(1/0)",
    "=IFERROR(#N/A,\"na\")", "=SUMPRODUCT({1,2;3,4},{5,6;7,8})", "=INDEX(A1:E2,2,3)",
    "=OFFSET(A1,1,1)", "=COUNTIF(A1:E2,\">2\")", "=TEXT(A1,\"0.00\")",
    "=IF(AND(A1>0,NOT(B1<0)),MAX(A1:E1),MIN(A1:E1))", "=VLOOKUP(2,A1:E2,2,FALSE)",
    "=LEN(CONCATENATE(\"a\",\"b\"))", "=ROUND(PI(),4)", "=DATE(2024,2,29)", "=ROW(A5)+COLUMN(C1)",
]

WRITE = r"""
import json, openpyxl, sys
from openpyxl.workbook.defined_name import DefinedName
w = openpyxl.Workbook()
s = w.active
s.title = "Main"
for name in ("Data", "Other Sheet", "It's"):
    other = w.create_sheet(name)
    for row in range(1, 6):
        for col in range(1, 3):
            other.cell(row, col, row * 10 + col)
for row in range(1, 6):
    for col in range(1, 6):
        s.cell(row, col, row * col + 0.5)
w.defined_names.append(DefinedName("Rate", attr_text="Data!$B$2"))
for row, formula in enumerate(json.loads(sys.argv[2]), start=10):
    s.cell(row, 7, formula)
w.save(sys.argv[1])
"""

READ = r"""
import openpyxl, sys
w = openpyxl.load_workbook(sys.argv[1])
for row in w["Main"].iter_rows(min_row=10, min_col=7, max_col=7):
    print(row[0].value)
"""

# Recalculation on load of every file, whatever program saved it.
PROFILE = """<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>0</value></prop></item>
</oor:items>
"""


class SheetFormulaTextTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)
        self.source = self.folder / "in.xlsx"
        program.judge(WRITE, self.source, json.dumps(FORMULAS))
        self.package = program.sheet_round_trip(self.source, self.folder)

    def test_formula_texts_come_back(self):
        before = program.judge(READ, self.source).splitlines()
        after = program.judge(READ, self.package).splitlines()
        self.assertEqual(before, FORMULAS)
        self.assertEqual(after, before)

    def values(self, package, name):
        profile = self.folder / name
        (profile / "user").mkdir(parents=True)
        (profile / "user" / "registrymodifications.xcu").write_text(PROFILE)
        target = self.folder / name / "out"
        # Field separator, text delimiter, UTF-8, first line, no cell formats, en-US, no
        # quoted-as-text, no special numbers, and the contents as shown.
        subprocess.run([SOFFICE, f"-env:UserInstallation={profile.as_uri()}", "--headless",
                        "--convert-to",
                        "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,false,false",
                        "--outdir", target, package], check=True, capture_output=True,
                       timeout=300)
        with open(target / (package.stem + ".csv"), encoding="utf-8", newline="") as file:
            return [row[6] for row in csv.reader(file)][9:]

    @unittest.skipIf(SOFFICE is None, "LibreOffice is not installed")
    def test_libreoffice_values_agree(self):
        before = self.values(self.source, "before")
        after = self.values(self.package, "after")
        self.assertEqual(len(before), len(FORMULAS))
        self.assertNotIn("", before)
        self.assertEqual(after, before)


if __name__ == "__main__":
    unittest.main()
