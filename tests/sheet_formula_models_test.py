"""Formula models through import and export: the import parses each cell formula at its cell into
parts, references as reference parts counted from the cell and naming sheets by their ids, a later
sheet included; a text that the parser refuses stays one text part; and the export writes every
formula back as the file wrote it, shared, array and unparsed ones included."""

import base64
import html
import json
import pathlib
import re
import tempfile
import unittest
import zipfile

import program

WRITE = r"""
import openpyxl, sys
from openpyxl.workbook.defined_name import DefinedName
w = openpyxl.Workbook()
s = w.active
s.title = "Main"
w.create_sheet("Later Sheet")["B2"] = 5
for row in range(1, 4):
    s.cell(row, 1, row)
w.defined_names.append(DefinedName("Rate", attr_text="Main!$A$1"))
s["B1"] = "=SUM(A1:A2, 'Later Sheet'!B2)*Rate"
s["B2"] = '=_xlfn.CONCAT(A1,"x")'
s["B3"] = "=sum( a1 , 1.50 )"
s["B4"] = "=SUM(Table1[Col])"
s["B5"] = "=[1]Sheet1!A1"
s["C1"] = "=A1*2"
s["D1"] = "=A1:A2*$A$3"
w.save(sys.argv[1])
"""

# C1's formula shared down to C3, as office programs write a filled column, and D1's an array
# formula over D1:D2.
SHARED = ('<c r="C1"><f t="shared" ref="C1:C3" si="0">A1*2</f><v></v></c>',
          '<c r="C2"><f t="shared" si="0"/><v></v></c>', '<c r="C3"><f t="shared" si="0"/><v></v></c>')


def share_and_array(package):
    with zipfile.ZipFile(package) as source:
        parts = {name: source.read(name) for name in source.namelist()}
    sheet = parts["xl/worksheets/sheet1.xml"].decode()
    sheet = re.sub(r'<c r="C1"><f>A1\*2</f>(<v\s*/>|<v></v>)?</c>', SHARED[0], sheet)
    for row, cell in ((2, SHARED[1]), (3, SHARED[2])):
        sheet = re.sub(rf'(<row r="{row}"[^>]*>.*?<c r="B{row}".*?</c>)', rf"\1{cell}", sheet)
    sheet = sheet.replace("<f>A1:A2*$A$3</f>", '<f t="array" ref="D1:D2">A1:A2*$A$3</f>')
    parts["xl/worksheets/sheet1.xml"] = sheet.encode()
    with zipfile.ZipFile(package, "w", zipfile.ZIP_DEFLATED) as target:
        for name, data in parts.items():
            target.writestr(name, data)


def messages(data):
    """Every message nested in protobuf bytes, depth first: (fields, bytes) for each length-
    delimited value that reads as protobuf."""
    try:
        fields = program.protobuf_fields(data)
    except (ValueError, IndexError):
        return
    yield fields, data
    for _, value in fields:
        if isinstance(value, bytes) and value:
            yield from messages(value)


def parts_of(model):
    """A formula model's parts: text parts as strings, references as dicts of their fields."""
    parts = []
    for number, item in program.protobuf_fields(model):
        if number != 1:
            return None
        (kind, value), = program.protobuf_fields(item) or [(None, None)]
        if kind == 1:
            parts.append(dict(program.protobuf_fields(value)).get(1, b"").decode())
        elif kind == 3:
            fields = {n: dict(program.protobuf_fields(v)).get(1, 0 if n < 21 else b"")
                      for n, v in program.protobuf_fields(value)}
            # A negative int32 is written in ten bytes, as a 64-bit number.
            parts.append({"row": fields[1] - (1 << 64) * (fields[1] >= 1 << 63),
                          "col": fields[3] - (1 << 64) * (fields[3] >= 1 << 63),
                          "row_relative": bool(fields[13]), "col_relative": bool(fields[15]),
                          "sheet": fields[21].decode()})
        else:
            return None
    return parts


def formula_models(sheet):
    """The formula model of each formula text that the calculation data of a sheet's model keep."""
    models = {}
    for fields, _ in messages(sheet):
        numbers = [number for number, _ in fields]
        if numbers != [1, 3]:
            continue
        model, properties = fields[0][1], fields[1][1]
        parts = parts_of(model) if isinstance(model, bytes) else None
        if not parts or not isinstance(parts[0], str) or not parts[0].startswith("="):
            continue
        for inner, _ in messages(properties):
            for number, value in inner:
                if number == 1 and isinstance(value, bytes):
                    try:
                        models.setdefault(value.decode(), []).append(parts)
                    except UnicodeDecodeError:
                        pass
    return models


class FormulaModelsTest(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.folder = pathlib.Path(folder.name)
        self.source = self.folder / "formulas.xlsx"
        program.judge(WRITE, self.source)
        share_and_array(self.source)

    def test_the_import_parses_formulas_into_parts(self):
        target = self.folder / "model.json"
        answer = program.respond({"doc_type": 1, "cmd_type": program.IMPORT,
                                  "src_path": self.source, "dst_path": target,
                                  "out_type": program.JSON, "tmp_path": self.folder / "tmp"})
        self.assertEqual(answer["retCode"], 0, answer)
        document = json.loads(target.read_text())
        ids = {info["sheetName"]: info["sheetId"] for info in document["sheetInfos"]}
        models = formula_models(base64.b64decode(document["sheets"][ids["Main"]]))
        # At B1, A1:A2 starts one column back and B2 of the later sheet, named by its id, one row
        # down; the defined name stays text.
        (parts,) = models["SUM(A1:A2, 'Later Sheet'!B2)*Rate"]
        self.assertEqual([p if isinstance(p, str) else "ref" for p in parts],
                         ["=SUM(", "ref", ",", "ref", ")*Rate"])
        self.assertEqual((parts[1]["row"], parts[1]["col"], parts[1]["sheet"]), (0, -1, ""))
        self.assertTrue(parts[1]["row_relative"] and parts[1]["col_relative"])
        self.assertEqual((parts[3]["row"], parts[3]["col"], parts[3]["sheet"]),
                         (1, 0, ids["Later Sheet"]))
        # Function prefixes go before parsing; spaces and case are the parser's own.
        self.assertEqual(models['_xlfn.CONCAT(A1,"x")'][0][0], "=CONCAT(")
        self.assertEqual(models["sum( a1 , 1.50 )"][0][0], "=SUM(")
        # What the parser refuses stays whole.
        self.assertEqual(models["SUM(Table1[Col])"], [["=SUM(Table1[Col])"]])
        self.assertEqual(models["[1]Sheet1!A1"], [["=[1]Sheet1!A1"]])
        # The shared formula's cells read the first cell's model, one column back from each.
        for text in ("A1*2", "A2*2", "A3*2"):
            (shared,) = models[text]
            self.assertEqual(shared[1]["col"], -2, text)
        # An array formula is parsed whole, without implicit intersection.
        (array,) = models["A1:A2*$A$3"]
        self.assertEqual([p for p in array if isinstance(p, str)], ["=", "*"])

    def test_the_export_writes_each_formula_as_the_file_wrote_it(self):
        package = program.sheet_round_trip(self.source, self.folder)
        with zipfile.ZipFile(package) as result:
            sheet = result.read("xl/worksheets/sheet1.xml").decode()
        cells = re.findall(r'<c r="([A-Z]+\d+)"[^>]*>\s*<f(?: [^>]*)?>([^<]*)</f>', sheet)
        formulas = {cell: html.unescape(text) for cell, text in cells}
        self.assertEqual(formulas, {
            "B1": "SUM(A1:A2, 'Later Sheet'!B2)*Rate", "B2": '_xlfn.CONCAT(A1,"x")',
            "B3": "sum( a1 , 1.50 )", "B4": "SUM(Table1[Col])", "B5": "[1]Sheet1!A1",
            "C1": "A1*2", "C2": "A2*2", "C3": "A3*2", "D1": "A1:A2*$A$3",
        })
        self.assertRegex(sheet, r'<c r="D1"[^>]*>\s*<f t="array" ref="D1:D2"')


if __name__ == "__main__":
    unittest.main()
