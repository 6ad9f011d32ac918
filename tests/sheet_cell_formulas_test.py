"""Cell formulas through the program: a workbook written by openpyxl is imported, later revisions
of its model insert or delete rows, columns and a sheet, and the formulas of the export, read back
with openpyxl, read the same cells as before (a sheet named in other letter case included), or
#REF! for cells and sheets that are gone; the export opens in LibreOffice, which calculates the same
values from it."""

import csv
import pathlib
import re
import shutil
import subprocess
import tempfile
import unittest
import zipfile

import program

SOFFICE = shutil.which("soffice")

WRITE = r"""
import openpyxl, sys
from openpyxl.workbook.defined_name import DefinedName
w = openpyxl.Workbook()
s = w.active
s.title = "Data"
other = w.create_sheet("Other")
gone = w.create_sheet("Gone")
for row in range(1, 11):
    s.cell(row, 2, row * 10)
gone["A1"] = 7
s["C1"] = "=B5"
s["C2"] = "=$B$5"
s["C3"] = "=SUM(B4:B6)"
s["C4"] = "=b5 + 1"
for row in range(1, 5):
    s.cell(row, 4, f"=B{row}*2")
s["E1"] = "=B1:B2*2"
other["A1"] = "=Data!B5"
other["A2"] = "=SUM(Data!B:B)"
other["A3"] = "=SUM(Data!5:5)"
other["A4"] = "=Gone!A1"
other["A5"] = "=Total*2"
other["A6"] = "=data!B5"
w.defined_names.append(DefinedName("Total", attr_text="Data!$B$10"))
w.save(sys.argv[1])
"""

READ = r"""
import openpyxl, sys
w = openpyxl.load_workbook(sys.argv[1])
for s in w.worksheets:
    for row in s.iter_rows():
        for cell in row:
            value = cell.value
            if not isinstance(value, str) or not value.startswith("="):
                continue
            array = s.formula_attributes.get(cell.coordinate, {})
            if array.get("t") == "array":
                print(s.title, cell.coordinate, array["ref"], value)
            else:
                print(s.title, cell.coordinate, value)
"""


def share_column_d(package):
    """Makes D1:D4 of the first sheet one shared formula, as Excel writes a filled-down one, and
    E1:E2 an array formula."""
    with zipfile.ZipFile(package) as archive:
        parts = {name: archive.read(name) for name in archive.namelist()}
    name = "xl/worksheets/sheet1.xml"
    xml = parts[name].decode()
    xml = xml.replace("<f>B1*2</f>", '<f t="shared" ref="D1:D4" si="0">B1*2</f>')
    for row in range(2, 5):
        xml = xml.replace(f"<f>B{row}*2</f>", '<f t="shared" si="0"/>')
    xml = xml.replace("<f>B1:B2*2</f>", '<f t="array" ref="E1:E2">B1:B2*2</f>')
    parts[name] = xml.encode()
    with zipfile.ZipFile(package, "w", zipfile.ZIP_DEFLATED) as archive:
        for part, data in parts.items():
            archive.writestr(part, data)


class SheetCellFormulasTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)
        self.source = self.folder / "in.xlsx"
        program.judge(WRITE, self.source)
        share_column_d(self.source)

    maxDiff = None

    def formulas(self, package):
        return program.judge(READ, package).splitlines()

    def export_after(self, edit=None):
        return program.export_sheet_after(self.source, self.folder, edit)

    def test_formulas_come_back_unchanged_without_revisions(self):
        self.assertEqual(self.formulas(self.export_after()), [
            "Data C1 =B5", "Data D1 =B1*2", "Data E1 E1:E2 =B1:B2*2",
            "Data C2 =$B$5", "Data D2 =B2*2",
            "Data C3 =SUM(B4:B6)", "Data D3 =B3*2",
            "Data C4 =b5 + 1", "Data D4 =B4*2",
            "Other A1 =Data!B5", "Other A2 =SUM(Data!B:B)", "Other A3 =SUM(Data!5:5)",
            "Other A4 =Gone!A1", "Other A5 =Total*2", "Other A6 =data!B5",
        ])

    def inserted(self):
        return self.export_after(lambda ids: program.sheet_revision(
            program.insert_lines(ids[0], 0, 2),
            program.insert_lines(ids[0], 0, 1, program.SHEET_COLUMNS)))

    def test_formulas_follow_inserted_rows_and_columns(self):
        self.assertEqual(self.formulas(self.inserted()), [
            "Data D3 =C7", "Data E3 =C3*2", "Data F3 F3:F4 =C3:C4*2",
            "Data D4 =$C$7", "Data E4 =C4*2",
            "Data D5 =SUM(C6:C8)", "Data E5 =C5*2",
            "Data D6 =C7+1", "Data E6 =C6*2",
            "Other A1 =Data!C7", "Other A2 =SUM(Data!C:C)", "Other A3 =SUM(Data!7:7)",
            "Other A4 =Gone!A1", "Other A5 =Total*2", "Other A6 =Data!C7",
        ])

    def test_formulas_of_deleted_cells_and_sheets_read_ref(self):
        package = self.export_after(lambda ids: program.sheet_revision(
            program.delete_lines(ids[0], 3, 2), program.delete_sheet(ids[2], 2)))
        self.assertEqual(self.formulas(package), [
            "Data C1 =#REF!", "Data D1 =B1*2", "Data E1 E1:E2 =B1:B2*2",
            "Data C2 =#REF!", "Data D2 =B2*2",
            "Data C3 =SUM(B4)", "Data D3 =B3*2",
            "Other A1 =#REF!", "Other A2 =SUM(Data!B:B)", "Other A3 =SUM(#REF!)",
            "Other A4 =#REF!A1", "Other A5 =Total*2", "Other A6 =#REF!",
        ])

    def values(self, package):
        """The values that LibreOffice calculates on loading `package`, per sheet name."""
        target = self.folder / "csv"
        # Field separator, text delimiter, UTF-8, first line, no cell formats, en-US, no
        # quoted-as-text, no special numbers, the contents as shown, no formulas, no BOM, and
        # every sheet to a file of its own.
        subprocess.run([SOFFICE, f"-env:UserInstallation={(self.folder / 'lo').as_uri()}",
                        "--headless", "--convert-to",
                        "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,false,true,"
                        "false,false,-1", "--outdir", target, package],
                       check=True, capture_output=True, timeout=300)
        sheets = {}
        for found in target.glob(f"{package.stem}-*.csv"):
            with open(found, encoding="utf-8", newline="") as file:
                sheets[found.stem[len(package.stem) + 1:]] = list(csv.reader(file))
        return sheets

    @unittest.skipIf(SOFFICE is None, "LibreOffice is not installed")
    def test_libreoffice_calculates_the_same_values_after_the_change(self):
        sheets = self.values(self.inserted())
        self.assertEqual(sorted(sheets), ["Data", "Gone", "Other"])
        data = sheets["Data"]
        self.assertEqual([row[3] for row in data[2:6]], ["50", "50", "150", "51"])
        self.assertEqual([row[4] for row in data[2:6]], ["20", "40", "60", "80"])
        self.assertEqual([row[5] for row in data[2:4]], ["20", "40"])
        self.assertEqual([row[0] for row in sheets["Other"][:6]],
                         ["50", "550", "50", "7", "200", "50"])


if __name__ == "__main__":
    unittest.main()
