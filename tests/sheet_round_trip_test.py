"""A workbook into the model and back out, through the real program, judged by openpyxl."""

import pathlib
import re
import shutil
import subprocess
import tempfile
import unittest
import zipfile
from xml.etree import ElementTree
from xml.sax.saxutils import quoteattr

import program
from program import BYTES, EXPORT, IMPORT, JSON
from sheet_hostile_test import files_of, write

SHEET = 1
PYTHON = "/usr/bin/python3"

WRITE = r"""
import openpyxl, sys
w = openpyxl.Workbook()
s = w.active
s.title = "Data"
s["A1"] = "Ünïcödé 中文 😀"
s["B2"] = 0.1 + 0.2
s["C3"] = 2 ** 53 + 1
s["D4"] = True
s["E5"] = "=B2*2"
s["F6"] = 6.0221409e-23
s["A2"].font = openpyxl.styles.Font(bold=True)
s["A2"] = "bold"
s.merge_cells("A8:B9")
other = w.create_sheet("It's")
other["C3"] = -1.5
w.save(sys.argv[1])
"""

READ = r"""
import openpyxl, sys
w = openpyxl.load_workbook(sys.argv[1])
for s in w:
    print(s.title, sorted(str(r) for r in s.merged_cells.ranges))
    for row in s.iter_rows():
        for c in row:
            if c.value is not None:
                print(c.coordinate, repr(c.value), c.font.b)
"""


MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
RELS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PACKAGE_RELS = "http://schemas.openxmlformats.org/package/2006/relationships"
CONTENT = "application/vnd.openxmlformats-officedocument.spreadsheetml"


def write_package(path, cell_xfs, cells):
    """A one-sheet workbook whose normal style has a bold 14 pt Arial font and nothing else, with
    the cell formats and the cells given."""
    relationships = lambda *rows: f'<Relationships xmlns="{PACKAGE_RELS}">{"".join(rows)}</Relationships>'
    relationship = lambda name, kind, target: (f'<Relationship Id="{name}" Type="{RELS}/{kind}" '
                                               f'Target="{target}"/>')
    files = {
        "[Content_Types].xml":
            '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
            '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
            '<Default Extension="xml" ContentType="application/xml"/>'
            f'<Override PartName="/xl/workbook.xml" ContentType="{CONTENT}.sheet.main+xml"/>'
            f'<Override PartName="/xl/styles.xml" ContentType="{CONTENT}.styles+xml"/>'
            f'<Override PartName="/xl/worksheets/sheet1.xml" ContentType="{CONTENT}.worksheet+xml"/>'
            "</Types>",
        "_rels/.rels": relationships(relationship("rId1", "officeDocument", "xl/workbook.xml")),
        "xl/workbook.xml": f'<workbook xmlns="{MAIN}" xmlns:r="{RELS}"><sheets>'
                           '<sheet name="Data" sheetId="1" r:id="rId1"/></sheets></workbook>',
        "xl/_rels/workbook.xml.rels": relationships(
            relationship("rId1", "worksheet", "worksheets/sheet1.xml"),
            relationship("rId2", "styles", "styles.xml")),
        "xl/styles.xml": f'<styleSheet xmlns="{MAIN}"><numFmts count="1"><numFmt numFmtId="164" '
                         'formatCode="0.000"/></numFmts><fonts count="2"><font><b/><sz val="14"/>'
                         '<name val="Arial"/></font><font><i/><sz val="9"/><name val="Courier New"/>'
                         '</font></fonts><fills count="2"><fill><patternFill patternType="none"/>'
                         '</fill><fill><patternFill patternType="gray125"/></fill></fills>'
                         '<borders count="1"><border/></borders><cellStyleXfs count="1">'
                         '<xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>'
                         f'<cellXfs count="2">{cell_xfs}<xf numFmtId="0" fontId="0" fillId="0" '
                         'borderId="0" xfId="0"/></cellXfs><cellStyles count="1"><cellStyle '
                         'name="Normal" xfId="0" builtinId="0"/></cellStyles></styleSheet>',
        "xl/worksheets/sheet1.xml": f'<worksheet xmlns="{MAIN}"><sheetData><row r="1">{cells}'
                                    "</row></sheetData></worksheet>",
    }
    with zipfile.ZipFile(path, "w") as archive:
        for name, content in files.items():
            archive.writestr(name, content)


READ_LOOK = r"""
import openpyxl, sys
s = openpyxl.load_workbook(sys.argv[1]).active
for c in s[1]:
    f = c.font
    print(c.coordinate, repr(c.value), (f.name, f.sz, f.b, f.i, bool(c.alignment.wrap_text),
                                        c.alignment.horizontal), c.number_format, sep="|")
"""

# The number format of the first cell of each row of the first sheet, a line each.
READ_FORMATS = r"""
import openpyxl, sys
for row in openpyxl.load_workbook(sys.argv[1]).active.iter_rows():
    print(row[0].number_format)
"""


def python(script, *arguments):
    return subprocess.run([PYTHON, "-W", "ignore", "-c", script, *map(str, arguments)],
                          capture_output=True, text=True, check=True).stdout


class SheetRoundTripTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def job(self, command, source, target, **flags):
        return program.respond({"doc_type": SHEET, "cmd_type": command, "src_path": source,
                                "dst_path": target, "tmp_path": self.folder / "tmp", **flags})

    def test_cells_come_back_in_both_model_forms(self):
        source = self.folder / "in.xlsx"
        python(WRITE, source)
        expected = python(READ, source)
        for out_type in (JSON, BYTES):
            with self.subTest(out_type=out_type):
                model = self.folder / f"model.{out_type}"
                self.assertEqual(self.job(IMPORT, source, model, out_type=out_type)["retCode"], 0)
                package = self.folder / f"out {out_type}.xlsx"
                self.assertEqual(self.job(EXPORT, model, package)["retCode"], 0)
                self.assertEqual(python(READ, package), expected)

    def test_sheets_of_the_largest_sizes_go_out_by_their_cells(self):
        # A sheet holds 200,000 rows, 2,000 columns and 1,500,000 cells at most; the export visits
        # the stored cells only, whichever way the sheet is long.
        main = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
        for corners in (["A1", "G1", "A200000", "G200000", "B2", "C100000"],
                        ["A1", "BXX1", "A750", "BXX750", "AAA1", "M500"]):
            with self.subTest(corners=corners):
                script = ("import openpyxl, sys\nw = openpyxl.Workbook()\n"
                          + "".join(f"w.active[{ref!r}] = {i}\n" for i, ref in enumerate(corners))
                          + "w.save(sys.argv[1])\n")
                source = self.folder / "in.xlsx"
                python(script, source)
                package = program.sheet_round_trip(source, self.folder)
                with zipfile.ZipFile(package) as archive:
                    sheet = ElementTree.fromstring(archive.read("xl/worksheets/sheet1.xml"))
                cells = {c.get("r"): int(float(c.findtext(f"{main}v")))
                         for c in sheet.iter(f"{main}c") if c.findtext(f"{main}v") is not None}
                self.assertEqual(cells, {ref: i for i, ref in enumerate(corners)})

    def test_a_workbook_past_the_sheet_sizes_is_refused_with_the_limit_it_breaks(self):
        cases = {
            "A200001": "worksheet(Sheet) row size (200001) limited",
            "BXY1": "worksheet(Sheet) col size (2001) limited",
            "BXX1000": "worksheet(Sheet) cell size limited row(1000), col(2000), cell(2000000).",
        }
        for last, message in cases.items():
            with self.subTest(last=last):
                source = self.folder / "in.xlsx"
                python("import openpyxl, sys\nw = openpyxl.Workbook()\nw.active.title = 'Sheet'\n"
                       f"w.active['A1'] = 1\nw.active[{last!r}] = 2\nw.save(sys.argv[1])\n", source)
                answer = self.job(IMPORT, source, self.folder / "model.pb", out_type=BYTES)
                self.assertEqual(answer["retCode"], 14031)
                self.assertIn(message, answer["retMsg"])
                self.assertFalse((self.folder / "model.pb").exists())

    def test_the_dimension_spans_every_cell(self):
        # The last row's last cell is not the rightmost one; a reader that trusts the dimension
        # (openpyxl read-only) must still find every cell.
        script = ("import openpyxl, sys\nw = openpyxl.Workbook()\n"
                  "w.active['B1'] = 1\nw.active['A3'] = 2\n"
                  "s = w.create_sheet('two')\ns['D2'] = 3\ns['C5'] = 4\nw.save(sys.argv[1])\n")
        source = self.folder / "in.xlsx"
        python(script, source)
        package = program.sheet_round_trip(source, self.folder)
        main = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
        with zipfile.ZipFile(package) as archive:
            dimensions = [ElementTree.fromstring(archive.read(f"xl/worksheets/sheet{n}.xml"))
                          .find(f"{main}dimension").get("ref") for n in (1, 2)]
        self.assertEqual(dimensions, ["A1:B3", "C2:D5"])
        read = ("import openpyxl, sys\nw = openpyxl.load_workbook(sys.argv[1], read_only=True)\n"
                "print([(c.coordinate, c.value) for s in w for r in s.iter_rows() for c in r\n"
                "       if getattr(c, 'value', None) is not None])\n")
        self.assertEqual(python(read, package),
                         "[('B1', 1), ('A3', 2), ('D2', 3), ('C5', 4)]\n")

    def test_column_styles_reach_as_far_as_they_did(self):
        # A sheet holds 2,000 columns, and fewer when it is long (1,500,000 cells at most); columns
        # styled on past its end come back styled as far as they were. A column that starts past
        # the sheet's end is left out, and the job says so.
        write = ("import openpyxl, sys\nfrom openpyxl.styles import Font\n"
                 "w = openpyxl.Workbook()\ns = w.active\ns['A1'] = 1\n"
                 "s.cell(row=int(sys.argv[2]), column=3, value=2)\n"
                 "for first, last in zip(sys.argv[3::2], sys.argv[4::2]):\n"
                 "    d = s.column_dimensions[openpyxl.utils.get_column_letter(int(first))]\n"
                 "    d.min, d.max, d.width, d.font = int(first), int(last), 12, Font(bold=True)\n"
                 "w.save(sys.argv[1])\n")
        read = ("import openpyxl, sys\ns = openpyxl.load_workbook(sys.argv[1]).active\n"
                "print(sorted((d.min, d.max, d.width, d.font.b)\n"
                "             for d in s.column_dimensions.values() if d.min))\n")
        cases = [
            # rows, the columns of the file, those that come back, whether any is left out, the
            # dimension: a column counts by its first column, so one over the columns to the end
            # takes none of the cells that the rows need
            (6, [(2, 3), (4, 16384)], [(2, 3), (4, 16384)], False, "A1:Z6"),
            (5000, [(1, 16384)], [(1, 16384)], False, "A1:Z5000"),
            (1000, [(2, 3), (4, 1700), (1800, 16384)], [(2, 3), (4, 1700)], True, "A1:BER1000"),
        ]
        for rows, columns, kept, lost, expected_dimension in cases:
            with self.subTest(rows=rows):
                source = self.folder / "in.xlsx"
                python(write, source, rows, *(n for span in columns for n in span))
                model = self.folder / "model.pb"
                imported = self.job(IMPORT, source, model, out_type=BYTES)
                self.assertEqual(imported["retCode"], 0)
                self.assertEqual("left out" in imported["retMsg"], lost)
                package = self.folder / "out.xlsx"
                self.assertEqual(self.job(EXPORT, model, package)["retCode"], 0)
                self.assertEqual(python(read, package),
                                 f"{[(first, last, 12.0, True) for first, last in kept]}\n")
                # The dimension names no column past the sheet's.
                with zipfile.ZipFile(package) as archive:
                    sheet = ElementTree.fromstring(archive.read("xl/worksheets/sheet1.xml"))
                dimension = sheet.find(f"{{{MAIN}}}dimension").get("ref")
                self.assertEqual(dimension, expected_dimension)

    def test_validations_reach_as_far_as_they_did(self):
        # A sheet takes the rows that its cells reach, 200 at least: validations that go on past
        # them come back as far as they went, spelt as they were; one inside them stays.
        ranges = ["G:G", "H2:H1048576", "I1:I300000 K3", "J1:J5"]
        validations = "".join(
            f'<dataValidation type="whole" operator="between" sqref="{ref}">'
            "<formula1>1</formula1><formula2>9</formula2></dataValidation>" for ref in ranges)
        written = self.round_trip_sheet(f"<dataValidations>{validations}</dataValidations>")
        self.assertEqual(sorted(v.get("sqref") for v in written.iter(f"{{{MAIN}}}dataValidation")),
                         ranges)

    def test_conditional_formats_reach_as_far_as_they_did(self):
        # As validations do; a data bar's twin in the 2009 extension goes as far as its rule. A
        # range that ends with the sheet, inside a whole column of its rule, stays as it was, and
        # so do whole rows that go on past the sheet's.
        ranges = ["200:202", "B3:XFD3", "C:C", "D2:D1048576", "E1:E300000 G5", "J1:J5",
                  "L:L L5:L200"]
        scale = ('<colorScale><cfvo type="min"/><cfvo type="max"/><color rgb="FFFF0000"/>'
                 '<color rgb="FF00FF00"/></colorScale>')
        bar = '<dataBar><cfvo type="min"/><cfvo type="max"/><color rgb="FF638EC6"/></dataBar>'
        formats = "".join(
            f'<conditionalFormatting sqref="{ref}"><cfRule type="{kind}" priority="{n + 1}">'
            f"{body}</cfRule></conditionalFormatting>"
            for n, ref in enumerate(ranges)
            for kind, body in [("dataBar", bar) if ref == "D2:D1048576" else ("colorScale", scale)])
        written = self.round_trip_sheet(formats)
        formattings = written.iter(f"{{{MAIN}}}conditionalFormatting")
        self.assertEqual(sorted(f.get("sqref") for f in formattings), ranges)
        twins = [f.findtext("{http://schemas.microsoft.com/office/excel/2006/main}sqref")
                 for f in written.iter(
                     "{http://schemas.microsoft.com/office/spreadsheetml/2009/9/main}"
                     "conditionalFormatting")]
        self.assertEqual(twins, ["D2:D1048576"])

    def round_trip_sheet(self, after_cells):
        """The sheet that a one-cell workbook, with `after_cells` after its cells, comes back as."""
        source = self.folder / "in.xlsx"
        write_package(source, '<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>',
                      '<c r="A1"><v>1</v></c>')
        with zipfile.ZipFile(source) as archive:
            files = {name: archive.read(name) for name in archive.namelist()}
        sheet = "xl/worksheets/sheet1.xml"
        files[sheet] = files[sheet].replace(b"</sheetData>", f"</sheetData>{after_cells}".encode())
        with zipfile.ZipFile(source, "w") as archive:
            for name, content in files.items():
                archive.writestr(name, content)
        package = program.sheet_round_trip(source, self.folder)
        with zipfile.ZipFile(package) as archive:
            return ElementTree.fromstring(archive.read(sheet))

    def test_a_cell_holding_an_empty_text_comes_back_holding_it(self):
        # An empty shared string (not the first) and an empty inline string are texts, not
        # blanks; a cell without a value stays one, as does one whose own text is empty, which is
        # no value, as LibreOffice and openpyxl read it.
        source = self.folder / "in.xlsx"
        write_package(source, '<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>',
                      '<c r="A1" t="s"><v>1</v></c><c r="B1" t="inlineStr"><is><t/></is></c>'
                      '<c r="C1" t="str"><v></v></c><c r="D1" t="s"><v>0</v></c>'
                      '<c r="E1" t="str"/>')
        with zipfile.ZipFile(source) as archive:
            files = {name: archive.read(name).decode() for name in archive.namelist()}
        files["[Content_Types].xml"] = files["[Content_Types].xml"].replace(
            "</Types>", '<Override PartName="/xl/sharedStrings.xml" '
            f'ContentType="{CONTENT}.sharedStrings+xml"/></Types>')
        files["xl/_rels/workbook.xml.rels"] = files["xl/_rels/workbook.xml.rels"].replace(
            "</Relationships>", f'<Relationship Id="rId3" Type="{RELS}/sharedStrings" '
            'Target="sharedStrings.xml"/></Relationships>')
        files["xl/sharedStrings.xml"] = f'<sst xmlns="{MAIN}"><si><t>x</t></si><si><t/></si></sst>'
        with zipfile.ZipFile(source, "w") as archive:
            for name, content in files.items():
                archive.writestr(name, content)
        package = program.sheet_round_trip(source, self.folder)
        with zipfile.ZipFile(package) as archive:
            sheet = ElementTree.fromstring(archive.read("xl/worksheets/sheet1.xml"))
            strings = ElementTree.fromstring(archive.read("xl/sharedStrings.xml"))
        texts = ["".join(t.text or "" for t in item.iter(f"{{{MAIN}}}t"))
                 for item in strings.iter(f"{{{MAIN}}}si")]
        cells = {c.get("r"): (c.get("t"), texts[int(c.findtext(f"{{{MAIN}}}v"))])
                 for c in sheet.iter(f"{{{MAIN}}}c")}
        self.assertEqual(cells, {"A1": ("s", ""), "B1": ("s", ""), "D1": ("s", "x")})
        read = ("import openpyxl, sys\ns = openpyxl.load_workbook(sys.argv[1]).active\n"
                "print([(c.coordinate, c.value, c.data_type) for c in s[1]])\n")
        self.assertEqual(python(read, package),
                         "[('A1', '', 's'), ('B1', '', 's'), ('C1', None, 'n'), ('D1', 'x', 's')]\n")

    def test_an_error_that_the_model_does_not_know_is_said_to_become_another(self):
        # A newer program's errors, and those the model keeps only for its own cells, are read as
        # #ERROR!, which goes back as #VALUE!; the errors that files spell come back as written.
        known = '<c r="A1" t="e"><v>#N/A</v></c><c r="B1" t="e"><v>#GETTING_DATA</v></c>'
        unknown = '<c r="C1" t="e"><v>#CALC!</v></c><c r="D1" t="e"><v>#SPILL!</v></c>'
        xf = '<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>'
        read = ("import openpyxl, sys\ns = openpyxl.load_workbook(sys.argv[1]).active\n"
                "print([c.value for c in s[1]])\n")
        warning = ('the errors of sheet "Data" that are none of #NULL!, #DIV/0!, #VALUE!, #REF!, '
                   "#NAME?, #NUM!, #N/A and #GETTING_DATA are read as #ERROR! and written back "
                   "as #VALUE!, the first at C1")
        for cells, values, warned in ((known, "['#N/A', '#GETTING_DATA']", False),
                                      (known + unknown,
                                       "['#N/A', '#GETTING_DATA', '#VALUE!', '#VALUE!']", True)):
            source, model = self.folder / "in.xlsx", self.folder / "model.pb"
            write_package(source, xf, cells)
            with self.subTest(warned=warned):
                imported = self.job(IMPORT, source, model, out_type=BYTES)
                self.assertEqual(imported["retCode"], 0, imported)
                self.assertEqual(warning in imported["retMsg"], warned, imported["retMsg"])
                package = self.folder / "out.xlsx"
                self.assertEqual(self.job(EXPORT, model, package)["retCode"], 0)
                self.assertEqual(python(read, package).strip(), values)

    def test_names_and_the_dimension_reach_the_last_column_and_no_farther(self):
        # A name over the whole sheet, and a column width that ends at column B beside cells that
        # end at column A.
        write = ("import openpyxl, sys\nfrom openpyxl.workbook.defined_name import DefinedName\n"
                 "w = openpyxl.Workbook()\ns = w.active\ns.title = 'Data'\ns['A3'] = 1\n"
                 "s.column_dimensions['B'].width = 20\n"
                 "for name, text in (('All', 'Data!$A$1:$XFD$1048576'), ('Right', 'Data!$C:$XFD'),\n"
                 "                   ('Down', 'Data!$4:$1048576')):\n"
                 "    w.defined_names.append(DefinedName(name, attr_text=text))\n"
                 "w.save(sys.argv[1])\n")
        source = self.folder / "in.xlsx"
        python(write, source)
        package = program.sheet_round_trip(source, self.folder)
        read = ("import openpyxl, sys\nw = openpyxl.load_workbook(sys.argv[1])\n"
                "print(sorted((n.name, n.attr_text) for n in w.defined_names.definedName))\n")
        self.assertEqual(python(read, package),
                         "[('All', \"'Data'!$A:$XFD\"), ('Down', \"'Data'!$4:$1048576\"), "
                         "('Right', \"'Data'!$C:$XFD\")]\n")
        with zipfile.ZipFile(package) as archive:
            sheet = ElementTree.fromstring(archive.read("xl/worksheets/sheet1.xml"))
        self.assertEqual(sheet.find(f"{{{MAIN}}}dimension").get("ref"), "A3:B3")

    def test_numbers_formula_texts_and_extensions_come_back_as_written(self):
        # openpyxl writes the largest double as 1.797693134862316e+308, past the range; a formula's
        # text result is the cell's own text; a table's alternative text lies in an extension,
        # beside one whose content is not kept and must not come back empty.
        script = ("import openpyxl, sys\nfrom openpyxl.worksheet.table import Table\n"
                  "w = openpyxl.Workbook()\ns = w.active\n"
                  "s['B1'] = sys.float_info.max\ns['C1'] = -sys.float_info.max\n"
                  "s['A2'] = 'name'\ns['A3'] = 'x'\ns.add_table(Table(displayName='T', ref='A2:A3'))\n"
                  "w.save(sys.argv[1])\n")
        written = self.folder / "written.xlsx"
        python(script, written)
        source = self.folder / "in.xlsx"
        extensions = ('<extLst><ext uri="{504A1905-F514-4f6f-8877-14C23A59335A}" xmlns:x14='
                      '"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main">'
                      '<x14:table altText="Alt title" altTextSummary="Alt text"/></ext>'
                      '<ext uri="{00000000-0000-0000-0000-000000000001}" xmlns:y="urn:y">'
                      '<y:other/></ext></extLst></table>')
        with zipfile.ZipFile(written) as old, zipfile.ZipFile(source, "w") as new:
            for item in old.infolist():
                data = old.read(item).decode()
                if item.filename == "xl/worksheets/sheet1.xml":
                    data = data.replace("</sheetData>", '<row r="4"><c r="D4" t="str">'
                                        '<f>"a"&amp;"b"</f><v>ab</v></c></row></sheetData>')
                elif item.filename.startswith("xl/tables/"):
                    data = data.replace("</table>", extensions)
                new.writestr(item, data)
        package = program.sheet_round_trip(source, self.folder)
        read = ("import openpyxl, sys\n"
                "s = openpyxl.load_workbook(sys.argv[1], data_only=True).active\n"
                "print(s['B1'].value == sys.float_info.max, s['C1'].value == -sys.float_info.max,\n"
                "      s['D4'].value)\n")
        self.assertEqual(python(read, package), "True True ab\n")
        main = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
        x14 = "{http://schemas.microsoft.com/office/spreadsheetml/2009/9/main}"
        with zipfile.ZipFile(package) as archive:
            sheet = ElementTree.fromstring(archive.read("xl/worksheets/sheet1.xml"))
            table = ElementTree.fromstring(archive.read("xl/tables/table1.xml"))
        formula = next(c for c in sheet.iter(f"{main}c") if c.get("r") == "D4")
        self.assertEqual((formula.get("t"), formula.findtext(f"{main}v")), ("str", "ab"))
        self.assertEqual(sheet.find(f"{main}dimension").get("ref"), "A1:D4")
        self.assertEqual([(e.get("altText"), e.get("altTextSummary"))
                          for e in table.iter(f"{x14}table")], [("Alt title", "Alt text")])
        self.assertEqual([len(e) for e in table.iter(f"{main}ext")], [1])

    def test_cells_without_a_format_look_as_the_first_cell_format_made_them(self):
        # A cell without "s" shows the first cell format; where that shows more than the normal
        # style, the model, which shows such a cell in the normal style, gives it that format.
        cells = ('<c r="A1" t="inlineStr"><is><t>none</t></is></c><c r="B1" s="0"><v>1.5</v></c>'
                 '<c r="C1" t="d"><v>2024-03-01</v></c><c r="D1" s="1"><v>2</v></c><c r="E1"><v>3</v></c>')
        firsts = {
            "wrapped": '<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0" '
                       'applyAlignment="1"><alignment wrapText="1" horizontal="right"/></xf>',
            "another font and number format": '<xf numFmtId="164" fontId="1" fillId="0" '
                                              'borderId="0" xfId="0"/>',
            "plain": '<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>',
        }
        for name, first in firsts.items():
            with self.subTest(first=name):
                source = self.folder / f"{name}.xlsx"
                write_package(source, first, cells)
                look = [line.split("|") for line in python(READ_LOOK, source).splitlines()]
                folder = self.folder / name
                folder.mkdir()
                package = program.sheet_round_trip(source, folder)
                found = [line.split("|") for line in python(READ_LOOK, package).splitlines()]
                # The date without a format takes a date pattern on top of the first cell format.
                date = found.pop(2)
                self.assertEqual(date[1:], ["datetime.datetime(2024, 3, 1, 0, 0)", look.pop(2)[2],
                                            "yyyy-mm-dd"])
                self.assertEqual(found, look)

    def test_cells_keep_their_protection_and_quote_prefix(self):
        # Unlocked cells are the ones a user may still edit once the sheet is protected; hidden
        # ones keep their formulas out of sight; a quote prefix keeps text that reads as a number
        # text when it is edited.
        formats = [("", ""), ("", '<protection locked="0"/>'), ("", '<protection hidden="1"/>'),
                   ("", '<protection locked="0" hidden="1"/>'),
                   ("", '<protection locked="1" hidden="0"/>'), (' quotePrefix="1"', "")]
        cell_xfs = "".join(f'<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0" '
                           f'applyProtection="1"{prefix}>{protection}</xf>'
                           for prefix, protection in formats)
        cells = "".join(f'<c r="{column}1" s="{style}" t="inlineStr"><is><t>{style}</t></is></c>'
                        for style, column in enumerate("ABCDEF"))
        source = self.folder / "protection.xlsx"
        write_package(source, cell_xfs, cells)
        read = ("import openpyxl, sys\n"
                "for c in openpyxl.load_workbook(sys.argv[1]).active[1]:\n"
                "    print(c.coordinate, c.value, c.protection.locked, c.protection.hidden,\n"
                "          c.quotePrefix)\n")
        expected = python(read, source)
        self.assertEqual(expected.splitlines(),
                         ["A1 0 True False False", "B1 1 False False False",
                          "C1 2 True True False", "D1 3 False True False",
                          "E1 4 True False False", "F1 5 True False True"])
        self.assertEqual(python(read, program.sheet_round_trip(source, self.folder)), expected)

    def test_the_normal_style_is_written_for_every_reader(self):
        source = self.folder / "normal.xlsx"
        write_package(source, '<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>',
                      '<c r="A1" t="inlineStr"><is><t>Unformatted words</t></is></c>')
        package = program.sheet_round_trip(source, self.folder)
        with zipfile.ZipFile(package) as archive:
            styles = ElementTree.fromstring(archive.read("xl/styles.xml"))
        main = f"{{{MAIN}}}"
        self.assertEqual([style.attrib for style in styles.iter(f"{main}cellStyle")],
                         [{"name": "Normal", "xfId": "0", "builtinId": "0"}])
        warned = python("import openpyxl, sys, warnings\nwarnings.simplefilter('always')\n"
                        "with warnings.catch_warnings(record=True) as w:\n"
                        "    openpyxl.load_workbook(sys.argv[1])\n"
                        "print([str(x.message) for x in w])", package)
        self.assertEqual(warned, "[]\n")
        if not shutil.which("soffice"):
            return
        # LibreOffice draws the unformatted cell in the normal style's font, as in the source.
        boxes = []
        for workbook in (source, package):
            subprocess.run(["soffice", f"-env:UserInstallation=file://{self.folder}/profile",
                            "--headless", "--convert-to", "pdf", "--outdir", workbook.parent,
                            workbook], capture_output=True, timeout=240, check=True)
            words = subprocess.run(["pdftotext", "-bbox", workbook.with_suffix(".pdf"), "-"],
                                   capture_output=True, text=True, check=True).stdout
            left, right = re.search(r'<word xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)"',
                                    words).groups()
            boxes.append(round(float(right) - float(left), 1))
        self.assertEqual(boxes[1], boxes[0])

    def test_number_formats_show_the_same_text_in_other_readers(self):
        # The model stores a code equal to one of its built-in ones under that id; the ids whose
        # meaning the standard leaves to the reader's locale, or fixes otherwise, go out with
        # their codes, and those that it fixes alike go out bare. So do the short date and the
        # short date and time of a file, 14 and 22 ("mm-dd-yy" and "m/d/yy h:mm" to openpyxl),
        # which each reader shows in its locale's form, where the model's codes for them spelled
        # out in the file come back spelled out.
        codes = ["#,##0;-#,##0", "#,##0;[Red]-#,##0", "#,##0.00;-#,##0.00",
                 "#,##0.00;[Red]-#,##0.00", "m/d/yy", 'yyyy"年"m"月"d"日"', "mm:ss.0", "0.00",
                 "0%", "d-mmm-yy", "h:mm", "@", "yyyy/m/d", "yyyy/m/d h:mm", "mm-dd-yy",
                 "m/d/yy h:mm"]
        source = self.folder / "formats.xlsx"
        python("import openpyxl, sys\nw = openpyxl.Workbook()\n"
               "for row, code in enumerate(sys.argv[2:], 1):\n"
               "    w.active.cell(row, 1, -1234.5 if row % 2 else 45000.25).number_format = code\n"
               "w.save(sys.argv[1])", source, *codes)
        package = program.sheet_round_trip(source, self.folder)
        shown = python(READ_FORMATS, package)
        self.assertEqual(shown.splitlines(), codes)
        with zipfile.ZipFile(package) as archive:
            styles = ElementTree.fromstring(archive.read("xl/styles.xml"))
        ids = {int(xf.get("numFmtId", 0)) for xf in styles.iter(f"{{{MAIN}}}xf")}
        self.assertTrue({2, 9, 14, 15, 20, 22, 49} <= ids, ids)

    def test_number_formats_spelled_out_come_back_spelled_out(self):
        # A reader shows a built-in id that a file names alone in its own locale's form, so a file
        # that spells out a built-in's code under an id of its own fixes that form: each such
        # code comes back spelled out, through the model and in one job. General reads alike in
        # every reader and goes back as its id.
        codes = ["0", "0.00", "#,##0", "#,##0.00", "0%", "0.00%", "0.00E+00", "# ?/?", "# ??/??",
                 "d-mmm-yy", "d-mmm", "mmm-yy", "h:mm AM/PM", "h:mm:ss AM/PM", "h:mm", "hh:mm:ss",
                 "mm:ss", "[h]:mm:ss", "##0.0E+0", "@", "yyyy/m/d", "yyyy/m/d h:mm", "General"]
        formats = "".join(f'<numFmt numFmtId="{164 + n}" formatCode={quoteattr(code)}/>'
                          for n, code in enumerate(codes))
        xfs = "".join(f'<xf numFmtId="{164 + n}" fontId="0" fillId="0" borderId="0" xfId="0" '
                      'applyNumberFormat="1"/>' for n in range(len(codes)))
        styles = (f'<styleSheet xmlns="{MAIN}"><numFmts count="{len(codes)}">{formats}</numFmts>'
                  '<fonts count="1"><font><sz val="11"/></font></fonts><fills count="2"><fill>'
                  '<patternFill patternType="none"/></fill><fill><patternFill '
                  'patternType="gray125"/></fill></fills><borders count="1"><border/></borders>'
                  '<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/>'
                  '</cellStyleXfs><cellXfs><xf numFmtId="0" fontId="0" fillId="0" borderId="0" '
                  f'xfId="0"/>{xfs}</cellXfs></styleSheet>')
        rows = "".join(f'<row r="{n}"><c r="A{n}" s="{n}"><v>45000.25</v></c></row>'
                       for n in range(1, len(codes) + 1))
        source = write(self.folder / "spelled.xlsx", files_of(
            [f'<worksheet xmlns="{MAIN}"><sheetData>{rows}</sheetData></worksheet>'],
            styles=styles))
        in_one_job = self.folder / "w2w.xlsx"
        answer = self.job(program.W2W, source, in_one_job)
        self.assertEqual(answer["retCode"], 0, answer["retMsg"][-2000:])
        for package in program.sheet_round_trip(source, self.folder), in_one_job:
            shown = python(READ_FORMATS, package)
            self.assertEqual(shown.splitlines(), codes)
            with zipfile.ZipFile(package) as archive:
                styles = ElementTree.fromstring(archive.read("xl/styles.xml"))
                sheet = ElementTree.fromstring(archive.read("xl/worksheets/sheet1.xml"))
            listed = {int(f.get("numFmtId")): f.get("formatCode")
                      for f in styles.iter(f"{{{MAIN}}}numFmt")}
            cell_xfs = list(styles.find(f"{{{MAIN}}}cellXfs"))
            for cell, code in zip(sheet.iter(f"{{{MAIN}}}c"), codes):
                with self.subTest(package=package.name, code=code):
                    written = int(cell_xfs[int(cell.get("s"))].get("numFmtId", 0))
                    self.assertEqual(listed.get(written), None if code == "General" else code)

    def test_what_a_job_cannot_do_it_says(self):
        source = self.folder / "in.xlsx"
        python(WRITE, source)
        text = self.folder / "in.txt"
        text.write_text("not a workbook")
        broken = self.folder / "broken.pb"
        broken.write_bytes(b"\xff\xff\xff")
        cases = [
            (IMPORT, source, {}, 1052),
            (IMPORT, text, {"out_type": JSON}, 14020),
            (EXPORT, broken, {}, 1003),
            (EXPORT, self.folder / "missing.json", {}, 1007),
        ]
        for command, path, flags, code in cases:
            with self.subTest(command=command, path=path.name):
                response = self.job(command, path, self.folder / "out", **flags)
                self.assertEqual(response["retCode"], code)
        self.assertFalse((self.folder / "out").exists())


if __name__ == "__main__":
    unittest.main()
