"""A generated workbook with an object of every kind into the model and back out, through the real
program. openpyxl writes most of it; the parts it cannot write (rich shared strings, a shared
formula group, an array formula, threaded comments with their persons, a pivot table with its
cache) are written into the package here as the format has them. openpyxl judges what it reads,
zipfile and an XML parser the rest."""

import datetime
import json
import pathlib
import re
import shutil
import tempfile
import unittest
import zipfile
from xml.etree import ElementTree

from openpyxl.utils import get_column_letter
from openpyxl.utils.datetime import from_excel

import program
import sheet_reads
from program import B2J, BYTES, EXPORT, IMPORT, JSON, W2W

SHEET = 1

MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
RELS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
THREADS = "http://schemas.microsoft.com/office/spreadsheetml/2018/threadedcomments"
THREAD_RELS = "http://schemas.microsoft.com/office/2017/10/relationships"
TYPES = "application/vnd.openxmlformats-officedocument.spreadsheetml"

ROOT, REPLY = "{6F0E2C4A-1B3D-4E5F-8A9B-0C1D2E3F4A5B}", "{7A1B2C3D-4E5F-4A6B-8C9D-0E1F2A3B4C5D}"
ANN, BEA = "{11111111-2222-4333-8444-555555555555}", "{66666666-7777-4888-8999-AAAAAAAAAAAA}"

# openpyxl writes the workbook; the cells that the package edit below replaces hold markers.
WRITE = r"""
import datetime, sys
import openpyxl
from openpyxl.chart import BarChart, Reference
from openpyxl.comments import Comment
from openpyxl.formatting.rule import CellIsRule, ColorScaleRule, FormulaRule
from openpyxl.styles import Alignment, Border, Font, PatternFill, Side
from openpyxl.workbook.defined_name import DefinedName
from openpyxl.worksheet.datavalidation import DataValidation
from openpyxl.worksheet.table import Table, TableStyleInfo

w = openpyxl.Workbook()
s = w.active
s.title = "Data"
values = ["Ünïcödé 中文 😀", 0.1 + 0.3, 2 ** 53 + 1, 5e-324, -1.5e300, True, False,
          datetime.datetime(2024, 2, 29, 13, 45, 30), datetime.date(1900, 3, 1), "#DIV/0!",
          "#N/A", "  spaced  ", "line\nbreak", "=A2*2", "=_xlfn.CONCAT(A1,\"x\")",
          "=SUM('It''s'!A1:A3)", "RICH ONE", "RICH TWO", "SHARED"]
for row, value in enumerate(values, 1):
    s.cell(row, 1, value)
s["A8"].number_format = "yyyy-mm-dd hh:mm:ss"
s["A9"].number_format = "d mmm yyyy"
s["B1"] = "styled"
s["B1"].font = Font(name="Arial", size=14, bold=True, italic=True, underline="double",
                    color="FFC00000")
s["B1"].fill = PatternFill("solid", fgColor="FFFFFF00")
s["B1"].border = Border(left=Side("thin", color="FF0000FF"), bottom=Side("double"))
s["B1"].alignment = Alignment(horizontal="center", vertical="top", wrap_text=True,
                              text_rotation=45)
s["B2"] = 0.125
s["B2"].number_format = "0.00%"
s["B3"] = "openpyxl's colours"
s["B3"].font = Font(color="00B050")
s["B3"].fill = PatternFill("solid", fgColor="DDEBF7")
s["B2"].comment = Comment("A note for B2", "Ann")
s["C2"] = "threaded"
s["C2"].comment = Comment("[Threaded comment]\n\nComment:\n    Root of the thread\n"
                          "Reply:\n    A reply", "tc=" + sys.argv[2])
s.merge_cells("D1:E2")
s["D1"] = "merged"
s["B5"] = "outside"
s["B5"].hyperlink = "https://example.com/path?q=1"
s["B6"] = "inside"
s["B6"].hyperlink = "#'It''s'!B2"
for row, (name, amount) in enumerate([("Name", "Amount"), ("a", 1), ("b", 2), ("c", 3)], 1):
    s.cell(row, 8, name)
    s.cell(row, 9, amount)
table = Table(displayName="Amounts", ref="H1:I4")
table.tableStyleInfo = TableStyleInfo(name="TableStyleMedium9", showRowStripes=True)
s.add_table(table)
chart = BarChart()
chart.add_data(Reference(s, min_col=9, min_row=1, max_row=4), titles_from_data=True)
chart.set_categories(Reference(s, min_col=8, min_row=2, max_row=4))
s.add_chart(chart, "M2")
# Shared formula group and array formula, rewritten below.
for row in range(1, 4):
    s.cell(row, 10, row * 10)
    s.cell(row, 11, f"=J{row}*2+$J$1")
s["L1"] = "=SUM(J1:J3*2)"
for row in range(1, 4):
    s.cell(row, 13, f"=J{row}:J{row}")
listed = DataValidation(type="list", formula1='"a,b,c"', allow_blank=True)
listed.add("F1:F10")
s.add_data_validation(listed)
whole = DataValidation(type="whole", operator="between", formula1="1", formula2="10")
whole.add("G1:G5")
s.add_data_validation(whole)
s.conditional_formatting.add("A2:A5", CellIsRule(operator="greaterThan", formula=["0"],
                                                 fill=PatternFill("solid", bgColor="FFFFC7CE")))
s.conditional_formatting.add("J1:J3", FormulaRule(formula=["J1>15"], font=Font(bold=True)))
s.conditional_formatting.add("I2:I4", ColorScaleRule(start_type="min", start_color="FFF8696B",
                                                      end_type="max", end_color="FF63BE7B"))
s.row_dimensions[3].height = 30
s.column_dimensions["B"].width = 21.5
s.freeze_panes = "B2"
other = w.create_sheet("It's")
for row in range(1, 4):
    other.cell(row, 1, row * 1.5)
other["B2"] = "target"
pivot = w.create_sheet("Pivot")
for row, cells in enumerate([("Row Labels", "Sum of Amount"), ("a", 1), ("b", 2), ("c", 3),
                             ("Grand Total", 6)], 3):
    for column, value in enumerate(cells, 1):
        pivot.cell(row, column, value)
w.defined_names.append(DefinedName("Rates", attr_text="Data!$A$2:$A$3"))
w.defined_names.append(DefinedName("Tax", attr_text="0.2"))
w.defined_names.append(DefinedName("Local", attr_text="'It''s'!$A$1", localSheetId=1))
w.save(sys.argv[1])
"""

RICH_ONE = ('<si><r><rPr><b/><sz val="11"/><color rgb="FFFF0000"/><rFont val="Calibri"/></rPr>'
            '<t>Bold red</t></r><r><rPr><i/><sz val="9"/><rFont val="Arial"/></rPr>'
            '<t xml:space="preserve"> italic small</t></r></si>')
RICH_TWO = ('<si><r><t xml:space="preserve">plain then </t></r><r><rPr><u/><strike/>'
            '<vertAlign val="superscript"/><sz val="11"/><rFont val="Calibri"/></rPr>'
            '<t>marked</t></r></si>')

THREAD_PART = (
    f'<ThreadedComments xmlns="{THREADS}">'
    f'<threadedComment ref="C2" dT="2024-03-01T10:20:30.00" personId="{ANN}" id="{ROOT}">'
    '<text>Root of the thread</text></threadedComment>'
    f'<threadedComment ref="C2" dT="2024-03-02T11:00:00.00" personId="{BEA}" id="{REPLY}" '
    f'parentId="{ROOT}"><text>A reply</text></threadedComment></ThreadedComments>')
PERSON_PART = (
    f'<personList xmlns="{THREADS}">'
    f'<person displayName="Ann" id="{ANN}" userId="ann@example.com" providerId="None"/>'
    f'<person displayName="Bea" id="{BEA}" userId="bea@example.com" providerId="None"/>'
    '</personList>')

CACHE_PART = (
    f'<pivotCacheDefinition xmlns="{MAIN}" xmlns:r="{RELS}" refreshOnLoad="1" recordCount="3">'
    '<cacheSource type="worksheet"><worksheetSource ref="H1:I4" sheet="Data"/></cacheSource>'
    '<cacheFields count="2"><cacheField name="Name" numFmtId="0"><sharedItems count="3">'
    '<s v="a"/><s v="b"/><s v="c"/></sharedItems></cacheField>'
    '<cacheField name="Amount" numFmtId="0"><sharedItems containsSemiMixedTypes="0" '
    'containsString="0" containsNumber="1" containsInteger="1" minValue="1" maxValue="3"/>'
    '</cacheField></cacheFields></pivotCacheDefinition>')
PIVOT_PART = (
    f'<pivotTableDefinition xmlns="{MAIN}" name="Sums" cacheId="1" dataCaption="Values" '
    'applyNumberFormats="0" applyBorderFormats="0" applyFontFormats="0" '
    'applyPatternFormats="0" applyAlignmentFormats="0" applyWidthHeightFormats="1" '
    'updatedVersion="6" minRefreshableVersion="3" createdVersion="6" indent="0" outline="1" '
    'outlineData="1"><location ref="A3:B7" firstHeaderRow="1" firstDataRow="1" '
    'firstDataCol="1"/><pivotFields count="2"><pivotField axis="axisRow" showAll="0">'
    '<items count="4"><item x="0"/><item x="1"/><item x="2"/><item t="default"/></items>'
    '</pivotField><pivotField dataField="1" showAll="0"/></pivotFields>'
    '<rowFields count="1"><field x="0"/></rowFields><rowItems count="4"><i><x/></i>'
    '<i><x v="1"/></i><i><x v="2"/></i><i t="grand"><x/></i></rowItems>'
    '<colItems count="1"><i/></colItems><dataFields count="1">'
    '<dataField name="Sum of Amount" fld="1" baseField="0" baseItem="0"/></dataFields>'
    '<pivotTableStyleInfo name="PivotStyleLight16" showRowHeaders="1" showColHeaders="1" '
    'showRowStripes="0" showColStripes="0" showLastColumn="1"/></pivotTableDefinition>')


def add_parts(path):
    """Writes into the package at `path` what openpyxl cannot: rich strings, a shared formula
    group, an array formula, the thread of C2 with its persons and a pivot table with its cache."""
    with zipfile.ZipFile(path) as archive:
        files = {name: archive.read(name).decode() for name in archive.namelist()}
    # openpyxl writes its texts inline; the rich ones go into a shared strings part.
    files["xl/sharedStrings.xml"] = (f'<sst xmlns="{MAIN}" count="3" uniqueCount="3">'
                                     f'{RICH_ONE}{RICH_TWO}<si><t>shared plain</t></si></sst>')
    program.add_relationship(files, "xl/_rels/workbook.xml.rels", "rIdStrings",
                             f"{RELS}/sharedStrings", "sharedStrings.xml")
    sheet = files["xl/worksheets/sheet1.xml"]
    replacements = [
        ('<c r="A17" t="inlineStr"><is><t>RICH ONE</t></is></c>', '<c r="A17" t="s"><v>0</v></c>'),
        ('<c r="A18" t="inlineStr"><is><t>RICH TWO</t></is></c>', '<c r="A18" t="s"><v>1</v></c>'),
        ('<c r="A19" t="inlineStr"><is><t>SHARED</t></is></c>', '<c r="A19" t="s"><v>2</v></c>'),
        ("<f>J1*2+$J$1</f>", '<f t="shared" ref="K1:K3" si="0">J1*2+$J$1</f>'),
        ("<f>J2*2+$J$1</f>", '<f t="shared" si="0"/>'),
        ("<f>J3*2+$J$1</f>", '<f t="shared" si="0"/>'),
        ("<f>SUM(J1:J3*2)</f>", '<f t="array" ref="L1">SUM(J1:J3*2)</f>'),
        ("<f>J1:J1</f>", '<f t="array" ref="M1:M3">J1:J3</f>'),
    ]
    for old, new in replacements:
        assert old in sheet, old
        sheet = sheet.replace(old, new)
    for row in (2, 3):
        sheet, count = re.subn(f'(<c r="M{row}"[^>]*>)<f>J{row}:J{row}</f>(<v>[^<]*</v>|<v/>)?',
                               rf'\1<v>{row * 10}</v>', sheet)
        assert count == 1, row
    files["xl/worksheets/sheet1.xml"] = sheet

    files.update({"xl/threadedComments/threadedComment1.xml": THREAD_PART,
                  "xl/persons/person.xml": PERSON_PART,
                  "xl/pivotCache/pivotCacheDefinition1.xml": CACHE_PART,
                  "xl/pivotTables/pivotTable1.xml": PIVOT_PART})
    for owner, identifier, kind, target in [
            ("worksheets/_rels/sheet1", "rIdThread", f"{THREAD_RELS}/threadedComment",
             "../threadedComments/threadedComment1.xml"),
            ("_rels/workbook", "rIdPersons", f"{THREAD_RELS}/person", "persons/person.xml"),
            ("pivotTables/_rels/pivotTable1", "rId1", f"{RELS}/pivotCacheDefinition",
             "../pivotCache/pivotCacheDefinition1.xml"),
            ("worksheets/_rels/sheet3", "rIdPivot", f"{RELS}/pivotTable",
             "../pivotTables/pivotTable1.xml"),
            ("_rels/workbook", "rIdCache", f"{RELS}/pivotCacheDefinition",
             "pivotCache/pivotCacheDefinition1.xml")]:
        program.add_relationship(files, f"xl/{owner}.xml.rels", identifier, kind, target)
    workbook = files["xl/workbook.xml"]
    caches = (f'<pivotCaches><pivotCache xmlns:r="{RELS}" cacheId="1" r:id="rIdCache"/>'
              '</pivotCaches>')
    workbook, count = re.subn(r"(<calcPr[^>]*/>)", r"\1" + caches, workbook)
    assert count == 1
    files["xl/workbook.xml"] = workbook

    types = files["[Content_Types].xml"]
    overrides = [("/xl/sharedStrings.xml", f"{TYPES}.sharedStrings+xml"),
                 ("/xl/threadedComments/threadedComment1.xml",
                  "application/vnd.ms-excel.threadedcomments+xml"),
                 ("/xl/persons/person.xml", "application/vnd.ms-excel.person+xml"),
                 ("/xl/pivotCache/pivotCacheDefinition1.xml",
                  f"{TYPES}.pivotCacheDefinition+xml"),
                 ("/xl/pivotTables/pivotTable1.xml", f"{TYPES}.pivotTable+xml")]
    types = types.replace("</Types>", "".join(
        f'<Override PartName="{name}" ContentType="{kind}"/>' for name, kind in overrides)
        + "</Types>")
    files["[Content_Types].xml"] = types
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, text in files.items():
            archive.writestr(name, text)


# What openpyxl reads beyond the common reads: formulas as written and the array formulas'
# ranges, charts with their references, the pivot table with its cache's source and fields.
READ = r"""
import json, sys, warnings
sys.path.insert(0, sys.argv[2])
import openpyxl, sheet_reads
with warnings.catch_warnings():
    warnings.simplefilter("ignore")
    book = openpyxl.load_workbook(sys.argv[1])
seen = sheet_reads.read(sys.argv[1])
for sheet in book.worksheets:
    part = seen[sheet.title]
    part["arrays"] = sorted((cell, attributes.get("ref"))
                            for cell, attributes in sheet.formula_attributes.items())
    part["charts"] = [(type(chart).__name__, [(series.val.numRef.f, series.cat.strRef.f
                                               if series.cat and series.cat.strRef else None)
                                              for series in chart.series])
                      for chart in sheet._charts]
    part["pivots"] = [(pivot.name, pivot.location.ref, [f.name for f in pivot.cache.cacheFields],
                       pivot.cache.cacheSource.worksheetSource.ref,
                       pivot.cache.cacheSource.worksheetSource.sheet,
                       [f.axis for f in pivot.pivotFields],
                       [(f.name, f.fld) for f in pivot.dataFields])
                      for pivot in sheet._pivots]
    for cell in sheet._cells.values():
        link = cell.hyperlink
        if link is not None and link.location is None and (link.target or "").startswith("#"):
            state = list(part["cells"][cell.coordinate])
            state[2] = link.target[1:]
            part["cells"][cell.coordinate] = state
print(json.dumps(seen, default=repr, sort_keys=True))
"""


def same_meaning(seen, comments=True):
    """`seen` with each fact that two forms of one meaning can give in one form: a default
    vertical alignment written or not, a colour's alpha 00 that readers ignore, a sheet name
    quoted where it need not be, grid lines shown by default, and, unless `comments`, no
    comments (a model file keeps them in the comment store, not in the workbook)."""
    text = json.dumps(seen, sort_keys=True)
    text = text.replace("vertical='bottom'", "vertical=None")
    text = re.sub(r"rgb='00([0-9A-F]{6})'", r"rgb='FF\1'", text)
    text = re.sub(r"'([A-Za-z_][A-Za-z0-9_]*)'!", r"\1!", text)
    seen = json.loads(text)
    for part in seen.values():
        if isinstance(part, dict):
            part["view"][1] = part["view"][1] is not False
            for state in part["cells"].values():
                if not comments:
                    state[3] = None
    return seen


FLAG = {None: "true", "1": "true"}


def rich_strings(path):
    """The runs of each shared string that has properties or more than one run: the text and the
    run properties by name."""
    with zipfile.ZipFile(path) as archive:
        root = ElementTree.fromstring(archive.read("xl/sharedStrings.xml"))
    found = []
    for item in root.iter(f"{{{MAIN}}}si"):
        runs = []
        for run in item.iter(f"{{{MAIN}}}r"):
            properties = run.find(f"{{{MAIN}}}rPr")
            # A flag's value may be left out or written 1 or true.
            marks = {} if properties is None else {
                child.tag.split("}")[1]: FLAG.get(child.get("val", child.get("rgb")), child.get(
                    "val", child.get("rgb"))) for child in properties}
            runs.append((run.findtext(f"{{{MAIN}}}t"), marks))
        if len(runs) > 1 or any(marks for _, marks in runs):
            found.append(runs)
    return found


def threads(path):
    """The threaded comments of the package with their persons' names, by reply order."""
    with zipfile.ZipFile(path) as archive:
        names = archive.namelist()
        people = {}
        for name in names:
            if name.startswith("xl/persons/") and not name.endswith("/"):
                for person in ElementTree.fromstring(archive.read(name)):
                    people[person.get("id")] = person.get("displayName")
        found = []
        for name in sorted(n for n in names
                           if n.startswith("xl/threadedComments/") and not n.endswith("/")):
            for comment in ElementTree.fromstring(archive.read(name)):
                moment = comment.get("dT")
                found.append((comment.get("ref"),
                              moment and datetime.datetime.fromisoformat(moment.rstrip("Z")),
                              people.get(comment.get("personId")),
                              comment.get("parentId") is not None,
                              comment.findtext(f"{{{THREADS}}}text")))
    return found


def dump(path):
    """The mutations of a model file's revisions as the program's b2j dump gives them, by kind."""
    found = {}
    for line in pathlib.Path(path).read_text().splitlines():
        revision = json.loads(line.split(":", 1)[1])
        for command in revision["commands"]:
            for mutation in command["mutations"]:
                found.setdefault(mutation["type"], []).append(mutation)
    return found


# The model's codes of the errors a cell can hold.
ERRORS = {2: "#NULL!", 3: "#DIV/0!", 4: "#VALUE!", 5: "#REF!", 6: "#NAME?", 7: "#NUM!", 8: "#N/A"}
# Number ids up to this one are the integers themselves; the later ones name stored numbers.
FIRST_STORED_NUMBER = 129


def model_cells(mutations):
    """The value of each cell that the model's set-range mutations give, by sheet name and A1
    reference: a text, a number, a bool, an error's text or a formula's text with its "="; None
    for a formula that the model keeps by its parts alone."""
    names = {m["insertSheet"]["id"]: m["insertSheet"]["name"]
             for m in mutations.get("Type_insert_sheet", [])}
    found = {}
    for mutation in mutations.get("Type_set_range", []):
        cells = mutation["setRange"]
        values = cells.get("valueDelta", {})
        sheet = found.setdefault(names[cells["gridRangeData"]["sheetId"]], {})
        for at in cells.get("cellDeltaAtPositions", []):
            kind, index = at["cellDelta"].get("type"), at["cellDelta"].get("valueId", 0)
            if kind is None:
                continue
            if kind == "STCellType_string":
                value = values["strings"][index]
            elif kind == "STCellType_richString":
                runs = values["richStrings"][index].get("r", [])
                value = "".join(run.get("t", "") for run in runs)
            elif kind == "STCellType_number":
                value = (index if index < FIRST_STORED_NUMBER
                         else values["numbers"][index - FIRST_STORED_NUMBER])
            elif kind == "STCellType_bool":
                value = bool(index)
            elif kind == "STCellType_error":
                value = ERRORS[index]
            elif kind == "STCellType_formula":
                formula = values["formulas"][index]
                if "formulaCalcDataId" not in formula:
                    continue  # A member of an array formula's range holds its result only.
                text = values["formulaCalcDatas"][formula["formulaCalcDataId"]]["formulaPr"].get(
                    "characterData")
                value = None if text is None else "=" + text
            else:
                raise AssertionError(f"a cell of kind {kind}")
            column = get_column_letter(at.get("colIndex", 0) + 1)
            sheet[f"{column}{at.get('rowIndex', 0) + 1}"] = value
    return found


class SheetGeneratedTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = pathlib.Path(tempfile.mkdtemp())
        cls.source = cls.folder / "generated.xlsx"
        program.judge(WRITE, cls.source, ROOT)
        add_parts(cls.source)
        cls.expected = cls.read(cls.source)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    @staticmethod
    def read(path):
        return json.loads(program.judge(READ, path, pathlib.Path(__file__).parent))

    def job(self, command, source, target, **flags):
        answer = program.respond({"doc_type": SHEET, "cmd_type": command, "src_path": source,
                                  "dst_path": target, "tmp_path": self.folder / "tmp", **flags})
        self.assertEqual(answer["retCode"], 0, answer)
        self.assertEqual(program.error_lines(answer), [])
        return answer

    def assertSameReads(self, expected, found):
        self.assertIsNone(sheet_reads.first_difference(expected, found))

    def test_the_source_holds_what_it_should(self):
        # The judges see the hand-written parts of the source.
        data = self.expected["Data"]
        self.assertEqual(data["arrays"], [["L1", "L1"], ["M1", "M1:M3"]])
        self.assertEqual(data["cells"]["K3"][0], "=J3*2+$J$1")
        self.assertEqual(len(rich_strings(self.source)), 2)
        self.assertEqual(len(threads(self.source)), 2)
        self.assertEqual(self.expected["Pivot"]["pivots"][0][1], "A3:B7")

    def test_the_model_dump_reads_as_the_source(self):
        model, text = self.folder / "dumped.pb", self.folder / "dump.txt"
        self.job(IMPORT, self.source, model, out_type=BYTES)
        self.job(B2J, model, text)
        mutations = dump(text)
        values = [m["setRange"]["valueDelta"] for m in mutations["Type_set_range"]
                  if m["setRange"]["gridRangeData"]["sheetId"] == "000001"][0]
        runs = [[(run["t"], sorted(run.get("rPr", {"egRPrElt": [{}]})["egRPrElt"][0]))
                 for run in rich["r"]] for rich in values["richStrings"] if len(rich["r"]) > 1]
        self.assertEqual(runs, [[("Bold red", ["b", "color", "rFont", "sz"]),
                                 (" italic small", ["i", "rFont", "sz"])],
                                [("plain then ", []),
                                 ("marked", ["rFont", "strike", "sz", "u", "vertAlign"])]])
        self.assertIn("shared plain", values["strings"])
        formulas = [data["formulaPr"] for data in values["formulaCalcDatas"]]
        # Each cell of the shared group holds its own text; an array formula keeps its range.
        for text in ("J1*2+$J$1", "J2*2+$J$1", "J3*2+$J$1"):
            self.assertIn({"characterData": text}, formulas)
        self.assertIn({"characterData": "SUM(J1:J3*2)", "t": "STCellFormulaType_array",
                       "ref": "L1"}, formulas)
        self.assertIn({"characterData": "J1:J3", "t": "STCellFormulaType_array", "ref": "M1:M3"},
                      formulas)
        pivot = mutations["Type_add_pivot_table"][0]["addPivotTable"]
        cache = pivot["cache"]["cacheDefinition"]
        self.assertEqual([field["name"] for field in cache["cacheFields"]["cacheField"]],
                         ["Name", "Amount"])
        self.assertEqual((cache["cacheSource"]["worksheetSource"]["ref"],
                          cache["cacheSource"]["worksheetSource"]["sheet"]), ("H1:I4", "Data"))
        self.assertEqual(pivot["table"]["tableDefinition"]["location"]["ref"], "A3:B7")
        # Every cell's value, as openpyxl reads it from the source.
        for name, cells in model_cells(mutations).items():
            read = {ref: state[0] for ref, state in self.expected[name]["cells"].items()
                    if state[0] is not None and ref not in ("M2", "M3")}
            with self.subTest(sheet=name):
                for ref, value in cells.items():
                    if isinstance(read.get(ref), str) and read[ref].startswith("datetime"):
                        value = repr(from_excel(value))
                    if value is None:  # Kept by its parts; the export's reading judges it.
                        value = read.get(ref)
                    self.assertEqual((ref, value), (ref, read.get(ref)))
                self.assertEqual(sorted(cells), sorted(read))
        groups = [m["addComment"]["groupId"] for m in mutations["Type_add_comment"]]
        self.assertEqual(groups, ["000001B2", ROOT.strip("{}")])

    def test_import_then_export_reads_as_the_source(self):
        expected = same_meaning(self.expected, comments=False)
        for out_type in (JSON, BYTES):
            with self.subTest(out_type=out_type):
                model = self.folder / f"model.{out_type}"
                self.job(IMPORT, self.source, model, out_type=out_type)
                package = self.folder / f"out {out_type}.xlsx"
                self.job(EXPORT, model, package)
                self.assertSameReads(expected, same_meaning(self.read(package), comments=False))
                self.assertEqual(rich_strings(package), rich_strings(self.source))

    def test_what_the_import_leaves_out_it_names(self):
        with zipfile.ZipFile(self.source) as archive:
            files = {name: archive.read(name).decode() for name in archive.namelist()}
        sheet = files["xl/worksheets/sheet1.xml"]
        link = re.search(r'<hyperlink [^>]*ref="B6"[^>]*/>', sheet).group(0)
        files["xl/worksheets/sheet1.xml"] = sheet.replace(link, '<hyperlink ref="B6" '
                                                          'location="Nowhere!A1"/>')
        source = files["xl/pivotCache/pivotCacheDefinition1.xml"]
        files["xl/pivotCache/pivotCacheDefinition1.xml"] = re.sub(
            "<cacheSource .*</cacheSource>", '<cacheSource type="external" connectionId="4"/>',
            source)
        changed = self.folder / "left out.xlsx"
        with zipfile.ZipFile(changed, "w") as archive:
            for name, text in files.items():
                archive.writestr(name, text)
        answer = self.job(IMPORT, changed, self.folder / "left out.pb", out_type=BYTES)
        warnings = "\n".join(line for line in answer["retMsg"].splitlines() if "] W/" in line)
        self.assertIn('the hyperlink of cell B6 on sheet "Data" is left out: it leads to sheet '
                      '"Nowhere", which the workbook does not have', warnings)
        self.assertIn("is left out: [14026]its source is a connection (connection 4), which is "
                      "not read", warnings)

    def test_w2w_keeps_notes_and_threads(self):
        package = self.folder / "w2w.xlsx"
        self.job(W2W, self.source, package)
        found = same_meaning(self.read(package))
        # A thread's legacy comment holds its comments, each after its author on a line of its
        # own, as spreadsheet programs write a note and readers without threads show it.
        self.assertEqual(found["Data"]["cells"]["C2"][3], "Ann:\nRoot of the thread\nBea:\nA reply")
        with zipfile.ZipFile(package) as archive:
            note = ElementTree.fromstring(archive.read("xl/comments1.xml"))
        [thread] = [c for c in note.iter(f"{{{MAIN}}}comment") if c.get("ref") == "C2"]
        bold = [run.findtext(f"{{{MAIN}}}t") for run in thread.iter(f"{{{MAIN}}}r")
                if run.find(f"{{{MAIN}}}rPr/{{{MAIN}}}b") is not None]
        self.assertEqual(bold, ["Ann:", "Bea:"])
        found["Data"]["cells"]["C2"][3] = self.expected["Data"]["cells"]["C2"][3]
        self.assertEqual(found["Data"]["cells"]["B2"][3], "Ann:\nA note for B2")
        found["Data"]["cells"]["B2"][3] = self.expected["Data"]["cells"]["B2"][3]
        self.assertSameReads(same_meaning(self.expected), found)
        self.assertEqual(rich_strings(package), rich_strings(self.source))
        # Every comment is written as a thread; a note becomes one of its author.
        self.assertEqual(threads(package),
                         [("B2", None, "Ann", False, "A note for B2")] + threads(self.source))


if __name__ == "__main__":
    unittest.main()
