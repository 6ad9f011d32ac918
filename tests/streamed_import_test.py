"""Streamed imports of workbooks and presentations, read back frame by frame.

A stream is judged against the whole import of the same file: the chunks, put back together as a
model file, give a client the end state that the whole model gives it, and export to the same
package.
"""

import base64
import bisect
import datetime
import hashlib
import itertools
import json
import os
import pathlib
import re
import resource
import shutil
import struct
import subprocess
import tempfile
import unittest
import zipfile
import zlib

from xml.etree import ElementTree

from openpyxl.utils import get_column_letter

import pptx
import program
import sheet_drawings_test
import sheet_generated_test
import sheet_hostile_test
import sheet_round_trip_test
from pictured import KINDS
from program import B2J, BYTES, EXPORT, IMPORT, JSON, W2W

SHEET, SLIDE = 1, 4

WRITE_WORKBOOK = r"""
import openpyxl, sys
from openpyxl.styles import Font
from openpyxl.workbook.defined_name import DefinedName
w = openpyxl.Workbook()
s = w.active
s.title = "Long"
for row in range(1, 451):
    s.cell(row, 1, row)
    s.cell(row, 2, f"text {row}")
s.cell(700, 3, "after a gap")
s["A3"].font = Font(bold=True, color="FF0000")
s["A4"].number_format = "0.00%"
s.merge_cells("D10:E12")
s.column_dimensions["B"].width = 30
s.row_dimensions[5].height = 40
s["B6"].hyperlink = "https://example.com/page"
w.defined_names.append(DefinedName("picked", attr_text="Long!$A$1:$B$3"))
w.create_sheet("Short")["B2"] = "short"
w.create_sheet("Empty")
w.save(sys.argv[1])
"""

# A workbook of every feature that openpyxl writes, each in the first slice of a sheet and past it
# where it can lie there.
WRITE_EVERY_FEATURE = r"""
import openpyxl, sys
from openpyxl.chart import BarChart, LineChart, Reference
from openpyxl.comments import Comment
from openpyxl.formatting.rule import CellIsRule, ColorScaleRule, FormulaRule
from openpyxl.styles import Font, PatternFill
from openpyxl.utils.datetime import CALENDAR_MAC_1904
from openpyxl.workbook.defined_name import DefinedName
from openpyxl.worksheet.datavalidation import DataValidation
from openpyxl.worksheet.pagebreak import Break
from openpyxl.worksheet.table import Table, TableStyleInfo
w = openpyxl.Workbook()
s = w.active
s.title = "Data"
s.append(["Name", "Amount", "Share"])
# Formulas without cached values, one reading a later sheet.
for row in range(2, 260):
    s.append([f"item {row}", row * 3, f"=B{row}/SUM(B:B)"])
s["E1"] = "=SUM(B2:B259)"
s["E2"] = "=Other!A1*2"
# Number formats of their own, which a later slice uses in another order.
s["B2"].number_format = "0.000"
s["B250"].number_format = "#,##0.0"
s["B251"].number_format = "0.000"
listed = DataValidation(type="list", formula1='"yes,no"', allow_blank=True)
s.add_data_validation(listed)
listed.add("D2:D300")
whole = DataValidation(type="whole", operator="between", formula1="1", formula2="9")
s.add_data_validation(whole)
whole.add("F5")
s.conditional_formatting.add("B2:B259", CellIsRule(operator="greaterThan", formula=["300"],
                                                   fill=PatternFill("solid", bgColor="FFC7CE")))
s.conditional_formatting.add("C2:C40", ColorScaleRule(start_type="min", start_color="FF0000",
                                                      end_type="max", end_color="00FF00"))
s.conditional_formatting.add("A2:A9", FormulaRule(formula=["LEN(A2)>6"], font=Font(bold=True)))
s["A3"].comment = Comment("a note", "Ann")
s["B250"].comment = Comment("a late note", "Bob")
s.merge_cells("G2:H3")
s.merge_cells("G230:I231")
s["A5"].hyperlink = "https://example.com/a"
s["A240"].hyperlink = "#Other!A1"
w.defined_names.append(DefinedName("amounts", attr_text="Data!$B$2:$B$259"))
w.defined_names.append(DefinedName("local", attr_text="Data!$A$1", localSheetId=0))
table = Table(displayName="Items", ref="A1:C259")
table.tableStyleInfo = TableStyleInfo(name="TableStyleMedium9", showRowStripes=True)
s.add_table(table)
s.auto_filter.ref = "A1:C259"
bars = BarChart()
bars.add_data(Reference(s, min_col=2, min_row=1, max_row=30), titles_from_data=True)
bars.set_categories(Reference(s, min_col=1, min_row=2, max_row=30))
s.add_chart(bars, "M3")
line = LineChart()
line.add_data(Reference(s, min_col=2, min_row=200, max_row=259))
s.add_chart(line, "M230")
s.row_dimensions[4].height = 30
s.row_dimensions[220].height = 44
s.column_dimensions["A"].width = 25
s.column_dimensions["C"].width = 12
s.row_dimensions[6].hidden = True
s.row_dimensions[210].hidden = True
s.column_dimensions["F"].hidden = True
s.row_dimensions.group(7, 9, outline_level=1)
s.row_dimensions.group(205, 208, outline_level=2, hidden=True)
s.column_dimensions.group("J", "K", outline_level=1)
s.sheet_format.defaultRowHeight = 18
s.freeze_panes = "B2"
s.sheet_view.showGridLines = False
s.sheet_view.zoomScale = 85
s.sheet_properties.tabColor = "1072BA"
s.sheet_properties.outlinePr.summaryBelow = False
s.print_options.gridLines = True
s.print_options.horizontalCentered = True
s.page_setup.orientation = "landscape"
s.page_setup.paperSize = s.PAPERSIZE_A4
s.page_margins.left = 0.5
s.oddHeader.center.text = "Items"
s.row_breaks.append(Break(id=100))
s.print_title_rows = "1:1"
s.print_area = "A1:E259"
other = w.create_sheet("Other")
other["A1"] = 21
other["B1"] = "=A1+Data!B2"
other.sheet_state = "hidden"
third = w.create_sheet("Third")
third["A1"] = "visible"
third.sheet_view.zoomScale = 150
third.protection.sheet = True
third.protection.password = "secret"
w.epoch = CALENDAR_MAC_1904
w.calculation.fullCalcOnLoad = True
w.properties.creator = "Ann"
w.properties.title = "Every feature"
w.save(sys.argv[1])
"""

READ_WORKBOOK = r"""
import openpyxl, sys
w = openpyxl.load_workbook(sys.argv[1])
for s in w:
    print(s.title)
    for row in s.iter_rows():
        for c in row:
            if c.value is not None:
                print(c.coordinate, repr(c.value))
"""

WRITE_NOTED = r"""
import openpyxl, sys
from openpyxl.comments import Comment
w = openpyxl.Workbook()
w.active['A1'].comment = Comment('first', 'Ann')
w.active['C3'].comment = Comment('second', 'Bob')
w.save(sys.argv[1])
"""


WRITE_SHEETS = r"""
import openpyxl, sys
from openpyxl.styles import Font
from openpyxl.styles.differential import DifferentialStyle
w = openpyxl.Workbook()
w.active.title = "First"
w.create_sheet("Second")
w.create_sheet("Third")
for number, s in enumerate(w, 1):
    s["A1"] = number
    s["A2"] = number + 1
w._differential_styles.append(DifferentialStyle(font=Font(bold=True)))
w.save(sys.argv[1])
"""


# Conditional formats whose operands are formulas that do not read as numbers, each over a column
# of its own: (column, type, operator, formulas, the formula that the model calculates, as
# model_formula writes it).
OPERAND_RULES = [
    ("A", "cellIs", "equal", ["$C$1"], 'A1=IFERROR(VALUE("$C$1"),$C$1)'),
    ("B", "cellIs", "greaterThan", ["Other!$B$1"], 'B1>IFERROR(VALUE("Other!$B$1"),Other!$B$1)'),
    ("C", "cellIs", "equal", ["Other!$B$1"], 'C1=IFERROR(VALUE("Other!$B$1"),Other!$B$1)'),
    ("D", "cellIs", "equal", ["'My Sheet'!$B$1"],
     "D1=IFERROR(VALUE(\"'My Sheet'!$B$1\"),'My Sheet'!$B$1)"),
    ("E", "cellIs", "between", ["Other!$B$1", "'My Sheet'!$B$1"],
     "IF(E1>=MIN(Other!$B$1,'My Sheet'!$B$1),E1<=MAX(Other!$B$1,'My Sheet'!$B$1))"),
    ("F", "cellIs", "equal", ['"abc"'], 'F1=IFERROR(VALUE("""abc"""),"abc")'),
    ("G", "expression", None, ["G1>Other!$B$1"], "G1>Other!$B$1"),
    ("H", "expression", None, ["H1<'My Sheet'!$B$1"], "H1<'My Sheet'!$B$1"),
]

WRITE_OPERAND_RULES = r"""
import json, openpyxl, sys
from openpyxl.formatting.rule import CellIsRule, FormulaRule
from openpyxl.styles import Font
w = openpyxl.Workbook()
s = w.active
s.title = "Data"
w.create_sheet("Other")["B1"] = 5
w["Other"]["B2"] = 8
w.create_sheet("My Sheet")["B1"] = 7
for row in range(1, 11):
    for col in range(1, 9):
        s.cell(row, col, row)
for column, kind, operator, formulas, _ in json.loads(sys.argv[2]):
    rule = (CellIsRule(operator=operator, formula=formulas, font=Font(bold=True))
            if kind == "cellIs" else FormulaRule(formula=formulas, font=Font(bold=True)))
    s.conditional_formatting.add(f"{column}1:{column}10", rule)
w.save(sys.argv[1])
"""

READ_RULES = r"""
import openpyxl, sys
for s in openpyxl.load_workbook(sys.argv[1]).worksheets:
    for formatting in s.conditional_formatting:
        for r in formatting.rules:
            print(s.title, str(formatting.sqref), r.type, r.operator, r.formula)
"""

X14_MAIN = "http://schemas.microsoft.com/office/spreadsheetml/2009/9/main"
EXCEL_MAIN = "http://schemas.microsoft.com/office/excel/2006/main"


def formats_in_extension(text):
    """A worksheet part's text with each of its conditional formats whose rules compare by
    formulas written again in the worksheet's 2010 extension alone, as an office program writes
    those that read other sheets; each rule bold, and numbered by its place. Those of colour
    scales, data bars and icon sets stay as they are."""
    formats = []

    def move(found):
        sqref, rules = found.groups()
        if re.search(r"<(colorScale|dataBar|iconSet)\b", rules):
            return found.group(0)
        moved = []
        for attributes, formulas in re.findall(r"<cfRule ([^>]*?)(?:/>|>(.*?)</cfRule>)", rules):
            attributes = re.sub(r' dxfId="\d+"', "", attributes)
            formulas = formulas.replace("<formula>", "<xm:f>").replace("</formula>", "</xm:f>")
            moved.append(f'<x14:cfRule {attributes} id="{{00000000-0000-0000-0000-'
                         f'{len(formats) + len(moved):012}}}">{formulas}'
                         "<x14:dxf><font><b/></font></x14:dxf></x14:cfRule>")
        formats.append(f"<x14:conditionalFormatting>{''.join(moved)}<xm:sqref>{sqref}</xm:sqref>"
                       "</x14:conditionalFormatting>")
        return ""

    text = re.sub(r'<conditionalFormatting sqref="([^"]*)">(.*?)</conditionalFormatting>', move,
                  text)
    if not formats:
        return text
    return text.replace("</worksheet>", (
        f'<extLst><ext uri="{{78C0D931-6437-407d-A8EE-F0AAD7539E65}}" xmlns:x14="{X14_MAIN}" '
        f'xmlns:xm="{EXCEL_MAIN}"><x14:conditionalFormattings>{"".join(formats)}'
        "</x14:conditionalFormattings></ext></extLst></worksheet>"))


def rules_in_extension(package):
    """Writes the conditional formats of the first sheet of `package` again in the worksheet's 2010
    extension alone (formats_in_extension)."""
    rewrite_parts(package, lambda name, text: formats_in_extension(text)
                  if name == "xl/worksheets/sheet1.xml" else text)


def model_formula(model, anchor, names):
    """A formula model (its JSON form) as A1 text: its text parts as they stand, its references
    by the cells that they name at `anchor` (row, column) and by their sheets' names in `names`
    (sheet id to name), the rule's own sheet unnamed."""
    def cell(row, col, row_relative, col_relative):
        column = get_column_letter(col + anchor[1] * col_relative + 1)
        return (("" if col_relative else "$") + column + ("" if row_relative else "$") +
                str(row + anchor[0] * row_relative + 1))

    text = ""
    for part in model.get("formulaPartList", []):
        if "rangeInfo" not in part:
            text += part.get("partStr", "")
            continue
        info = part["rangeInfo"]
        sheet = names.get(info.get("startSheetId", ""), "")
        if sheet:
            text += (f"'{sheet}'" if not sheet.isalnum() else sheet) + "!"
        start = cell(info.get("startRowIndex", 0), info.get("startColIndex", 0),
                     info.get("isStartRowRelative", False), info.get("isStartColRelative", False))
        end = cell(info.get("endRowIndex", 0), info.get("endColIndex", 0),
                   info.get("isEndRowRelative", False), info.get("isEndColRelative", False))
        text += start if end == start else f"{start}:{end}"
    return text


def message_fields(data):
    """The length-delimited fields of protobuf bytes, as (number, bytes)."""
    return [(n, v) for n, v in program.protobuf_fields(data) if isinstance(v, bytes)]


field = program.protobuf_field


def parts(package):
    """The parts of a package but the properties that carry the moment of the export."""
    with zipfile.ZipFile(package) as archive:
        return {n: archive.read(n) for n in archive.namelist() if n != "docProps/core.xml"}


def rebuilt_model(frames):
    """The model file that the chunks of a workbook's stream make, its frames given as dicts:
    revisions concatenate as their repeated commands do."""
    workbook, sheets = b"", {}
    for frame in frames:
        for text in frame["chunks"]:
            chunk = json.loads(base64.b64decode(text))
            if "workbook" in chunk:
                workbook += zlib.decompress(base64.b64decode(chunk["workbook"]))
            if "relatedSheet" in chunk:
                sheets[chunk["sheetId"]] = sheets.get(chunk["sheetId"], b"") + zlib.decompress(
                    base64.b64decode(chunk["relatedSheet"]))
    return field(1, workbook) + b"".join(
        field(2, field(1, key.encode()) + field(2, value)) for key, value in sheets.items())


def rewrite_parts(package, change):
    """Writes each XML part of `package` again as `change(name, text)` gives it, and the others as
    they were."""
    with zipfile.ZipFile(package) as archive:
        files = {name: archive.read(name) for name in archive.namelist()}
    with zipfile.ZipFile(package, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, data in files.items():
            if name.endswith((".xml", ".rels")):
                data = change(name, data.decode()).encode()
            archive.writestr(name, data)


MAIN = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
OFFICE_RELS = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}"


def package_cells(package):
    """Each cell element of each worksheet of a package, by sheet name and reference: its type,
    style, value (a shared string's text) and formula."""
    with zipfile.ZipFile(package) as archive:
        names = set(archive.namelist())
        strings = []
        if "xl/sharedStrings.xml" in names:
            strings = ["".join(t.text or "" for t in item.iter(MAIN + "t")) for item in
                       ElementTree.fromstring(archive.read("xl/sharedStrings.xml")).iter(MAIN + "si")]
        targets = {row.get("Id"): row.get("Target") for row in
                   ElementTree.fromstring(archive.read("xl/_rels/workbook.xml.rels"))}
        found = {}
        for sheet in ElementTree.fromstring(archive.read("xl/workbook.xml")).iter(MAIN + "sheet"):
            target = targets[sheet.get(OFFICE_RELS + "id")]
            target = target.lstrip("/") if target.startswith("/") else "xl/" + target
            cells = found.setdefault(sheet.get("name"), {})
            for cell in ElementTree.fromstring(archive.read(target)).iter(MAIN + "c"):
                value = cell.findtext(MAIN + "v")
                if cell.get("t") == "s" and value is not None:
                    value = strings[int(value)]
                cells[cell.get("r")] = (cell.get("t"), cell.get("s"), value,
                                        cell.findtext(MAIN + "f"))
        return found


# Number ids up to this one are the integers themselves; number format ids from this one index the
# mutation's formats.
FIRST_STORED_NUMBER, FIRST_STORED_FORMAT = 129, 300
# The cell's value kinds and where their ids point in the value table.
VALUE_POOLS = {"STCellType_string": "strings", "STCellType_richString": "richStrings",
               "STCellType_formula": "formulas"}
RESULT_KINDS = {"STCellValueType_string": "STCellType_string",
                "STCellValueType_number": "STCellType_number"}


def resolved_value(kind, index, values):
    """The value that id `index` of a value of `kind` names in the value table `values`."""
    if kind == "STCellType_number":
        return index if index < FIRST_STORED_NUMBER else \
            values["numbers"][index - FIRST_STORED_NUMBER]
    pool = VALUE_POOLS.get(kind)
    if pool is None:
        return index
    record = values.get(pool, [])[index]
    if kind != "STCellType_formula":
        return record
    record = dict(record)
    result = record.get("formulaResult")
    if result is not None and "valueId" in result:
        result = dict(result)
        result["valueId"] = resolved_value(RESULT_KINDS.get(result.get("type")),
                                           result["valueId"], values)
        record["formulaResult"] = result
    if "formulaCalcDataId" in record:
        record["formulaCalcData"] = values["formulaCalcDatas"][record.pop("formulaCalcDataId")]
    return record


def resolved_style(index, styles):
    """The style that id `index` names in the style table `styles`, its parts in place of ids."""
    style = dict(styles["xfs"][index])
    for key, pool in (("fontId", "fonts"), ("fillId", "fills"), ("borderId", "borders")):
        if key in style:
            style[key] = styles.get(pool, [])[style[key]]
    if style.get("numFmtId", 0) >= FIRST_STORED_FORMAT:
        # The stored format repeats the id that the mutation's table gives it.
        style["numFmtId"] = {key: value for key, value in
                             styles["numberFormats"][style["numFmtId"] - FIRST_STORED_FORMAT].items()
                             if key != "numFmtId"}
    return style


def resolved_delta(delta, values, styles):
    """A cell delta with what its ids name in the mutation's tables in place of the ids."""
    delta = dict(delta)
    if "valueId" in delta:
        delta["valueId"] = resolved_value(delta.get("type"), delta["valueId"], values)
    if "xfId" in delta:
        delta["xfId"] = resolved_style(delta["xfId"], styles)
    if "dataValidationId" in delta:
        delta["dataValidationId"] = values["dataValidations"][delta["dataValidationId"]]
    result = delta.get("conditionalFormattingResult")
    if result is not None and "xfId" in result:
        delta["conditionalFormattingResult"] = {**result,
                                                "xfId": resolved_style(result["xfId"], styles)}
    return delta


def fold(cell, delta):
    """`cell` changed by `delta`, as the model applies one: a field set is set, and a field whose
    flag ending in "I" is set goes."""
    for key, value in delta.items():
        if key.endswith("I") and value is True and key != "I":
            cell.pop(key[:-1], None)
        else:
            cell[key] = value


# The last row and column index of a sheet: a band of row or column properties stops there.
LAST_ROW, LAST_COL = 1048575, 16383
# The address of a copy that a job makes, in a text: the name of the copy is its group.
COPY_ADDRESS = re.compile(r"https://store/(?:img|att)/([^\"/\s]+)")


def copies_of(folder):
    """The files that a job copied into `folder`, its tmp_path: each name with the SHA-1 of its
    bytes."""
    if not folder.is_dir():
        return {}
    return {path.relative_to(folder).as_posix(): hashlib.sha1(path.read_bytes()).hexdigest()
            for path in folder.rglob("*") if path.is_file()}


def resolved_addresses(message, copies):
    """`message`, a dict, list or text, with each address of a copy in its texts in place of
    what it names: the SHA-1 of the copy among `copies` (copies_of), or that no copy has its
    name."""
    if isinstance(message, dict):
        return {k: resolved_addresses(v, copies) for k, v in message.items()}
    if isinstance(message, list):
        return [resolved_addresses(v, copies) for v in message]
    if isinstance(message, str):
        return COPY_ADDRESS.sub(lambda found: f"the copy {copies[found.group(1)]}"
                                if found.group(1) in copies else
                                f"no copy of the name {found.group(1)}", message)
    return message


def merged(stored, given):
    """The properties `stored` with `given` laid over them, as the model merges a message: a field
    set is set, a message field is merged field by field, and a field whose flag ending in "I" is
    set goes."""
    result = dict(stored)
    for key, value in given.items():
        if key.endswith("I") and value is True and key != "I":
            result.pop(key[:-1], None)
        elif isinstance(value, dict) and isinstance(result.get(key), dict):
            result[key] = merged(result[key], value)
        else:
            result[key] = value
    return result


def lay_band(firsts, runs, start, end, given):
    """Merges `given` over lines `start` to `end`, those that held nothing among them, in `runs`:
    runs of lines, a sorted list of disjoint [first, last, properties], whose first lines are
    `firsts`. Touches only the runs that meet the band and the one before it."""
    low, high = max(bisect.bisect_right(firsts, start) - 1, 0), bisect.bisect_right(firsts, end)
    laid, line = [], start
    for first, last, properties in runs[low:high]:
        if last < start:
            laid.append([first, last, properties])
            continue
        if first < start:
            laid.append([first, start - 1, properties])
        if line < first:
            laid.append([line, first - 1, merged({}, given)])
        laid.append([max(first, start), min(last, end), merged(properties, given)])
        if last > end:
            laid.append([end + 1, last, properties])
        line = min(last, end) + 1
    if line <= end:
        laid.append([line, end, merged({}, given)])
    laid.sort(key=lambda run: run[0])
    runs[low:high] = laid
    firsts[low:high] = [run[0] for run in laid]


def joined_runs(runs):
    """The runs that hold properties, neighbours with equal properties as one run."""
    joined = []
    for first, last, properties in runs:
        if not properties:
            continue
        if joined and joined[-1][1] + 1 == first and joined[-1][2] == properties:
            joined[-1][1] = last
        else:
            joined.append([first, last, properties])
    return joined


class ClientModel:
    """What a client holds once it has applied, in order, every mutation of a model's revisions:
    the workbook's properties and theme, the sheets in their order with their names, sizes and
    metadata, each sheet's row and column properties by index, the cells (model_messages) and the
    objects that the workbook holds, by kind. A mutation of a kind that no row of FOLDS names
    fails the fold."""

    def __init__(self):
        # A new workbook's properties are empty, as are those that a mutation sets empty.
        self.workbook, self.sheets, self.lines, self.objects = {
            "workbookPr": {}, "calcPr": {}}, [], {}, {}
        self.formats = {}  # Each conditional format by its sheet and id.

    def sheet(self, sheet_id):
        return next(s for s in self.sheets if s["id"] == sheet_id)

    def insert_sheet(self, data):
        # A new sheet's properties and view are empty; it has no format properties.
        sheet = {"id": data["id"], "name": data["name"], "type": data.get("sheetType"),
                 "rowCount": data.get("rowCount", 0), "colCount": data.get("colCount", 0),
                 "hidden": data.get("hidden", False), "sheetProperties": {}, "sheetView": {}}
        if "tabColor" in data:
            sheet["tabColor"] = data["tabColor"]
        self.sheets.insert(data.get("index", 0), sheet)

    def set_sheet_dimension_count(self, data):
        rows, cols = data.get("rowCount", 0), data.get("colCount", 0)
        if -1 not in (rows, cols):
            self.sheet(data["sheetId"]).update(rowCount=rows, colCount=cols)

    def set_sheet_metadata(self, data):
        sheet = self.sheet(data["id"])
        if data.get("name"):
            sheet["name"] = data["name"]
        properties = data.get("sheetProperties")
        if properties is not None:
            sheet["sheetProperties"] = properties
            if properties.get("state") not in (None, "STSheetState_PBDEFAULT"):
                sheet["hidden"] = properties["state"] != "STSheetState_visible"
            if "tabColor" in properties:
                sheet["tabColor"] = properties["tabColor"]
        for key in ("sheetView", "sheetFormatPr"):
            if key in data:
                sheet[key] = data[key]

    def set_workbook_properties(self, data):
        for key in ("workbookPr", "calcPr"):
            if key in data:
                self.workbook[key] = data[key]
        if data.get("defaultXfs"):
            self.workbook["defaultXfs"] = data["defaultXfs"]

    def set_theme_metadata(self, data):
        if "style" in data:
            self.workbook["theme"] = data["style"]

    def set_dimension_properties(self, data):
        for info in data.get("dimensions", []):
            rows = info.get("type", "STDimensionType_row") == "STDimensionType_row"
            start = info.get("range", {}).get("startIndex", 0)
            end = min(info.get("range", {}).get("endIndex", 0), LAST_ROW if rows else LAST_COL)
            if start < 0 or end < start:
                continue
            firsts, runs = self.lines.setdefault((data["sheetId"], "rows" if rows else "cols"),
                                                 ([], []))
            lay_band(firsts, runs, start, end, info.get("row" if rows else "col", {}))

    def refuses_cells(self, data):
        """Whether a client refuses the cells of a set-range or set-cell mutation: its range is
        reversed, or a cell of it lies outside the sheet as it stands."""
        grid = data["gridRangeData"]
        if (grid.get("endRowIndex", 0) < grid.get("startRowIndex", 0) or
                grid.get("endColIndex", 0) < grid.get("startColIndex", 0)):
            return True
        sheet = self.sheet(grid["sheetId"])
        return any(at.get("rowIndex", 0) >= sheet["rowCount"] or
                   at.get("colIndex", 0) >= sheet["colCount"]
                   for at in data.get("cellDeltaAtPositions", []))

    def add_object(self, mutation):
        self.objects.setdefault(mutation["type"], []).append(
            json.dumps(mutation, sort_keys=True))
        if mutation["type"] == "Type_add_conditional_formatting":
            data = mutation["addConditionalFormatting"]
            self.formats[(data["sheetId"], data["cf"].get("id"))] = data["cf"]

    def format_agrees(self, record):
        """Whether the record `record` of a conditional format of another sheet names a format
        that the client holds, with its rule, over ranges of that format."""
        held = self.formats.get((record["sheetId"], record["cf"].get("id")))
        return held is not None and held.get("rule") == record["cf"].get("rule") and all(
            grid in held.get("ranges", []) for grid in record["cf"].get("ranges", []))

    def state(self):
        """The end state, sheets by name."""
        names = {sheet["id"]: sheet["name"] for sheet in self.sheets}
        return {"workbook": self.workbook, "sheets": self.sheets,
                "lines": {(names[sheet_id], kind): joined_runs(runs)
                          for (sheet_id, kind), (_, runs) in self.lines.items()},
                "objects": {kind: sorted(texts) for kind, texts in self.objects.items()}}


# How each kind of mutation that a model can carry changes what a client holds: by a method of
# ClientModel given the mutation's data, as an object of the workbook ("object"), or as cells
# ("cells", model_messages).
FOLDS = {
    "Type_insert_sheet": ClientModel.insert_sheet,
    "Type_set_sheet_dimension_count": ClientModel.set_sheet_dimension_count,
    "Type_set_sheet_metadata": ClientModel.set_sheet_metadata,
    "Type_set_workbook_properties": ClientModel.set_workbook_properties,
    "Type_set_theme_metadata": ClientModel.set_theme_metadata,
    "Type_set_dimension_properties": ClientModel.set_dimension_properties,
    "Type_set_range": "cells",
    "Type_set_cell": "cells",
    **{kind: "object" for kind in (
        "Type_add_workbook_range", "Type_add_comment", "Type_add_drawing",
        "Type_add_pivot_table", "Type_add_table", "Type_add_table_style",
        "Type_add_external_data_source_for_cell", "Type_set_external_data",
        "Type_add_custom_sheet_view", "Type_add_conditional_formatting", "Type_merge_cells",
        "Type_add_filter")},
}


def data_of(mutation):
    """The data of a mutation: the one field beside its type."""
    (data,) = [value for key, value in mutation.items() if key != "type"] or [{}]
    return data


def model_messages(dumps):
    """For each of the program's b2j dumps of models of one workbook: the cells and the end state
    (ClientModel.state) that a client holds once it has applied every mutation of the model.

    The cells are what the set-range and set-cell mutations give each cell, every field of its
    delta with what its ids name, by sheet name and (row, column). A delta over a range, which
    may span whole columns, is told of the cells that a delta of their own names in any of the
    models, and of the range's first cell.

    A whole model's sheet also carries the formulas and validations of other sheets that read it,
    as set-cell mutations on those sheets that hold their formula models alone, and their
    conditional formats, as mutations that add them again: they tell a sheet loaded by itself who
    depends on it, write nothing, and have no place in a stream. Each must agree with the cells or
    the format that it stands for; one that does not is listed in the state under "records unlike
    their cells" or "records unlike their formats"."""
    read = []
    for dump in dumps:
        client, cell_mutations, format_records = ClientModel(), [], []
        for line in pathlib.Path(dump).read_text().splitlines():
            mutations = [m for command in json.loads(line.split(":", 1)[1])["commands"]
                         for m in command["mutations"]]
            own = next((m["setSheetMetadata"]["id"] for m in mutations
                        if m["type"] == "Type_set_sheet_metadata"), None)
            for mutation in mutations:
                if mutation["type"] not in FOLDS:
                    raise ValueError(f"{dump}: no fold for a mutation of {mutation['type']}")
                how = FOLDS[mutation["type"]]
                if how == "cells":
                    if not client.refuses_cells(data_of(mutation)):
                        cell_mutations.append((own, mutation))
                elif how == "object":
                    data = data_of(mutation)
                    if (mutation["type"] == "Type_add_conditional_formatting" and
                            own not in (None, data["sheetId"])):
                        format_records.append(data)
                    else:
                        client.add_object(mutation)
                else:
                    how(client, data_of(mutation))
        names = {sheet["id"]: sheet["name"] for sheet in client.sheets}
        cells, ranged, records = {}, [], []
        for own, mutation in cell_mutations:
            if mutation["type"] == "Type_set_range":
                data = mutation["setRange"]
                sheet = cells.setdefault(names[data["gridRangeData"]["sheetId"]], {})
                for at in data.get("cellDeltaAtPositions", []):
                    fold(sheet.setdefault((at.get("rowIndex", 0), at.get("colIndex", 0)), {}),
                         resolved_delta(at.get("cellDelta", {}), data.get("valueDelta", {}),
                                        data.get("xfDelta", {})))
            else:
                data = mutation["setCell"]
                grid = data["gridRangeData"]
                box = [grid.get(k, 0) for k in ("startRowIndex", "endRowIndex",
                                                 "startColIndex", "endColIndex")]
                delta = resolved_delta(data.get("cellDelta", {}), data.get("valueDelta", {}),
                                       data.get("xfDelta", {}))
                (ranged if own in (None, grid["sheetId"]) else records).append(
                    (names[grid["sheetId"]], box, delta))
        state = client.state()
        unlike = [json.dumps(record, sort_keys=True)
                  for record in format_records if not client.format_agrees(record)]
        if unlike:
            state["records unlike their formats"] = sorted(unlike)
        read.append((cells, ranged, records, state))
    named = {}
    for cells, ranged, _, _ in read:
        for sheet, found in cells.items():
            named.setdefault(sheet, set()).update(found)
        for sheet, box, _ in ranged:
            named.setdefault(sheet, set()).add((box[0], box[2]))
    models = []
    for cells, ranged, records, state in read:
        for sheet, (top, bottom, left, right), delta in ranged:
            found = cells.setdefault(sheet, {})
            for row, col in named[sheet]:
                if top <= row <= bottom and left <= col <= right:
                    fold(found.setdefault((row, col), {}), delta)
        unlike = [json.dumps([sheet, box, delta], sort_keys=True)
                  for sheet, box, delta in records if not record_agrees(cells, sheet, box, delta)]
        if unlike:
            state["records unlike their cells"] = sorted(unlike)
        models.append(({sheet: {at: cell for at, cell in found.items() if cell}
                        for sheet, found in cells.items()}, state))
    return models


def record_agrees(cells, sheet, box, record):
    """Whether the record `record` of a formula or validation over `box` (top, bottom, left,
    right) of `sheet` (model_messages) names what each cell under it holds: the formula model of
    its formula, or its validation."""
    top, bottom, left, right = box
    under = [cell for (row, col), cell in cells.get(sheet, {}).items()
             if top <= row <= bottom and left <= col <= right]
    if not under:
        return False
    if "dataValidationId" in record:
        return all(cell.get("dataValidationId") == record["dataValidationId"] for cell in under)
    model = record.get("valueId", {}).get("formulaCalcData", {}).get("formulaModel")
    return model is not None and all(
        cell.get("type") == "STCellType_formula" and
        cell.get("valueId", {}).get("formulaCalcData", {}).get("formulaModel") == model
        for cell in under)


def both_roads(folder, source, frames=None):
    """A workbook imported whole and streamed, each as (the values of the model's cells, the
    messages of its cells, the rest of the end state that its model gives a client, the cells of
    the package that its model file exports to; see model_messages and package_cells), or as its
    result code where it fails; in the work folder `folder`. The state also holds, under "copies",
    the files that the import copied (copies_of), and the messages and the state name each copy by
    what it holds (resolved_addresses). The list `frames`, where one is given, gets the stream's
    frames, as dicts."""
    def job(command, source, target, tmp="tmp", **flags):
        return program.respond({"doc_type": SHEET, "cmd_type": command, "src_path": source,
                                "dst_path": target, "tmp_path": folder / tmp, **flags})["retCode"]

    urls = {"img_uri_pattern": "https://store/img", "att_uri_pattern": "https://store/att"}
    copies = {road: folder / f"{road} copies" for road in ("whole", "streamed")}
    process = program.run({"doc_type": SHEET, "cmd_type": IMPORT, "async_switch": 1,
                           "out_type": JSON, "src_path": source, "dst_path": folder / "unused",
                           "tmp_path": copies["streamed"], **urls})
    streamed = [program.answer(body) for body in program.frames(process.stdout)[0]]
    if frames is not None:
        frames.extend(streamed)
    failed = [frame["retCode"] for frame in streamed if frame["retCode"] != 0]
    roads = {"whole": None, "streamed": failed[0] if failed else None}
    if not failed:
        (folder / "streamed.pb").write_bytes(rebuilt_model(streamed))
    roads["whole"] = job(IMPORT, source, folder / "whole.pb", copies["whole"].name,
                         out_type=BYTES, **urls) or None
    made = [road for road in ("whole", "streamed") if roads[road] is None]
    for road in made:
        model = folder / f"{road}.pb"
        roads[road] = job(EXPORT, model, folder / f"{road}.xlsx") or job(B2J, model,
                                                                          folder / f"{road}.txt")
    made = [road for road in made if roads[road] == 0]
    dumps = [folder / f"{road}.txt" for road in made]
    for road, dump, (messages, state) in zip(made, dumps, model_messages(dumps)):
        copied = copies_of(copies[road])
        state = resolved_addresses(state, copied)
        state["copies"] = copied
        roads[road] = (sheet_generated_test.model_cells(sheet_generated_test.dump(dump)),
                       resolved_addresses(messages, copied), state,
                       package_cells(folder / f"{road}.xlsx"))
    return roads["whole"], roads["streamed"]


class StreamedImportTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def stream(self, doc_type, source, out_type=JSON, **flags):
        """The frames of a streamed import, as dicts, after checking that nothing else was printed."""
        process = program.run({
            "doc_type": doc_type, "cmd_type": IMPORT, "async_switch": 1, "out_type": out_type,
            "src_path": source, "dst_path": self.folder / "unused", "tmp_path": self.folder / "tmp",
            "img_uri_pattern": "https://store/img", "att_uri_pattern": "https://store/att",
            **flags})
        self.assertEqual(process.returncode, 0)
        bodies, outside = program.frames(process.stdout)
        self.assertEqual(outside, b"", "only frames reach standard output")
        return [program.answer(body) if out_type == JSON else body for body in bodies]

    def whole(self, doc_type, source, model, **flags):
        answer = program.respond({"doc_type": doc_type, "cmd_type": IMPORT, "out_type": BYTES,
                                  "src_path": source, "dst_path": model,
                                  "tmp_path": self.folder / "tmp", **flags})
        self.assertEqual(answer["retCode"], 0, answer)

    def export(self, doc_type, model, package):
        answer = program.respond({"doc_type": doc_type, "cmd_type": EXPORT, "src_path": model,
                                  "dst_path": package, "tmp_path": self.folder / "tmp"})
        self.assertEqual(answer["retCode"], 0, answer)

    def test_a_workbook_streams_in_row_slices_that_rebuild_it(self):
        source = self.folder / "in.xlsx"
        program.judge(WRITE_WORKBOOK, source)
        frames = self.stream(SHEET, source)
        *data, last = frames
        self.assertEqual([f["chunkIndex"] for f in data], list(range(len(data))))
        self.assertTrue(all(f["retCode"] == 0 and len(f["chunks"]) == 1 for f in data), data)
        self.assertEqual(json.loads(last["info"]), {"isEnd": True})
        self.assertEqual((last["chunkIndex"], last["chunks"]), (len(data), []))

        closed = []
        for frame in data:
            chunk = json.loads(base64.b64decode(frame["chunks"][0]))
            self.assertLessEqual(chunk["startRow"], chunk["endRow"])
            if chunk["isLastChunk"]:
                closed.append(chunk["sheetId"])
        # Every worksheet, the empty one too, is closed by a chunk of its own.
        self.assertEqual(len(closed), 3)
        self.assertEqual(len(set(closed)), 3)
        # The 450 rows of the first sheet arrive in slices of 200; the last takes the row after the
        # gap with them.
        self.assertEqual([(c["startRow"], c["endRow"]) for c in map(json.loads, (
            base64.b64decode(f["chunks"][0]) for f in data)) if c["sheetId"] == closed[0]],
                         [(0, 199), (200, 399), (400, 699)])

        streamed = self.folder / "streamed.pb"
        streamed.write_bytes(rebuilt_model(data))
        whole = self.folder / "whole.pb"
        self.whole(SHEET, source, whole)
        for model in (streamed, whole):
            self.export(SHEET, model, model.with_suffix(".xlsx"))
        expected = program.judge(READ_WORKBOOK, source)
        self.assertEqual(program.judge(READ_WORKBOOK, streamed.with_suffix(".xlsx")), expected)
        self.assertEqual(program.judge(READ_WORKBOOK, whole.with_suffix(".xlsx")), expected)
        # The stream carries the same commands as the whole import: the workbooks they rebuild
        # write the same parts, styles, merges, sizes, links and names included.
        self.assertEqual(parts(streamed.with_suffix(".xlsx")), parts(whole.with_suffix(".xlsx")))

    def test_a_sheets_slices_take_its_rows_until_one_lies_199_rows_past_their_first(self):
        # (the rows listed, 1-based, each holding a cell and a height but those past the model's
        # 200,000, which hold styles alone; the first and last row of each slice). Each slice
        # starts after the one before, the first at row 0; a row past the model's is passed over
        # wherever it is listed, and a slice that ends the rows before row 199 names 199.
        model_rows = 200000
        cases = [
            ("no rows", [], [(0, 199)]),
            ("a few rows", [1, 2, 5], [(0, 199)]),
            ("450 rows", range(1, 451), [(0, 199), (200, 399), (400, 449)]),
            ("sparse rows", [450, 2001], [(0, 449), (450, 2000)]),
            ("a gap in the first slice", [*range(1, 151), 300], [(0, 299)]),
            ("rows past the model's", [*range(1, 41), 300000], [(0, 199)]),
            ("rows past the model's alone", [300000], [(0, 199)]),
            ("rows past the model's listed first", [300000, *range(1, 41)], [(0, 199)]),
            ("rows past the model's after 400", [*range(1, 401), 250000], [(0, 199), (200, 399)]),
            ("rows past the model's between slices", [*range(1, 201), 250000, *range(201, 451)],
             [(0, 199), (200, 399), (400, 449)]),
        ]
        for name, numbers, slices in cases:
            with self.subTest(name):
                kept = [r for r in numbers if r <= model_rows]
                rows = "".join(f'<row r="{r}" ht="20" customHeight="1"><c r="A{r}"><v>{r}</v></c>'
                               "</row>" if r <= model_rows else
                               f'<row r="{r}" ht="30" customHeight="1"><c r="B{r}" s="0"/></row>'
                               for r in numbers)
                source = sheet_hostile_test.write(self.folder / "rows.xlsx",
                                                  sheet_hostile_test.files_of(
                                                      [sheet_hostile_test.worksheet(rows)]))
                frames = []
                whole, streamed = both_roads(self.folder, source, frames)
                self.assertNotIsInstance(whole, int, whole)
                self.assertEqual(streamed, whole)
                chunks = [json.loads(base64.b64decode(c)) for f in frames for c in f["chunks"]]
                self.assertEqual([(c["startRow"], c["endRow"], c["isLastChunk"]) for c in chunks],
                                 [(*s, n == len(slices) - 1) for n, s in enumerate(slices)])
                self.assertEqual(whole[0].get("S1", {}), {f"A{r}": r for r in kept})
                high = {row for first, end, run in whole[2]["lines"].get(("S1", "rows"), [])
                        for row in range(first, end + 1) if run.get("ht") == 20}
                self.assertEqual(high, {r - 1 for r in kept})

    def test_a_row_listed_twice_or_under_another_row_keeps_every_cell_in_disjoint_slices(self):
        # (the rows listed, each as its number and its cells' references, a reference of None
        # giving a cell none; the cells that the sheet holds). Each cell lies where its reference
        # points, whatever row lists it; a row listed twice keeps both listings' cells, in one
        # slice; a row numbered below 1 or not at all takes the next number.
        def listed(number, *references):
            cells = "".join(f'<c r="{r}"><v>7</v></c>' if r else "<c><v>7</v></c>"
                            for r in references)
            return f'<row r="{number}">{cells}</row>'

        run = [listed(r, f"A{r}") for r in range(1, 200)]
        cases = [
            ("twice, closing a slice", [listed(1, "A1"), listed(250, "A250"), listed(250, "B250")],
             {"A1", "A250", "B250"}),
            ("twice, a row after", [listed(1, "A1"), listed(250, "A250"), listed(250, "B250"),
                                    listed(251, "A251")], {"A1", "A250", "B250", "A251"}),
            ("twice at a slice's edge", [*run, listed(200, "A200"), listed(200, "B200"),
                                         listed(201, "A201")],
             {*(f"A{r}" for r in range(1, 202)), "B200"}),
            ("twice, out of order", [listed(250, "B250"), listed(1, "A1"), listed(250, "A250")],
             {"A1", "A250", "B250"}),
            ("a cell of an earlier row", [listed(1, "A1"), listed(250, "A250", "B3")],
             {"A1", "A250", "B3"}),
            ("a cell of a later row", [listed(1, "A1", "C450"), listed(2, "A2")],
             {"A1", "A2", "C450"}),
            *((f"a row numbered {number}", [listed(1, "A1"), listed(number, None),
                                            listed(3, "A3")], {"A1", "A2", "A3"})
              for number in ("0", "-1", "abc")),
        ]
        for name, rows, kept in cases:
            with self.subTest(name):
                source = sheet_hostile_test.write(self.folder / "rows.xlsx",
                                                  sheet_hostile_test.files_of(
                                                      [sheet_hostile_test.worksheet("".join(rows))]))
                frames = []
                whole, streamed = both_roads(self.folder, source, frames)
                self.assertNotIsInstance(whole, int, whole)
                self.assertEqual(streamed, whole)
                self.assertEqual(set(whole[0].get("S1", {})), kept)
                chunks = [json.loads(base64.b64decode(c)) for f in frames for c in f["chunks"]]
                spans = [(c["startRow"], c["endRow"]) for c in chunks]
                self.assertEqual([a[1] < b[0] for a, b in zip(spans, spans[1:])],
                                 [True] * (len(spans) - 1), spans)

    @unittest.skipIf(os.environ.get("BREVANE_SANITIZERS"),
                     "the sanitizers reserve more memory than any such limit")
    def test_a_workbook_streamed_under_a_memory_limit_is_whole_or_fails(self):
        # Memory may run out as a slice is packed into its frame, the first slice most often: the
        # workbook is not whole without it, so the job fails rather than answer 0 without it.
        source = self.folder / "in.xlsx"
        program.judge(WRITE_WORKBOOK, source)

        def slices(frames):
            return [(c["sheetId"], c["startRow"], c["endRow"]) for f in frames
                    for c in map(json.loads, map(base64.b64decode, f.get("chunks", [])))]

        whole = slices(self.stream(SHEET, source))

        def stream(kilobytes):
            def cap():
                resource.setrlimit(resource.RLIMIT_AS, (kilobytes << 10, kilobytes << 10))
            process = subprocess.run(
                [str(program.PROGRAM.resolve()), f"--doc_type={SHEET}", f"--cmd_type={IMPORT}",
                 "--async_switch=1", f"--src_path={source}", f"--dst_path={self.folder / 'r'}",
                 f"--tmp_path={self.folder / 'tmp'}", "--img_uri_pattern=https://store/img",
                 "--att_uri_pattern=https://store/att"],
                capture_output=True, timeout=60, preexec_fn=cap)
            bodies, outside = program.frames(process.stdout)
            self.assertEqual(outside, b"")
            return [program.answer(body) for body in bodies]

        # The least limit under which the job answers 0, to a few kilobytes.
        low, high = 16 << 10, 4 << 20
        while high - low > 2:
            middle = (low + high) // 2
            frames = stream(middle)
            low, high = (low, middle) if frames and frames[-1]["retCode"] == 0 else (middle, high)
        for kilobytes in range(high - 64, high + 256, 8):
            with self.subTest(kilobytes=kilobytes):
                frames = stream(kilobytes)
                if not frames:
                    continue
                failed = [f for f in frames if f["retCode"] != 0]
                if frames[-1]["retCode"] == 0:
                    self.assertEqual((failed, slices(frames)), ([], whole))
                    continue
                self.assertEqual(failed, [frames[-1]])
                self.assertEqual((failed[0]["chunkIndex"], failed[0]["chunkTotal"]), (0, 0))
                self.assertNotIn("isEnd", "".join(f.get("info", "") for f in frames))

    def test_a_csv_streams_in_row_slices_as_a_workbook_does(self):
        # (rows, the first and last row of each slice); the last slice closes the sheet, and a
        # short sheet's names row 199 as a workbook's does.
        cases = [(0, [(0, 199)]), (5, [(0, 199)]), (200, [(0, 199)]),
                 (201, [(0, 199), (200, 200)]), (450, [(0, 199), (200, 399), (400, 449)])]
        for rows, slices in cases:
            with self.subTest(rows=rows):
                source = self.folder / f"{rows}.csv"
                source.write_text("".join(f"{n},text {n}\n" for n in range(rows)))
                *data, last = self.stream(SHEET, source)
                self.assertEqual([f["chunkIndex"] for f in data], list(range(len(data))))
                chunks = [json.loads(base64.b64decode(f["chunks"][0])) for f in data
                          if len(f["chunks"]) == 1]
                self.assertEqual(len(chunks), len(data), data)
                self.assertEqual([(c["startRow"], c["endRow"], c["isLastChunk"]) for c in chunks],
                                 [(*s, n == len(slices) - 1) for n, s in enumerate(slices)])
                self.assertEqual({c["sheetId"] for c in chunks}, {"000001"})
                self.assertEqual((last["retCode"], last["chunkIndex"], last["chunks"]),
                                 (0, len(data), []))
                self.assertEqual(json.loads(last["info"]), {"isEnd": True})
                self.assertNotIn("info", data[-1])
                whole, streamed = both_roads(self.folder, source)
                self.assertNotIsInstance(whole, int, whole)
                self.assertEqual(streamed, whole)
                self.assertEqual(len(whole[0].get("sheet1", {})), 2 * rows)

    def test_the_empty_fields_of_a_streamed_csv_are_blank_cells_as_whole(self):
        # Empty, quoted empty and trailing fields, in the first slice and in a later one: each is
        # a blank cell with the sheet's centred style, not a cell holding an empty text.
        source = self.folder / "gaps.csv"
        source.write_text('a,,c\n"",x,\n' + "1,2,3\n" * 300 + '"end",,\n')
        whole, streamed = both_roads(self.folder, source)
        self.assertNotIsInstance(whole, int, whole)
        self.assertEqual(streamed, whole)
        values, cells, _, package = whole
        blank = {"B1": (0, 1), "A2": (1, 0), "C2": (1, 2), "B303": (302, 1), "C303": (302, 2)}
        self.assertEqual([r for r in blank if r in values["sheet1"]], [])
        self.assertEqual({r: cells["sheet1"][at] for r, at in blank.items()},
                         dict.fromkeys(blank, {"xfId": {"alignment": {
                             "vertical": "STVerticalAlignmentSml_center"}}}))
        self.assertEqual({package["sheet1"][r][::2] for r in blank}, {(None, None)})

    def test_a_streamed_csv_reads_its_numbers_by_the_whole_file(self):
        # A decimal comma in the last slice keeps the thousands dots of the first as text, and a
        # decimal point there makes them decimal points, as the whole import does; a file that
        # tells neither keeps them as text.
        for last, first in (("x;2,5\n", "2.000"), ("x;2.5\n", 2), ("x;y\n", "2.000")):
            with self.subTest(last=last):
                source = self.folder / "eu.csv"
                source.write_text("Menge;Preis\n" + "2.000;1\n" * 450 + last)
                whole, streamed = both_roads(self.folder, source)
                self.assertNotIsInstance(whole, int, whole)
                self.assertEqual(streamed, whole)
                self.assertEqual((whole[0]["sheet1"]["A2"], whole[0]["sheet1"]["A451"]),
                                 (first, first))

    def test_a_workbook_streams_the_cells_of_its_whole_import(self):
        # A pivot table's cells, cells with a style alone and typed cells without a value or with
        # an empty one, in the first slice and past it: both roads read them alike, and a cell
        # without a value is blank.
        source = self.folder / "pivoted.xlsx"
        program.judge(sheet_generated_test.WRITE, source, sheet_generated_test.ROOT)
        sheet_generated_test.add_parts(source)
        blanks = ('<c r="P1" s="1"/><c r="Q1" t="s" s="1"/><c r="R1" t="str" s="1"/>'
                  '<c r="S1" t="inlineStr" s="1"/><c r="T1" t="n"/><c r="U1" t="d" s="1"><v/></c>'
                  '<c r="V1" t="b"><v></v></c><c r="W1" t="e" s="1"><v/></c>')
        rewrite_parts(source, lambda name, text: text if name != "xl/worksheets/sheet1.xml" else
                      text.replace("</row>", blanks + "</row>", 1).replace(
                          "</sheetData>", '<row r="300"><c r="A300" s="1"/>'
                          '<c r="B300" t="b" s="1"/><c r="C300"><v>7</v></c>'
                          '<c r="D300" t="d" s="1"><v></v></c><c r="E300" t="b" s="1"><v/></c>'
                          '</row></sheetData>'))

        whole, streamed = both_roads(self.folder, source)
        self.assertNotIsInstance(whole, int, whole)
        self.assertEqual(streamed, whole)
        model, _, _, package = whole
        self.assertEqual(model["Pivot"]["A3"], "Row Labels")
        self.assertEqual(package["Pivot"]["B7"][2], "6")
        blank = [f"{column}1" for column in "PQRSUW"] + ["A300", "B300", "D300", "E300"]
        self.assertEqual([r for r in blank + ["T1", "V1"] if r in model["Data"]], [])
        self.assertEqual({package["Data"][r][0] for r in blank}, {None})
        self.assertNotIn("T1", package["Data"])
        self.assertNotIn("V1", package["Data"])
        self.assertEqual(model["Data"]["C300"], 7)
        # The trip in one job writes them so too.
        trip = self.folder / "trip.xlsx"
        answer = program.respond({"doc_type": SHEET, "cmd_type": W2W, "src_path": source,
                                  "dst_path": trip, "tmp_path": self.folder / "tmp"})
        self.assertEqual(answer["retCode"], 0, answer)
        cells = package_cells(trip)["Data"]
        self.assertEqual([(r, cells[r][0], cells[r][2]) for r in blank],
                         [(r, None, None) for r in blank])

    def test_values_of_white_space_alone_are_blank_cells_that_keep_their_styles(self):
        # A value of nothing but white space, as a file written with its elements indented holds
        # in an empty one, and an empty text of the cell's own: each is a blank cell with its
        # style, in the first slice and past it, on both roads, as LibreOffice reads them; no 0,
        # FALSE, #VALUE! or text of white space. Each case: the type and the value (None for
        # <v/>).
        cases = [(None, " "), ("n", "\n    "), ("b", " "), ("b", "\n\t"), ("e", " "),
                 ("str", " "), ("str", "\r\n"), ("d", " "), ("s", " "), ("str", ""),
                 ("str", None)]
        # A formula's cached result of white space: none for a number, the text for a text.
        formulas = [(None, "1+1", " ", None),
                    ("str", '" "', " ", {"type": "STCellValueType_string", "valueId": " "})]
        columns = [get_column_letter(n) for n in range(1, len(cases) + len(formulas) + 1)]

        def row(r):
            cells = []
            for column, (kind, value) in zip(columns, cases):
                typed = f' t="{kind}"' if kind else ""
                held = "<v/>" if value is None else f"<v>{value}</v>"
                cells.append(f'<c r="{column}{r}"{typed} s="0">{held}</c>')
            for column, (kind, text, value, _) in zip(columns[len(cases):], formulas):
                typed = f' t="{kind}"' if kind else ""
                cells.append(f'<c r="{column}{r}"{typed}><f>{text}</f><v>{value}</v></c>')
            return "".join(cells)

        source = self.folder / "blank.xlsx"
        sheet_round_trip_test.write_package(
            source, '<xf numFmtId="164" fontId="1" fillId="0" borderId="0" xfId="0" '
                    'applyFont="1"/>', row(1))
        rewrite_parts(source, lambda name, text: text if name != "xl/worksheets/sheet1.xml" else
                      text.replace("</sheetData>", f'<row r="300">{row(300)}</row></sheetData>'))
        whole, streamed = both_roads(self.folder, source)
        self.assertNotIsInstance(whole, int, whole)
        self.assertEqual(streamed, whole)
        values, messages, _, package = whole
        blank = [f"{c}{r}" for r in (1, 300) for c in columns[:len(cases)]]
        self.assertEqual([at for at in blank if at in values.get("Data", {})], [])
        styles = [messages["Data"][(r - 1, n)] for r in (1, 300) for n in range(len(cases))]
        self.assertEqual([sorted(cell) for cell in styles], [["xfId"]] * len(blank))
        self.assertEqual(len({json.dumps(cell, sort_keys=True) for cell in styles}), 1)
        self.assertEqual({package["Data"][at][::2] for at in blank}, {(None, None)})
        self.assertEqual({package["Data"][at][1] is not None for at in blank}, {True})
        for r in (1, 300):
            for n, (_, text, _, result) in enumerate(formulas, len(cases)):
                with self.subTest(formula=text, row=r):
                    held = messages["Data"][(r - 1, n)]["valueId"]
                    self.assertEqual(held["formulaCalcData"]["formulaPr"]["characterData"], text)
                    self.assertEqual(held.get("formulaResult"), result)
        if shutil.which("soffice"):
            office = self.folder / "office"
            office.mkdir()
            shutil.copy(source, office / "blank.xlsx")
            read = program.legacy_copy(office / "blank.xlsx", "csv").read_text().splitlines()
            self.assertEqual([read[r - 1].split(",")[:len(cases)] for r in (1, 300)],
                             [[""] * len(cases)] * 2)

    def test_date_cells_of_a_time_alone_read_as_the_time_of_day(self):
        # A date cell may hold an ISO time of day without a date, as openpyxl writes a time with
        # iso_dates: it is that fraction of a day, shown as a time, in the first slice and past it
        # alike; a time that is none stays text, and dates read as before. Each case: the text,
        # the model's value, and the value and format that openpyxl reads of the export (the
        # built-in time format, which openpyxl names h:mm:ss).
        time = datetime.time
        cases = [("12:30:00", 0.5208333333333334, time(12, 30), "h:mm:ss"),
                 ("06:00:00.25", 0.25 + 0.25 / 86400, time(6, 0, 0, 250000), "h:mm:ss"),
                 ("T18:45:30", 0.7815972222222222, time(18, 45, 30), "h:mm:ss"),
                 ("T07:15Z", 0.3020833333333333, time(7, 15), "h:mm:ss"),
                 ("25:00:00", "25:00:00", "25:00:00", "General"),
                 ("12:30:", "12:30:", "12:30:", "General"),
                 ("2024-03-01T12:00:00", 45352.5, datetime.datetime(2024, 3, 1, 12),
                  "yyyy-mm-dd hh:mm:ss"),
                 ("2024-03-01", 45352, datetime.datetime(2024, 3, 1), "yyyy-mm-dd")]
        columns = "ABCDEFGH"
        row = lambda r: f'<row r="{r}">' + "".join(
            f'<c r="{c}{r}" t="d"><v>{case[0]}</v></c>' for c, case in zip(columns, cases)
        ) + "</row>"
        source = sheet_hostile_test.write(self.folder / "times.xlsx", sheet_hostile_test.files_of(
            [sheet_hostile_test.worksheet(row(1) + row(300))]))
        whole, streamed = both_roads(self.folder, source)
        self.assertNotIsInstance(whole, int, whole)
        self.assertEqual(streamed, whole)
        model = whole[0]["S1"]
        for r in (1, 300):
            for c, (text, value, _, _) in zip(columns, cases):
                with self.subTest(cell=f"{c}{r}", text=text):
                    if isinstance(value, str):
                        self.assertEqual(model[f"{c}{r}"], value)
                    else:
                        self.assertAlmostEqual(model[f"{c}{r}"], value, places=12)
        read = ("import openpyxl, sys\nw = openpyxl.load_workbook(sys.argv[1])\n"
                "for r in (1, 300):\n"
                "    print([(repr(c.value), c.number_format) for c in w.active[r]])\n")
        expected = [(repr(shown), pattern) for _, _, shown, pattern in cases]
        for road in ("whole", "streamed"):
            with self.subTest(road=road):
                self.assertEqual(program.judge(read, self.folder / f"{road}.xlsx"),
                                 f"{expected}\n" * 2)

    def test_the_comparison_refuses_a_mutation_it_cannot_fold(self):
        dump = self.folder / "model.txt"
        mutations = [{"type": "Type_insert_sheet", "insertSheet": {"id": "000001", "name": "A"}},
                     {"type": "Type_move_sheet", "moveSheet": {"desIndex": 0}}]
        dump.write_text("wb:" + json.dumps({"commands": [{"mutations": mutations}]}) + "\n")
        with self.assertRaisesRegex(ValueError, "no fold for a mutation of Type_move_sheet"):
            model_messages([dump])

    def test_a_workbook_of_every_feature_openpyxl_writes_streams_its_whole_model(self):
        source = self.folder / "features.xlsx"
        program.judge(WRITE_EVERY_FEATURE, source)
        whole, streamed = both_roads(self.folder, source)
        self.assertNotIsInstance(whole, int, whole)
        self.assertEqual(streamed, whole)
        # The end state that both give holds each feature.
        _, cells, state, _ = whole
        data, other, third = state["sheets"]
        self.assertEqual([(s["name"], s["hidden"]) for s in state["sheets"]],
                         [("Data", False), ("Other", True), ("Third", False)])
        self.assertEqual((data["tabColor"], data["sheetView"]["pane"]["state"],
                          data["sheetView"]["zoomScale"], third["sheetView"]["zoomScale"],
                          data["sheetFormatPr"]["defaultRowHeight"]),
                         ({"rgb": "FF1072BA"}, "STPaneState_frozen", 85, 150, 18))
        self.assertTrue(state["workbook"]["workbookPr"]["date1904"])
        rows = {first: run for first, _, run in state["lines"][("Data", "rows")]}
        self.assertEqual((rows[3]["ht"], rows[219]["ht"], rows[5]["hiddenByUser"],
                          rows[209]["hiddenByUser"], rows[6]["outlineLevel"],
                          rows[205]["outlineLevel"]), (30, 44, True, True, 1, 2))
        cols = [run for _, _, run in state["lines"][("Data", "cols")]]
        self.assertEqual([(c["min"], c.get("hiddenByUser"), c.get("outlineLevel")) for c in cols],
                         [(1, None, None), (3, None, None), (6, True, None), (10, None, 1)])
        self.assertEqual({kind: len(objects) for kind, objects in state["objects"].items()},
                         {"Type_add_workbook_range": 12, "Type_add_comment": 2,
                          "Type_add_drawing": 2, "Type_add_table": 1, "Type_add_table_style": 1,
                          "Type_merge_cells": 2, "Type_add_conditional_formatting": 3,
                          "Type_add_filter": 1})
        self.assertEqual(cells["Data"][(1, 3)]["dataValidationId"]["sqref"], "D2:D300")
        self.assertNotIn("formulaResult", cells["Data"][(258, 2)]["valueId"])
        self.assertEqual(cells["Data"][(239, 0)]["hyperlink"]["location"], "Other!A1")
        # Each frame of a sheet holds a slice of rows of its own; the one that closes the sheet
        # holds the last slice, though its validation reaches past the last row.
        *frames, _ = self.stream(SHEET, source)
        chunks = [json.loads(base64.b64decode(f["chunks"][0])) for f in frames]
        self.assertEqual([(c["startRow"], c["endRow"], c["isLastChunk"]) for c in chunks
                          if c["sheetId"] == chunks[0]["sheetId"]],
                         [(0, 199, False), (200, 258, True)])

    def test_rows_listed_out_of_order_stream_as_the_whole_import(self):
        # A row listed after a greater one, in the first slice and in a later one, and a row
        # listed twice: the rows are read in the order of their numbers, the slices hold rows
        # apart, and every row keeps its properties. The first slice takes rows until it takes
        # one past its 200th. A merge past the last row reaches a slice that holds nothing: the
        # last chunk holds the slice before it and names its rows.
        source = self.folder / "disorder.xlsx"
        sheet_round_trip_test.write_package(
            source, '<xf numFmtId="10" fontId="1" fillId="0" borderId="0" xfId="0"/>'
                    '<xf numFmtId="14" fontId="0" fillId="0" borderId="0" xfId="0"/>', "")
        rows = [(5, 'ht="20" customHeight="1"'), (3, ""), (3, 'hidden="1"'), (400, 'ht="30" '
                'customHeight="1"'), (201, 'ht="40" customHeight="1"'), (450, ""), (2, "")]
        data = "".join(f'<row r="{r}" {attributes}><c r="{"ABCDEFG"[n]}{r}"><v>{n}</v></c></row>'
                       for n, (r, attributes) in enumerate(rows))
        rewrite_parts(source, lambda name, text: text if name != "xl/worksheets/sheet1.xml" else
                      re.sub("<sheetData>.*</sheetData>", f"<sheetData>{data}</sheetData>"
                             '<mergeCells count="1"><mergeCell ref="H600:I610"/></mergeCells>',
                             text))
        chunks = [json.loads(base64.b64decode(frame["chunks"][0]))
                  for frame in self.stream(SHEET, source)[:-1]]
        self.assertEqual([(c["startRow"], c["endRow"], c["isLastChunk"]) for c in chunks],
                         [(0, 200, False), (201, 449, True)])
        whole, streamed = both_roads(self.folder, source)
        self.assertNotIsInstance(whole, int, whole)
        self.assertEqual(streamed, whole)
        values, _, state, _ = whole
        self.assertEqual(values["Data"], {"A5": 0, "B3": 1, "C3": 2, "D400": 3, "E201": 4,
                                          "F450": 5, "G2": 6})
        rows = {first: {k: v for k, v in run.items() if k in ("ht", "hiddenByUser")}
                for first, _, run in state["lines"][("Data", "rows")]}
        self.assertEqual(rows, {1: {}, 2: {"hiddenByUser": True}, 4: {"ht": 20}, 200: {"ht": 40},
                                399: {"ht": 30}, 449: {}})
        # Rows out of order within one slice, a shared formula's master after one of its cells:
        # both roads read them in the order of their numbers, so that the cell has its formula and
        # the styles come in one order, and both models export one package.
        data = ('<row r="5"><c r="A5" s="0"><v>1</v></c><c r="B5"><f t="shared" si="0"/><v>2</v>'
                '</c></row><row r="3"><c r="A3" s="1"><v>2</v></c><c r="B3"><f t="shared" '
                'ref="B3:B5" si="0">A3*2</f><v>4</v></c></row><row r="4"><c r="A4" s="0"><v>3</v>'
                '</c><c r="B4"><f t="shared" si="0"/><v>6</v></c></row>')
        rewrite_parts(source, lambda name, text: text if name != "xl/worksheets/sheet1.xml" else
                      re.sub("<sheetData>.*</sheetData>", f"<sheetData>{data}</sheetData>", text))
        whole, streamed = both_roads(self.folder, source)
        self.assertNotIsInstance(whole, int, whole)
        self.assertEqual(streamed, whole)
        self.assertEqual({r: whole[0]["Data"][r] for r in ("B3", "B4", "B5")},
                         {"B3": "=A3*2", "B4": "=A4*2", "B5": "=A5*2"})
        self.assertEqual(parts(self.folder / "streamed.xlsx"), parts(self.folder / "whole.xlsx"))

    def test_rows_and_cells_in_any_order_keep_every_cell_on_both_roads(self):
        # Rows listed from the last, or with a later slice's row first, and cells of a row listed
        # from the farthest: every cell stays, and no two slices share a row.
        # The cells of a row are read in the order of their columns on both roads, so that the
        # styles that they use first come in one order (C3's, A3's, A4's).
        source = self.folder / "orders.xlsx"
        sheet_round_trip_test.write_package(
            source, '<xf numFmtId="10" fontId="1" fillId="0" borderId="0" xfId="0"/>'
                    '<xf numFmtId="14" fontId="0" fillId="0" borderId="0" xfId="0"/>', "")
        cases = {"450, 3, 201, 1": [(450, "AB"), (3, "B"), (201, "A"), (1, "C")],
                 "300, 100, 500": [(300, "A"), (100, "A"), (500, "B")],
                 "cells AD3, B3, A3": [(3, "AD"), (3, "B"), (3, "A"), (1, "A")],
                 "cells C3, A3": [(3, "C"), (3, "A"), (4, "A")]}
        for name, cells in cases.items():
            with self.subTest(name):
                rows = {}
                for n, (row, column) in enumerate(cells):
                    rows.setdefault(row, []).append(f'<c r="{column}{row}" s="{(n + 1) % 3}">'
                                                    f"<v>{n}</v></c>")
                data = "".join(f'<row r="{row}">{"".join(c)}</row>' for row, c in rows.items())
                rewrite_parts(source, lambda part, text: text if part != "xl/worksheets/sheet1.xml"
                              else re.sub("<sheetData>.*</sheetData>",
                                          f"<sheetData>{data}</sheetData>", text))
                whole, streamed = both_roads(self.folder, source)
                self.assertNotIsInstance(whole, int, whole)
                self.assertEqual(streamed, whole)
                self.assertEqual(whole[0]["Data"], {f"{column}{row}": n
                                                    for n, (row, column) in enumerate(cells)})
                chunks = [json.loads(base64.b64decode(frame["chunks"][0]))
                          for frame in self.stream(SHEET, source)[:-1]]
                spans = [(c["startRow"], c["endRow"]) for c in chunks]
                self.assertEqual(spans, sorted(spans))
                self.assertTrue(all(a[1] < b[0] for a, b in zip(spans, spans[1:])), spans)

    def test_panes_of_every_spelling_import_alike_on_both_roads(self):
        # A split of 0 is no split, as the legacy converter writes one for a pane that freezes
        # rows or columns alone: the model holds none, and the pane keeps its other split.
        source = self.folder / "panes.xlsx"
        sheet_round_trip_test.write_package(source, "", '<c r="A1"><v>1</v></c>')
        panes = {'<pane xSplit="0" ySplit="2" topLeftCell="A3" activePane="bottomLeft" '
                 'state="frozen"/>': ("frozen", 0, 2, "A3"),
                 '<pane xSplit="2" ySplit="0" topLeftCell="C1" activePane="topRight" '
                 'state="frozen"/>': ("frozen", 2, 0, "C1"),
                 '<pane xSplit="0" ySplit="0" state="frozen"/>': ("frozen", 0, 0, "A1"),
                 '<pane xSplit="0" ySplit="1200" topLeftCell="A5" activePane="bottomLeft"/>':
                     ("split", 0, 1200, "A5"),
                 '<pane xSplit="-3" ySplit="1" topLeftCell="A2" state="frozenSplit"/>':
                     ("frozenSplit", 0, 1, "A2"),
                 # An infinite split is no split, however it is spelt; a frozen split freezes
                 # whole columns and rows.
                 '<pane xSplit="INF" ySplit="2" topLeftCell="A3" activePane="bottomLeft" '
                 'state="frozen"/>': ("frozen", 0, 2, "A3"),
                 '<pane xSplit="1e400" ySplit="2" topLeftCell="A3" activePane="bottomLeft" '
                 'state="frozen"/>': ("frozen", 0, 2, "A3"),
                 '<pane xSplit="1.5" ySplit="2.75" topLeftCell="B3" activePane="bottomRight" '
                 'state="frozen"/>': ("frozen", 1, 2, "B3")}
        for pane, (state, columns, rows, top_left) in panes.items():
            with self.subTest(pane):
                rewrite_parts(source, lambda part, text: text if part != "xl/worksheets/sheet1.xml"
                              else re.sub("(<sheetViews>.*</sheetViews>)?<sheetData>",
                                          f'<sheetViews><sheetView workbookViewId="0">{pane}'
                                          "</sheetView></sheetViews><sheetData>", text))
                whole, streamed = both_roads(self.folder, source)
                self.assertNotIsInstance(whole, int, whole)
                self.assertEqual(streamed, whole)
                trip = self.folder / "trip.xlsx"
                answer = program.respond({"doc_type": SHEET, "cmd_type": W2W, "src_path": source,
                                          "dst_path": trip, "tmp_path": self.folder / "tmp"})
                self.assertEqual(answer["retCode"], 0, answer)
                for package in (self.folder / "whole.xlsx", trip):
                    with zipfile.ZipFile(package) as archive:
                        view = ElementTree.fromstring(archive.read("xl/worksheets/sheet1.xml"))
                    [written] = view.iter(f"{{{sheet_round_trip_test.MAIN}}}pane")
                    self.assertEqual((written.get("state", "split"),
                                      float(written.get("xSplit", 0)),
                                      float(written.get("ySplit", 0)),
                                      written.get("topLeftCell")),
                                     (state, columns, rows, top_left))

    def test_a_link_keeps_the_blocks_of_its_ref_that_name_cells(self):
        # A block that names no cell costs the link that block alone, with a warning; a reversed
        # block of whole columns goes back turned round and whole.
        source = self.folder / "links.xlsx"
        sheet_round_trip_test.write_package(source, "", '<c r="A1"><v>1</v></c>')
        links = {"ZZZZ1 B2": ["B2"], "A1 ZZZZ1": ["A1"], "D:C": ["C:D"], "C:D": ["C:D"]}
        for ref, written in links.items():
            with self.subTest(ref):
                rewrite_parts(source, lambda part, text: text if part != "xl/worksheets/sheet1.xml"
                              else re.sub("(<hyperlinks>.*</hyperlinks>)?</worksheet>",
                                          f'<hyperlinks><hyperlink ref="{ref}" location="A7"/>'
                                          "</hyperlinks></worksheet>", text))
                frames = []
                whole, streamed = both_roads(self.folder, source, frames)
                self.assertNotIsInstance(whole, int, whole)
                self.assertEqual(streamed, whole)
                with zipfile.ZipFile(self.folder / "whole.xlsx") as archive:
                    part = ElementTree.fromstring(archive.read("xl/worksheets/sheet1.xml"))
                self.assertEqual([link.get("ref") for link in part.iter(
                    f"{{{sheet_round_trip_test.MAIN}}}hyperlink")], written)
                self.assertEqual('left out as they name no cells, the first "ZZZZ1"' in
                                 frames[-1]["retMsg"], "ZZZZ1" in ref, frames[-1]["retMsg"])

    def test_formats_validations_merges_and_filters_keep_the_blocks_that_name_cells(self):
        # A block that names no cell costs its list that block alone; a reversed block is turned
        # round rather than losing the rule, the merge or the filter.
        source = self.folder / "lists.xlsx"
        cells = "".join(f'<c r="{column}{row}"><v>{row}</v></c>' for row in (1, 2, 3)
                        for column in "ABCD")
        sheet_round_trip_test.write_package(source, "", cells)
        # Each kind's element, the attribute that holds its blocks, and the element for a list.
        kinds = {
            "conditionalFormatting": ("sqref", lambda sqref: (
                f'<conditionalFormatting sqref="{sqref}"><cfRule type="cellIs" dxfId="0" '
                'priority="1" operator="greaterThan"><formula>1</formula></cfRule>'
                "</conditionalFormatting>")),
            "dataValidation": ("sqref", lambda sqref: (
                f'<dataValidations count="1"><dataValidation type="whole" sqref="{sqref}">'
                "<formula1>1</formula1><formula2>9</formula2></dataValidation>"
                "</dataValidations>")),
            "mergeCell": ("ref", lambda ref: (
                f'<mergeCells count="1"><mergeCell ref="{ref}"/></mergeCells>')),
            "autoFilter": ("ref", lambda ref: f'<autoFilter ref="{ref}"/>'),
        }
        lone = {"mergeCell", "autoFilter"}  # Of one block.
        lists = {"ZZZZ1 B2": {"B2"}, "C3:B2": {"B2:C3"}, "D:C": {"C:D"}}
        cases = [(kind, given, written) for kind in kinds for given, written in lists.items()
                 if kind not in lone or given == "C3:B2"]
        for kind, given, written in cases:
            attribute, element = kinds[kind]
            with self.subTest(kind=kind, given=given):
                rewrite_parts(source, lambda part, text: text if part != "xl/worksheets/sheet1.xml"
                              else re.sub("</sheetData>(<autoFilter [^>]*/>|<(conditionalFormatting|"
                                          r"dataValidations|mergeCells).*</\2>)?",
                                          "</sheetData>" + element(given), text))
                frames = []
                whole, streamed = both_roads(self.folder, source, frames)
                self.assertNotIsInstance(whole, int, whole)
                self.assertEqual(streamed, whole)
                with zipfile.ZipFile(self.folder / "whole.xlsx") as archive:
                    part = ElementTree.fromstring(archive.read("xl/worksheets/sheet1.xml"))
                self.assertEqual([set(found.get(attribute).split()) for found in part.iter(
                    f"{{{sheet_round_trip_test.MAIN}}}{kind}")], [written])
                # One warning a sheet tells what was left out, and no other.
                told = frames[-1]["retMsg"]
                what = {"conditionalFormatting": "conditional formats",
                        "dataValidation": "data validations"}.get(kind)
                self.assertEqual(told.count("left out as they name no cells"),
                                 int("ZZZZ1" in given), told)
                if "ZZZZ1" in given:
                    self.assertIn(f'worksheet(Data) 1 blocks of {what} are left out as they '
                                  'name no cells, the first "ZZZZ1"', told)
                self.assertNotIn("Parse ref", told)

    def test_formulas_of_other_sheets_and_conditional_formats_stream_as_the_whole_import(self):
        # A formula's cached result, where the formula reads a later sheet, an earlier one or a run
        # of sheets: a whole model also tells each sheet read of the formula, which writes no cell.
        # The ranges of a conditional format in an order of the file's: both models keep them in
        # the sheet's order, and the rule its sqref. A format that reads another sheet: a whole
        # model tells that sheet of it too, which adds no format.
        formulas = {"First": '<c r="A1"><f>Second!A1*2</f><v>10</v></c>'
                             '<c r="B1"><f ca="1">SUM(Second:Third!A1)</f><v>12</v></c>',
                    "Third": '<c r="A1" t="n"><v>3</v></c>'
                             '<c r="B1"><f>First!A1+1</f><v>11</v></c>'}
        formats = ('<conditionalFormatting sqref="C5 A1:A2 B3"><cfRule type="cellIs" dxfId="0" '
                   'priority="1" operator="greaterThan"><formula>0</formula></cfRule>'
                   '</conditionalFormatting><conditionalFormatting sqref="D1:D3"><cfRule '
                   'type="expression" dxfId="0" priority="2"><formula>Second!$A$1&gt;0</formula>'
                   '</cfRule></conditionalFormatting>')
        # A rule's and a validation's texts that quote a later sheet's name where it need not be:
        # the whole model keeps them as the file wrote them, as the stream does.
        quoted = ('<conditionalFormatting sqref="E1:E3"><cfRule type="colorScale" priority="3">'
                  '<colorScale><cfvo type="min"/><cfvo type="formula" val="\'Third\'!$A$1"/>'
                  '<color rgb="FFFF0000"/><color rgb="FF00FF00"/></colorScale></cfRule>'
                  '</conditionalFormatting><dataValidations count="1"><dataValidation '
                  'type="decimal" operator="between" sqref="F1:F3"><formula1>0.5</formula1>'
                  "<formula2>'Third'!$A$1</formula2></dataValidation></dataValidations>")
        cases = [("formulas", formulas, ""), ("formats", {}, formats), ("quoted", {}, quoted)]
        for name, cells, formatting in cases:
            with self.subTest(name):
                source = self.folder / f"{name}.xlsx"
                program.judge(WRITE_SHEETS, source)
                parts = {f"xl/worksheets/sheet{index}.xml": sheet
                         for index, sheet in enumerate(("First", "Second", "Third"), 1)}

                def change(part, text):
                    sheet = parts.get(part)
                    if sheet in cells:
                        text = re.sub(r'<c r="A1" t="n"><v>\d+</v></c>', cells[sheet], text)
                    if formatting and sheet == "First":
                        text = text.replace("</sheetData>", "</sheetData>" + formatting)
                    return text

                rewrite_parts(source, change)
                whole, streamed = both_roads(self.folder, source)
                self.assertNotIsInstance(whole, int, whole)
                self.assertEqual(streamed, whole)
                _, messages, state, package = whole
                if cells:
                    results = {at: messages["First"][at]["valueId"].get("formulaResult")
                               for at in ((0, 0), (0, 1))}
                    self.assertEqual(results, {(0, 0): {"type": "STCellValueType_number",
                                                        "valueId": 10},
                                               (0, 1): {"type": "STCellValueType_number",
                                                        "valueId": 12}})
                    self.assertEqual(package["First"]["A1"][2:], ("10", "Second!A1*2"))
                elif name == "quoted":
                    (rule,) = state["objects"]["Type_add_conditional_formatting"]
                    self.assertIn("'Third'!$A$1", rule)
                    self.assertEqual(messages["First"][(0, 5)]["dataValidationId"]["formula2"],
                                     "'Third'!$A$1")
                else:
                    rules = {json.loads(text)["addConditionalFormatting"]["cf"]["rule"]["sqref"]:
                             json.loads(text)["addConditionalFormatting"]["cf"]
                             for text in state["objects"]["Type_add_conditional_formatting"]}
                    self.assertEqual(sorted(rules), ["C5 A1:A2 B3", "D1:D3"])
                    self.assertEqual([(r.get("startRowIndex", 0), r.get("startColIndex", 0))
                                      for r in rules["C5 A1:A2 B3"]["ranges"]],
                                     [(0, 0), (2, 1), (4, 2)])
                    self.assertNotIn("records unlike their formats", state)

    def test_a_conditional_format_calculates_the_formulas_that_its_file_gives_on_both_roads(self):
        # References of this sheet and of others, a sheet name in quotes, a quoted text: a rule
        # compares with what they name, as the 2006 form and the 2010 extension give it, and as
        # LibreOffice writes it (an empty text on every rule). The package has each formula back.
        source = self.folder / "plain.xlsx"
        program.judge(WRITE_OPERAND_RULES, source, json.dumps(OPERAND_RULES))
        forms = {"plain": source}
        forms["extension"] = self.folder / "extension.xlsx"
        shutil.copy(source, forms["extension"])
        rules_in_extension(forms["extension"])
        if shutil.which("soffice"):
            office = self.folder / "office"
            office.mkdir()
            shutil.copy(source, office / "rules.xlsx")
            written = program.legacy_copy(program.legacy_copy(office / "rules.xlsx", "ods"),
                                          "xlsx")
            self.assertIn(' text=""', zipfile.ZipFile(written).read(
                "xl/worksheets/sheet1.xml").decode())
            forms["LibreOffice"] = written
        expected = sorted(f"Data {column}1:{column}10 {kind} {operator} {formulas}"
                          for column, kind, operator, formulas, _ in OPERAND_RULES)
        for form, package in forms.items():
            with self.subTest(form):
                folder = self.folder / form
                folder.mkdir()
                whole, streamed = both_roads(folder, package)
                self.assertNotIsInstance(whole, int, whole)
                self.assertEqual(streamed, whole)
                _, _, state, _ = whole
                self.assertNotIn("records unlike their formats", state)
                names = {sheet["id"]: sheet["name"] for sheet in state["sheets"]}
                names[next(i for i, name in names.items() if name == "Data")] = ""
                found = {}
                for text in state["objects"]["Type_add_conditional_formatting"]:
                    data = json.loads(text)["addConditionalFormatting"]
                    ranges = data["cf"]["ranges"]
                    anchor = (min(r.get("startRowIndex", 0) for r in ranges),
                              min(r.get("startColIndex", 0) for r in ranges))
                    rule = data["cf"]["rule"]
                    found[get_column_letter(anchor[1] + 1)] = (
                        rule.get("f"), [model_formula(m, anchor, names)
                                        for m in rule.get("formulaModel", [])])
                self.assertEqual(found, {column: (formulas, [model])
                                         for column, _, _, formulas, model in OPERAND_RULES})
                for road in ("whole", "streamed"):
                    self.assertEqual(sorted(program.judge(READ_RULES, folder / f"{road}.xlsx")
                                            .splitlines()), expected, road)

    def test_a_workbook_streams_its_charts_and_numbers_its_objects_as_the_whole_import(self):
        # Charts beside a picture, past the first slice and on two sheets, with conditional
        # formats, tables and other drawings: the stream keeps each chart, copies only the
        # pictures, and gives every object the id that the whole import gives it. Each case: the
        # workbook's writer, and the charts and copies that both roads keep.
        two_sheets = WRITE_EVERY_FEATURE.replace(
            'third["A1"] = "visible"', 'third["A1"] = "visible"\n'
            "third.add_chart(LineChart(), 'C5')\n"
            'third.conditional_formatting.add("A1:A9", CellIsRule(operator="lessThan", '
            'formula=["0"], font=Font(italic=True)))\n'
            'third.add_table(Table(displayName="Late", ref="A1:A2"))\n'
            'third["A2"] = 2')
        cases = [("a picture and a chart", sheet_drawings_test.write_workbook, 1, 1),
                 ("charts in the first slice and past it", WRITE_EVERY_FEATURE, 2, 0),
                 ("charts of two sheets", two_sheets, 3, 0)]
        for name, writer, charts, copies in cases:
            with self.subTest(name):
                folder = self.folder / name
                folder.mkdir()
                source = folder / "charted.xlsx"
                if callable(writer):
                    writer(source)
                else:
                    program.judge(writer, source)
                whole, streamed = both_roads(folder, source)
                self.assertNotIsInstance(whole, int, whole)
                self.assertNotIsInstance(streamed, int, streamed)
                self.assertEqual(streamed[2]["copies"], whole[2]["copies"])
                self.assertEqual(streamed[2]["objects"], whole[2]["objects"])
                self.assertEqual(streamed, whole)
                drawings = [json.loads(text)["addDrawing"]
                            for text in whole[2]["objects"]["Type_add_drawing"]]
                self.assertEqual(sum(d.get("drawingType") == "STDrawingType_chart"
                                     for d in drawings), charts)
                self.assertEqual(len(whole[2]["copies"]), copies)

    def test_a_workbook_streams_its_pictures_with_the_urls_of_the_whole_import(self):
        source = self.folder / "pictured.xlsx"
        sheet_drawings_test.write_workbook(source)
        streamed = b""
        for frame in self.stream(SHEET, source):
            for chunk in frame["chunks"]:
                parts = json.loads(base64.b64decode(chunk))
                for key in ("workbook", "relatedSheet"):
                    if key in parts:
                        streamed += zlib.decompress(base64.b64decode(parts[key]))
        whole = self.folder / "whole.pb"
        self.whole(SHEET, source, whole, img_uri_pattern="https://store/img",
                   att_uri_pattern="https://store/att")
        url = rb"https://store/img/[0-9A-F]+\.png"
        self.assertEqual(re.findall(url, streamed), re.findall(url, whole.read_bytes()))
        self.assertEqual(len(re.findall(url, streamed)), 1)

    def test_a_workbook_streams_its_comments_to_the_comment_file_as_the_whole_import(self):
        source = self.folder / "noted.xlsx"
        program.judge(WRITE_NOTED, source)
        streamed, whole = self.folder / "streamed.comments", self.folder / "whole.comments"
        *_, last = self.stream(SHEET, source, comment_path=streamed)
        self.assertEqual(last["retCode"], 0, last)
        self.whole(SHEET, source, self.folder / "whole.pb", comment_path=whole)
        texts = [v for _, comment in program.protobuf_fields(streamed.read_bytes())
                 for n, v in program.protobuf_fields(comment) if n == 3]
        self.assertEqual(texts, [b"first", b"second"])
        # The groups' ids are the whole import's too.
        self.assertEqual(streamed.read_bytes(), whole.read_bytes())

    def test_a_comment_file_that_cannot_be_used_is_refused_before_the_first_frame(self):
        source = self.folder / "noted.xlsx"
        program.judge(WRITE_NOTED, source)
        earlier = self.folder / "earlier.comments"
        self.whole(SHEET, source, self.folder / "whole.pb", comment_path=earlier)
        unused = self.folder / "unused"
        cases = [
            (earlier, 1001, f"{earlier} cannot be used: it is not JSON (the comments that an "
                            "earlier import wrote are not read back)"),
            (self.folder / "missing" / "c", 1008,
             f"{self.folder / 'missing' / 'c'} cannot be written: No such file or directory"),
            (unused, 1008, f"{unused} cannot be written: it is the dst_path {unused}; "
                           "comment_path must name another file"),
        ]
        for comment_path, code, text in cases:
            with self.subTest(comment_path=comment_path.name):
                before = earlier.read_bytes()
                # The failure frame alone: no slice before it says that the workbook is whole.
                (frame,) = self.stream(SHEET, source, comment_path=comment_path)
                self.assertEqual((frame["retCode"], frame["chunkIndex"]), (code, 0), frame)
                self.assertTrue(frame["retMsg"].startswith(text), frame["retMsg"])
                self.assertEqual(earlier.read_bytes(), before)
                self.assertFalse(unused.exists())

    def test_the_last_frame_carries_the_warnings_of_the_job(self):
        noted = self.folder / "noted.xlsx"
        program.judge(WRITE_NOTED, noted)
        maps = self.folder / "maps.json"
        maps.write_text('{"commentMaps": {"000001A1": 42}}')
        csv = self.folder / "open.csv"
        csv.write_text('a,b\n1,"never closed\n2,3\n')
        errors = self.folder / "errors.xlsx"
        sheet_round_trip_test.write_package(
            errors, '<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>',
            '<c r="A1" t="e"><v>#CALC!</v></c>')
        # A deck whose package relates a custom XML part, which the import leaves out.
        plain = pptx.write(self.folder / "plain.pptx", [[pptx.text_box([["kept"]])]] * 2,
                           parts=[("customXml/item1.xml", b"<root/>", "application/xml")])
        deck = self.folder / "deck.pptx"
        with zipfile.ZipFile(plain) as original, zipfile.ZipFile(deck, "w") as out:
            for name in original.namelist():
                data = original.read(name)
                if name == "_rels/.rels":
                    data = data.replace(b"</Relationships>", pptx.relationship(
                        "rIdX1", "customXml", "customXml/item1.xml").encode() + b"</Relationships>")
                out.writestr(name, data)
        cases = [(SHEET, noted, {"comment_path": maps}, "the comment groups keep their ids"),
                 (SHEET, csv, {}, "the quote that opens a field on line 2 is never closed"),
                 (SHEET, errors, {}, "are read as #ERROR! and written back as #VALUE!, the first "
                                     "at A1"),
                 (SLIDE, deck, {}, "custom XML part /customXml/item1.xml is left out")]
        for doc_type, source, flags, warning in cases:
            with self.subTest(source=source.name):
                *before, last = self.stream(doc_type, source, **flags)
                self.assertEqual(last["retCode"], 0, last)
                if doc_type == SHEET:
                    self.assertEqual(json.loads(last["info"]), {"isEnd": True})
                # The warnings come once the job is done, in the last frame alone.
                self.assertIn(warning, last["retMsg"])
                # The log line of the timing ends the log.
                self.assertRegex(last["retMsg"], r" W/:@TimePointBegin\d+\|\d+@TimePointEnd\n$")
                self.assertEqual([frame["retMsg"] for frame in before], [""] * len(before))

    def test_a_presentation_streams_by_chunks_of_slides(self):
        slides = [[pptx.text_box([[f"slide {n}"]])] for n in range(7)]
        source = pptx.write(self.folder / "in.pptx", slides)
        whole = self.folder / "whole.pb"
        self.whole(SLIDE, source, whole, img_uri_pattern="https://store/img",
                   att_uri_pattern="https://store/att")
        self.export(SLIDE, whole, self.folder / "whole.pptx")
        expected = parts(self.folder / "whole.pptx")
        # Chunk 0 is slide 0 with the masters; then chunks of the chunk size, the last cut short.
        # A chunk holds one slide at least.
        one_by_one = [0, 1, 2, 3, 4, 5, 6]
        for size, indexes in ((1, one_by_one), (3, [0, 1, 4]), (4, [0, 1, 5]), (7, [0, 1]),
                              (0, one_by_one), (-1, one_by_one)):
            with self.subTest(chunk_size=size):
                frames = self.stream(SLIDE, source, chunk_size=size)
                self.assertEqual([f["chunkIndex"] for f in frames], indexes)
                self.assertTrue(all(f["retCode"] == 0 and f["chunkTotal"] == 7 for f in frames))
                counts = [len(f["chunks"]) for f in frames]
                self.assertEqual(counts, [1] + [b - a for a, b in zip(indexes[1:], indexes[2:] + [7])])
                revisions = []
                for frame in frames:
                    for chunk in frame["chunks"]:
                        model = dict(message_fields(base64.b64decode(chunk)))[1]
                        revisions += [v for n, v in message_fields(model) if n == 1]
                streamed = self.folder / f"streamed {size}.pb"
                streamed.write_bytes(field(1, revisions[0]) +
                                     b"".join(field(3, r) for r in revisions[1:]))
                package = self.folder / f"streamed {size}.pptx"
                self.export(SLIDE, streamed, package)
                self.assertEqual(parts(package), expected)

    def test_each_resource_goes_out_once_with_the_first_chunk_that_uses_it(self):
        png = base64.b64decode("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9"
                               "QDwADhgGAWjR9awAAAABJRU5ErkJggg==")
        slides = [[], [], [pptx.picture("rIdM1")], [], [], [pptx.picture("rIdM1")]]
        source = pptx.write(self.folder / "in.pptx", slides, media=[("p.png", png)])
        frames = self.stream(SLIDE, source, chunk_size=1)
        self.assertEqual([f["chunkIndex"] for f in frames], list(range(6)))
        carrying = [f["chunkIndex"] for f in frames
                    for chunk in f["chunks"] if b"https://store/img/" in base64.b64decode(chunk)]
        # Slide 2 names the picture first; slide 5 uses it again without carrying it.
        self.assertEqual(carrying, [2])
        # The master, its layout and slide 0 all use one picture: chunk 0 carries it once.
        source = pptx.write(self.folder / "shared.pptx", [[pptx.picture("rIdM1")], []],
                            media=[("p.png", png)], master=[pptx.picture("rIdM1", 4)],
                            layout=[pptx.picture("rIdM1", 5)])
        first = self.stream(SLIDE, source, chunk_size=1)[0]
        (chunk,) = first["chunks"]
        self.assertEqual(base64.b64decode(chunk).count(b"https://store/img/"), 1)

    def test_a_presentation_without_slides_goes_out_whole_at_the_end(self):
        source = pptx.write(self.folder / "in.pptx", [])
        (frame,) = self.stream(SLIDE, source, out_type=BYTES)
        fields = message_fields(frame)
        numbers = [number for number, _ in fields]
        # Code 0 and chunk 0 of 0, in wrappers holding their default; one chunk, the whole model.
        self.assertEqual(numbers, [1, 2, 4, 5, 6])
        self.assertEqual([value for number, value in fields if number in (1, 4, 5)], [b""] * 3)
        message = dict(message_fields(dict(fields)[2]))[1]
        self.assertRegex(message, rb" W/:@TimePointBegin\d+\|\d+@TimePointEnd\n$")
        model = dict(message_fields(dict(fields)[6]))[1]
        self.assertIn(1, [number for number, _ in message_fields(model)])

    def test_a_presentation_without_slides_keeps_the_copies_that_its_end_frame_names(self):
        # The whole deck is built once the import has ended, and its copies with it: they are the
        # job's as a stream's other copies are, in place when the end frame arrives and after it.
        png = base64.b64decode("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9"
                               "QDwADhgGAWjR9awAAAABJRU5ErkJggg==")
        media = [("p.png", png), ("q.png", png + b"q")]
        cases = {
            "a picture of the master": ({"master": [pptx.picture("rIdM1", 4)]}, JSON, "tmp"),
            "pictures of the master and the layout, as bytes": (
                {"master": [pptx.picture("rIdM1", 4)], "layout": [pptx.picture("rIdM2", 5)]},
                BYTES, "tmp"),
            "a picture of the layout, in folders that the job makes": (
                {"layout": [pptx.picture("rIdM2", 5)]}, JSON, "made/on/the/way"),
        }
        for name, (shapes, out_type, tmp) in cases.items():
            with self.subTest(name):
                source = pptx.write(self.folder / "in.pptx", [], media=media, **shapes)
                copies = self.folder / tmp
                (frame,) = self.stream(SLIDE, source, out_type=out_type, tmp_path=copies)
                if out_type == JSON:
                    self.assertEqual((frame["retCode"], frame["chunkTotal"]), (0, 0), frame)
                    frame = b"".join(base64.b64decode(chunk) for chunk in frame["chunks"])
                named = set(re.findall(rb"https://store/img/([0-9A-F]{40}\.png)", frame))
                self.assertEqual(len(named), len(shapes), frame)
                self.assertEqual(sorted(p.name for p in copies.iterdir()),
                                 sorted(n.decode() for n in named))
                self.assertLessEqual({(copies / n.decode()).read_bytes() for n in named},
                                     {data for _, data in media})
                shutil.rmtree(self.folder / tmp.split("/")[0])

    def test_options_a_stream_cannot_run_without(self):
        source = pptx.write(self.folder / "in.pptx", [[]])
        cases = [
            ({"img_uri_pattern": ""}, 1080, "img_uri_pattern empty"),
            ({"att_uri_pattern": ""}, 1080, "att_uri_pattern empty"),
        ]
        for doc_type in (SHEET, SLIDE):
            for flags, code, text in cases:
                with self.subTest(doc_type=doc_type, **flags):
                    (frame,) = self.stream(doc_type, source, **flags)
                    self.assertEqual((frame["retCode"], frame["chunkIndex"]), (code, 0))
                    self.assertTrue(frame["retMsg"].startswith(text), frame["retMsg"])

    def test_a_stream_needs_no_out_type_and_writes_json_frames_unless_it_is_two(self):
        # A streamed import writes no model file: its frames are JSON for any out_type but 2.
        sources = {SHEET: self.folder / "in.xlsx",
                   SLIDE: pptx.write(self.folder / "in.pptx", [[pptx.text_box([["one"]])]])}
        program.judge(WRITE_NOTED, sources[SHEET])
        for (doc_type, source), out_type in itertools.product(sources.items(), (None, 0, 3, 7)):
            with self.subTest(doc_type=doc_type, out_type=out_type):
                flags = {} if out_type is None else {"out_type": out_type}
                process = program.run({
                    "doc_type": doc_type, "cmd_type": IMPORT, "async_switch": 1,
                    "src_path": source, "dst_path": self.folder / "unused",
                    "tmp_path": self.folder / "tmp", "img_uri_pattern": "https://store/img",
                    "att_uri_pattern": "https://store/att", **flags})
                frames = [program.answer(body) for body in program.frames(process.stdout)[0]]
                self.assertTrue(frames)
                self.assertEqual([f["retCode"] for f in frames], [0] * len(frames))

    def test_a_stream_whose_copies_cannot_be_written_fails_naming_the_folder(self):
        # Not even the super-user writes a file there.
        unwritable = "/proc/self"
        for kind in KINDS[1:]:
            with self.subTest(kind=kind.extension):
                source = kind.write(self.folder / f"pictured.{kind.extension}")
                last = self.stream(kind.doc_type, source, tmp_path=unwritable)[-1]
                self.assertEqual((last["retCode"], last["chunkIndex"]), (1070, 0), last)
                self.assertTrue(last["retMsg"].startswith(f"the folder {unwritable} cannot be "
                                                         "written: "), last["retMsg"])
                self.assertIn("tmp_path chooses that folder", last["retMsg"])

    def test_a_stream_that_cannot_read_its_source_names_it(self):
        archive = self.folder / "archive.zip"
        with zipfile.ZipFile(archive, "w") as written:
            written.writestr("readme.txt", "nothing of an office document")
        pipe = self.folder / "pipe.xlsx"
        os.mkfifo(pipe)
        cases = [(archive, 14003, f"not an office file: {archive} cannot be imported: it is a "
                                  "ZIP file that leads to no office document"),
                 (pipe, 1075, f"{pipe} cannot be read: it is a pipe; src_path must name a file")]
        for (source, code, text), doc_type in itertools.product(cases, (SHEET, SLIDE)):
            with self.subTest(source=source.name, doc_type=doc_type):
                extension = ".xlsx" if doc_type == SHEET else ".pptx"
                named = source if source == pipe else source.with_suffix(extension)
                if named != source:
                    shutil.copy(source, named)
                    text = text.replace(str(source), str(named))
                # The failure frame alone: no last slice before it says that the workbook is whole.
                (frame,) = self.stream(doc_type, named)
                self.assertEqual((frame["retCode"], frame["chunkIndex"]), (code, 0), frame)
                self.assertTrue(frame["retMsg"].startswith(text), frame["retMsg"])


if __name__ == "__main__":
    unittest.main()
