"""Seeded random workbooks, each imported whole and streamed, judged by the end state that a client
holds of each model and by what openpyxl reads of their exports.

openpyxl writes most of a workbook; what it cannot write (shared and rich strings, shared and array
formulas, cached results, typed cells with empty values, dates in the ISO form, rows and cells out
of order, panes in every spelling that writers use, built-in number formats named by their number
alone, conditional formats in the 2010 extension alone) is written into its package afterwards. Each
seed draws the sheets, their sizes about the slices of 200 rows that a stream sends (long ones
sparse), and what lies in them, with rows listed twice about the slices' edges and cells listed
under other rows than their own at times. RANDOM_WORKBOOK_SEEDS=N runs N seeds more,
from RANDOM_WORKBOOK_FIRST_SEED on.
"""

import base64
import datetime
import difflib
import json
import os
import pathlib
import random
import re
import shutil
import tempfile
import unittest
import warnings
import zipfile

import openpyxl
from openpyxl.comments import Comment
from openpyxl.formatting.rule import (CellIsRule, ColorScaleRule, DataBarRule, FormulaRule,
                                      IconSetRule, Rule)
from openpyxl.styles import Alignment, Border, Font, PatternFill, Side
from openpyxl.styles.differential import DifferentialStyle
from openpyxl.utils import get_column_letter, quote_sheetname
from openpyxl.workbook.defined_name import DefinedName
from openpyxl.worksheet.datavalidation import DataValidation
from openpyxl.worksheet.hyperlink import Hyperlink
from openpyxl.worksheet.table import Table, TableStyleInfo
from xml.sax.saxutils import escape

import program
import sheet_generated_test
import sheet_random_values_test
import sheet_reads
import streamed_import_test
from program import EXPORT

SHEET = 1
FIXED_SEEDS = range(1, 31)
# The sizes of a sheet that a stream cuts at or near a slice's edge, and some others.
ROW_COUNTS = [0, 1, 2, 30, 199, 200, 201, 399, 400, 401, 450, 650, 1300]
SHEET_NAMES = ["Data", "It's", "My Sheet", "Ünï 中文", "a&b <c>", "1999", "Sheet (2)", "Q1",
               "x" * 31, "Sums", "TRUE", "€ % ; ,"]
TEXT_PIECES = ["plain", "Ünïcödé", "中文", "😀", "  spaced  ", "line\nbreak", "tab\there",
               "<&>\"'", "'quoted", "0123", "1e5", "TRUE", "=not", "a" * 300, " ", "-", "%",
               "\u200b", "x\r\ny"]
ERROR_TEXTS = ["#DIV/0!", "#N/A", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#NULL!"]
BUILT_IN_FORMATS = ["General", "0", "0.00", "#,##0", "#,##0.00", "0%", "0.00%", "0.00E+00",
                    "# ?/?", "mm-dd-yy", "d-mmm-yy", "h:mm AM/PM", "h:mm:ss", "m/d/yy h:mm",
                    "#,##0 ;(#,##0)", "mm:ss", "[h]:mm:ss", "@"]
CUSTOM_FORMATS = ["0.000", '#,##0.0 "kg"', "[Red]-0.00;[Blue]0.00", "yyyy-mm-dd hh:mm:ss",
                  "[$€-407]#,##0.00", '"text "@', "dd/mm/yyyy", "0.0%;-0.0%;\"zero\"",
                  "# ??/16", "[<100]0;[>=100]0.0"]
# Built-in formats that the styles part names by their number alone, without a numFmt element:
# those of every locale, and those whose codes depend on the locale (currencies, East Asian dates
# and times, Thai). The drawing writes each as the code "bare N", which the package edits take
# out.
BARE_FORMATS = [f"bare {number}" for number in
                [5, 6, 7, 8, 14, 22, 27, 30, 31, 36, 37, 38, 39, 40, 44, 50, 55, 57, 58, 59, 62,
                 67, 71, 72, 76, 78, 79, 81]]
DATE_FORMATS = ["yyyy-mm-dd", "d mmm yyyy", "m/d/yy h:mm", "yyyy-mm-dd hh:mm:ss", "h:mm:ss"]
COLOURS = ["FFFF0000", "FF00B050", "FF0070C0", "FFFFFF00", "FF7030A0", "FF000000"]
SIDES = ["thin", "medium", "thick", "double", "dashed", "dotted", "hair"]
OPERATORS = ["between", "notBetween", "equal", "notEqual", "greaterThan", "lessThan",
             "greaterThanOrEqual", "lessThanOrEqual"]
TIME_PERIODS = ["today", "yesterday", "tomorrow", "last7Days", "thisMonth", "lastMonth",
                "nextMonth", "thisWeek", "lastWeek", "nextWeek"]
ICON_SETS = ["3Arrows", "3TrafficLights1", "4Rating", "5Quarters", "3Symbols"]

MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
RELS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"


def reference(row, col):
    """The A1 reference of a cell, its row and column counted from 1."""
    return f"{get_column_letter(col)}{row}"


class Drawn:
    """One workbook drawn by a seed: what openpyxl writes of it, and the cells and rows that the
    package edits write again (by sheet index)."""

    def __init__(self, seed):
        self.chance = random.Random(seed)
        self.book = openpyxl.Workbook()
        self.cells = {}     # sheet index -> {reference: (type or None, inner XML)}
        self.shuffled = set()   # sheet indexes whose rows and cells go out of order
        # Drawn apart, so that the other draws of a seed stay as they were: rows listed twice,
        # about the slices' edges, and cells listed under another row than their own.
        self.listings = random.Random(-seed)
        self.panes = {}     # sheet index -> its view's pane, as XML
        self.strings = []   # the shared strings' items, as XML
        self.shared_texts = set()  # sheet indexes whose inline texts become shared strings
        self.names = []
        self.draw()

    # Cells.

    def text(self):
        chance = self.chance
        return "".join(chance.choice(TEXT_PIECES) for _ in range(chance.randrange(1, 4)))[:500]

    def rich(self):
        """A rich text's runs as XML."""
        runs = []
        for _ in range(self.chance.randrange(1, 4)):
            marks = "".join(self.chance.sample(
                ["<b/>", "<i/>", "<u/>", "<strike/>", f'<color rgb="{self.chance.choice(COLOURS)}"/>',
                 '<vertAlign val="superscript"/>', f'<sz val="{self.chance.randrange(8, 20)}"/>'],
                self.chance.randrange(0, 4)))
            properties = f"<rPr>{marks}<rFont val=\"Arial\"/></rPr>" if marks else ""
            runs.append(f'<r>{properties}<t xml:space="preserve">{escape(self.text())}</t></r>')
        return "".join(runs)

    def shared(self, item):
        self.strings.append(item)
        return str(len(self.strings) - 1)

    def value(self, sheet, index, row, col, columns):
        """Fills one cell of a sheet's grid with a value of a kind drawn at random."""
        chance, cell = self.chance, sheet.cell(row, col)
        kind = chance.choices(
            ["small", "number", "double", "text", "bool", "error", "date", "styled", "rich",
             "inline rich", "formula", "cached", "empty typed", "iso date", "shared text"],
            [6, 6, 2, 8, 2, 1, 3, 2, 1, 1, 3, 3, 1, 1, 2])[0]
        ref = reference(row, col)
        if kind == "small":
            cell.value = chance.randrange(-5, 140)
        elif kind == "number":
            cell.value = chance.choice([chance.uniform(-1e6, 1e6), chance.randrange(10 ** 12),
                                        0.1 + 0.2, 2 ** 53 + 1, -0.0, 1e-300, 1.5])
        elif kind == "double":
            cell.value = sheet_random_values_test.random_double(chance)
        elif kind == "text":
            cell.value = self.text()
            if cell.value.startswith("="):
                cell.data_type = "s"
        elif kind == "bool":
            cell.value = chance.random() < 0.5
        elif kind == "error":
            cell.value = chance.choice(ERROR_TEXTS)
        elif kind == "date":
            cell.value = chance.choice([
                datetime.datetime(2024, 2, 29, 13, 45, 30), datetime.date(1999, 12, 31),
                datetime.datetime(1900, 3, 1), datetime.date(2100, 1, 1),
                datetime.time(6, 30), datetime.datetime(1970, 1, 1, 0, 0, 1)])
            cell.number_format = chance.choice(DATE_FORMATS)
        elif kind == "styled":
            self.style(cell)
        elif kind == "rich":
            cell.value = 0
            self.cells[index][ref] = ("s", f"<v>{self.shared(f'<si>{self.rich()}</si>')}</v>")
        elif kind == "inline rich":
            cell.value = 0
            self.cells[index][ref] = ("inlineStr", f"<is>{self.rich()}</is>")
        elif kind == "shared text":
            cell.value = 0
            item = f'<si><t xml:space="preserve">{escape(self.text())}</t></si>'
            self.cells[index][ref] = ("s", f"<v>{self.shared(item)}</v>")
        elif kind in ("formula", "cached"):
            cell.value = "=" + self.formula(row, col, columns)
            if kind == "cached":
                result = chance.choice([("n", str(chance.randrange(-9, 999))),
                                        ("n", "2.5"), ("str", escape(self.text())),
                                        ("b", "1"), ("e", "#DIV/0!"), ("str", "")])
                self.cells[index][ref] = (result[0], f"<f>{escape(cell.value[1:])}</f>"
                                                     f"<v>{result[1]}</v>")
        elif kind == "empty typed":
            cell.value = 0
            self.style(cell)
            # A text cell without a value is blank; an inline text that is empty holds an empty
            # text, as openpyxl reads it.
            kind = chance.choice(["n", "b", "e", "d", "s", "str", "inlineStr", None])
            inner = {"s": [""], "str": [""], "inlineStr": ["", "<is/>", "<is><t></t></is>"]}
            self.cells[index][ref] = (kind, chance.choice(inner.get(kind, ["<v></v>", "<v/>", ""])))
        elif kind == "iso date":
            cell.value = 0
            cell.number_format = chance.choice(DATE_FORMATS)
            self.cells[index][ref] = ("d", chance.choice(["<v>2024-02-29T13:45:30</v>",
                                                          "<v>1999-12-31</v>"]))
        if chance.random() < 0.15 and kind not in ("styled", "iso date"):
            self.style(cell)

    def formula(self, row, col, columns):
        """A formula that reads this sheet's cells, another sheet's or a name."""
        chance = self.chance
        near = reference(max(1, row - chance.randrange(0, 3)), chance.randrange(1, columns + 1))
        other = quote_sheetname(chance.choice(self.titles))
        return chance.choice([
            f"{near}*2", f"SUM({near}:{reference(row + 2, columns)})", f"{other}!A1+1",
            f'IF({near}>0,"yes","no")', f'_xlfn.CONCAT({near},"x")', f"SUM({other}!A1:B3)",
            "PI()", f"{near}&\"<&>\"", f"AVERAGE({near},1,2)", f"ISBLANK({near})",
            f"VLOOKUP({near},{other}!A1:C10,2,FALSE)", f"$A$1+{near}", "1/0", "NOW()"])

    def style(self, cell):
        chance = self.chance
        if chance.random() < 0.5:
            cell.font = Font(name=chance.choice(["Arial", "Calibri", "Times New Roman"]),
                             size=chance.choice([8, 11, 14]), bold=chance.random() < 0.5,
                             italic=chance.random() < 0.3,
                             underline=chance.choice([None, "single", "double"]),
                             color=chance.choice(COLOURS))
        if chance.random() < 0.4:
            cell.fill = PatternFill(chance.choice(["solid", "gray125", "darkGrid"]),
                                    fgColor=chance.choice(COLOURS), bgColor=chance.choice(COLOURS))
        if chance.random() < 0.3:
            cell.border = Border(left=Side(chance.choice(SIDES), color=chance.choice(COLOURS)),
                                 bottom=Side(chance.choice(SIDES)))
        if chance.random() < 0.3:
            cell.alignment = Alignment(
                horizontal=chance.choice(["left", "center", "right", "justify", None]),
                vertical=chance.choice(["top", "center", None]), wrap_text=chance.random() < 0.5,
                text_rotation=chance.choice([0, 45, 90, 255]), indent=chance.randrange(0, 3))
        if chance.random() < 0.5:
            cell.number_format = chance.choice(BUILT_IN_FORMATS + CUSTOM_FORMATS + BARE_FORMATS)

    # Sheets.

    def draw(self):
        chance = self.chance
        count = chance.choice([1, 1, 2, 3, 4])
        self.titles = chance.sample(SHEET_NAMES, count)
        sheets = [self.book.active] + [self.book.create_sheet() for _ in range(count - 1)]
        for index, (sheet, title) in enumerate(zip(sheets, self.titles)):
            sheet.title = title
            self.cells[index] = {}
            if index and chance.random() < 0.3:
                sheet.sheet_state = chance.choice(["hidden", "veryHidden"])
        for index, sheet in enumerate(sheets):
            self.fill(index, sheet)
        self.defined_names()
        if chance.random() < 0.5:
            self.shared_texts = set(range(count))
        # Sheets whose conditional formats of formulas go in the 2010 extension alone.
        self.extended = {index for index in range(count) if chance.random() < 0.25}

    def fill(self, index, sheet):
        chance = self.chance
        rows, columns = chance.choice(ROW_COUNTS), chance.randrange(1, 9)
        taken, self.validated = set(), set()
        # Rows with gaps between them, the last one filled.
        # A long sheet is sparse: a few rows in each slice, or none in some.
        density = chance.choice([1, 0.9, 0.5, 0.1] if rows <= 450 else [0.1, 0.02])
        for row in range(1, rows + 1):
            if row != rows and chance.random() > density:
                continue
            for col in range(1, columns + 1):
                if chance.random() < 0.8:
                    self.value(sheet, index, row, col, columns)
        if rows > 1 and chance.random() < 0.3:
            self.shuffled.add(index)
        # Places about the slices' edges and elsewhere.
        def place(height, width):
            for _ in range(20):
                top = chance.choice([1, 2, 150, 198, 199, 200, 201, 399, 400, 430, 599, 600,
                                     chance.randrange(1, max(rows, 1) + 2)])
                left = chance.randrange(1, columns + 3)
                box = {(r, c) for r in range(top, top + height) for c in range(left, left + width)}
                if not box & taken:
                    taken.update(box)
                    return top, left
            return None

        for _ in range(chance.randrange(0, 3)):
            self.column_formula(index, sheet, place, columns, shared=True)
        for _ in range(chance.randrange(0, 2)):
            self.column_formula(index, sheet, place, columns, shared=False)
        for _ in range(chance.randrange(0, 4)):
            at = place(chance.randrange(1, 4), chance.randrange(1, 4))
            if at:
                height, width = chance.randrange(1, 4), chance.randrange(2, 4)
                box = {(r, c) for r in range(at[0], at[0] + height)
                       for c in range(at[1], at[1] + width)}
                if not box & taken:
                    taken.update(box)
                    sheet.merge_cells(start_row=at[0], start_column=at[1],
                                      end_row=at[0] + height - 1, end_column=at[1] + width - 1)
        if chance.random() < 0.3:
            self.table(index, sheet, place)
        for _ in range(chance.randrange(0, 4)):
            self.validation(sheet, rows, columns)
        for _ in range(chance.randrange(0, 5)):
            self.conditional_format(sheet, rows, columns)
        for _ in range(chance.randrange(0, 4)):
            row, col = chance.randrange(1, rows + 3), chance.randrange(1, columns + 2)
            sheet.cell(row, col).comment = Comment(self.text() or "note",
                                                   chance.choice(["Ann", "Bob", "Ünï"]))
        for _ in range(chance.randrange(0, 3)):
            row, col = chance.randrange(1, rows + 3), chance.randrange(1, columns + 2)
            cell = sheet.cell(row, col)
            if cell.value is None and chance.random() < 0.5:
                cell.value = "link"
            ref = reference(row, col)
            if chance.random() < 0.5:
                cell.hyperlink = chance.choice(["https://example.com/a?b=1&c=2",
                                                "mailto:ann@example.com", "https://例え.jp/パス"])
            else:
                target = quote_sheetname(chance.choice(self.titles))
                cell.hyperlink = Hyperlink(ref=ref, location=f"{target}!B{chance.randrange(1, 300)}",
                                           display="inside")
        self.lines(sheet, rows, columns)
        if chance.random() < 0.4:
            self.panes[index] = self.pane()
        if chance.random() < 0.2:
            sheet.sheet_view.showGridLines = False
        if chance.random() < 0.2:
            sheet.sheet_properties.tabColor = chance.choice(COLOURS)[2:]
        if chance.random() < 0.2:
            sheet.sheet_view.zoomScale = chance.choice([50, 85, 150, 400])
        if chance.random() < 0.15:
            sheet.print_area = f"A1:{reference(max(rows, 1), columns)}"
        if chance.random() < 0.1:
            sheet.print_title_rows = "1:2"

    def pane(self):
        """A pane as writers spell one: a frozen one whose split of rows or of columns is 0 or
        absent, as the legacy converter writes one that freezes rows or columns alone, with or
        without its top-left cell and active pane; or a plain split in twips, one of them 0."""
        chance = self.chance
        rows, columns = chance.randrange(0, 5), chance.randrange(0, 4)
        if chance.random() < 0.7:
            state = chance.choice(["frozen", "frozen", "frozenSplit"])
            split = {"xSplit": columns, "ySplit": rows}
            top_left = reference(rows + 1, columns + 1)
        else:
            state = chance.choice([None, "split"])
            split = {"xSplit": chance.choice([0, 1500.5]), "ySplit": chance.choice([0, 1200])}
            top_left = reference(chance.randrange(1, 9), chance.randrange(1, 4))
        attributes = {name: value for name, value in split.items()
                      if value or chance.random() < 0.7}
        if chance.random() < 0.8:
            attributes["topLeftCell"] = top_left
        if chance.random() < 0.7:
            attributes["activePane"] = ("bottomRight" if rows and columns else
                                        "bottomLeft" if rows else "topRight")
        if state:
            attributes["state"] = state
        return "<pane " + " ".join(f'{name}="{value}"' for name, value in attributes.items()) + "/>"

    def column_formula(self, index, sheet, place, columns, shared):
        """A shared formula down 2 to 5 cells of a column, or an array formula over 1 to 3."""
        height = self.chance.randrange(2, 6) if shared else self.chance.randrange(1, 4)
        at = place(height, 1)
        if not at:
            return
        top, col = at
        source = get_column_letter(self.chance.randrange(1, columns + 1))
        span = f"{reference(top, col)}:{reference(top + height - 1, col)}"
        group = len([c for c in self.cells[index].values() if 'si="' in c[1]]) + 100 * index
        text = (f"SUM({source}1:{source}3*2)" if height == 1
                else f"{source}{top}:{source}{top + height - 1}*1")
        for row in range(top, top + height):
            if shared:
                sheet.cell(row, col).value = f"={source}{row}*2+$A$1"
                inner = (f'<f t="shared" ref="{span}" si="{group}">{source}{row}*2+$A$1</f>'
                         if row == top else f'<f t="shared" si="{group}"/>')
                inner += self.chance.choice(["", f"<v>{row}</v>"])
            else:
                sheet.cell(row, col).value = 0
                inner = (f'<f t="array" ref="{span}">{text}</f>' if row == top else "") + \
                    f"<v>{row * 3}</v>"
            self.cells[index][reference(row, col)] = (None, inner)

    def table(self, index, sheet, place):
        chance = self.chance
        width, height = chance.randrange(1, 4), chance.randrange(2, 8)
        at = place(height, width)
        if not at:
            return
        top, left = at
        for col in range(left, left + width):
            sheet.cell(top, col).value = f"Head {col} {chance.choice(['', 'ü', '&'])}"
            self.cells[index].pop(reference(top, col), None)
            for row in range(top + 1, top + height):
                sheet.cell(row, col).value = chance.randrange(100)
                self.cells[index].pop(reference(row, col), None)
        name = f"Table{index}_{top}_{left}"
        table = Table(displayName=name, ref=f"{reference(top, left)}:"
                                            f"{reference(top + height - 1, left + width - 1)}")
        table.tableStyleInfo = TableStyleInfo(name=chance.choice(
            ["TableStyleMedium9", "TableStyleLight1", "TableStyleDark3"]),
            showRowStripes=chance.random() < 0.5)
        sheet.add_table(table)

    def area(self, rows, columns, lines=False):
        """A range about the slices' edges; with `lines`, at times whole columns or rows, some
        past the cells and the 200 rows and 26 columns that a sheet has at least, as a user sets a
        rule for the rows to come."""
        chance = self.chance
        if lines and chance.random() < 0.3:
            if chance.random() < 0.5:
                col = chance.choice([chance.randrange(1, columns + 2), 27, 40])
                last = get_column_letter(col + chance.randrange(2))
                return f"{get_column_letter(col)}1:{last}1048576"
            row = chance.choice([1, 199, 200, chance.randrange(1, rows + 2),
                                 max(rows, 200) + chance.randrange(1, 50)])
            first = chance.choice(["A", "A", "B"])
            return f"{first}{row}:XFD{row + chance.randrange(3)}"
        top = chance.choice([1, 2, 180, 199, 200, 201, chance.randrange(1, rows + 300)])
        left = chance.randrange(1, columns + 2)
        return (f"{reference(top, left)}:"
                f"{reference(top + chance.randrange(0, 250), left + chance.randrange(0, 3))}")

    def validation(self, sheet, rows, columns):
        chance = self.chance
        other = quote_sheetname(chance.choice(self.titles))
        kind = chance.choice(["list", "whole", "decimal", "date", "textLength", "custom", "time"])
        # A custom rule reads the cell it checks, from its one range's corner.
        areas = [self.area(rows, columns) for _ in range(1 if kind == "custom" else
                                                         chance.randrange(1, 3))]
        formulas = {"list": (chance.choice(['"yes,no,maybe"', f"{other}!$A$1:$A$5", '"a"']), None),
                    "whole": ("1", "10"), "decimal": ("0.5", f"{other}!$B$1"),
                    "date": ("45000", "46000"), "textLength": ("3", None),
                    "custom": (f"ISNUMBER({areas[0].split(':')[0]})", None), "time": ("0.25", "0.75")}
        first, second = formulas[kind]
        operator = None if kind in ("list", "custom") else chance.choice(OPERATORS)
        if operator not in ("between", "notBetween"):
            second = None
        rule = DataValidation(type=kind, operator=operator, formula1=first, formula2=second,
                              allow_blank=chance.random() < 0.5,
                              showErrorMessage=chance.random() < 0.5,
                              error="Not so" if chance.random() < 0.3 else None,
                              prompt="Say" if chance.random() < 0.3 else None)
        for area in areas:
            if not cells_of(area) & self.validated:
                self.validated.update(cells_of(area))
                rule.add(area)
        if rule.sqref.ranges:
            sheet.add_data_validation(rule)

    def conditional_format(self, sheet, rows, columns):
        chance = self.chance
        style = DifferentialStyle(font=Font(bold=chance.random() < 0.5, color=chance.choice(COLOURS)),
                                  fill=PatternFill(bgColor=chance.choice(COLOURS)))
        # A formula's relative references are read from the corner of the rule's ranges, which
        # readers take as the first range's or the bounding box's: a rule of several ranges reads
        # none, and its first range's corner is the box's.
        area = self.area(rows, columns)
        first = area.split(":")[0]
        other = quote_sheetname(chance.choice(self.titles))
        text = chance.choice(["ab", "x y", "ü"])
        kind = chance.choice(["cellIs", "expression", "colorScale", "dataBar", "iconSet", "top10",
                              "aboveAverage", "duplicateValues", "uniqueValues", "containsText",
                              "notContainsText", "beginsWith", "endsWith", "containsBlanks",
                              "notContainsBlanks", "containsErrors", "notContainsErrors",
                              "timePeriod"])
        if kind == "cellIs":
            operator = chance.choice(OPERATORS)
            operands = chance.choice([["5"], ["$C$1"], [f"{other}!$B$1"], ['"abc"'], ["2.5"]])
            if operator in ("between", "notBetween"):
                operands = [operands[0], chance.choice(["10", f"{other}!$A$2"])]
            rule = CellIsRule(operator=operator, formula=operands, font=style.font,
                              fill=style.fill)
        elif kind == "expression":
            rule = FormulaRule(formula=[chance.choice([f"{first}>{other}!$A$1", f"LEN({first})>3",
                                                      f"MOD(ROW(),2)=0", f"{first}<>\"\""])],
                               font=style.font, fill=style.fill)
        elif kind == "colorScale":
            if chance.random() < 0.5:
                rule = ColorScaleRule(start_type="min", start_color=chance.choice(COLOURS),
                                      end_type="max", end_color=chance.choice(COLOURS))
            else:
                rule = ColorScaleRule(start_type="num", start_value=1,
                                      start_color=chance.choice(COLOURS),
                                      mid_type="percentile", mid_value=50,
                                      mid_color=chance.choice(COLOURS),
                                      end_type="formula", end_value=f"{other}!$A$1",
                                      end_color=chance.choice(COLOURS))
        elif kind == "dataBar":
            rule = DataBarRule(start_type=chance.choice(["min", "num"]), start_value=0,
                               end_type=chance.choice(["max", "percent"]), end_value=100,
                               color=chance.choice(COLOURS), showValue=chance.random() < 0.5)
        elif kind == "iconSet":
            rule = IconSetRule(chance.choice(ICON_SETS), "percent", [0, 33, 67, 80, 90][:5],
                               showValue=chance.random() < 0.5, reverse=chance.random() < 0.5)
            count = int(rule.iconSet.iconSet[0])
            rule.iconSet.cfvo = rule.iconSet.cfvo[:count]
        elif kind == "top10":
            rule = Rule(type="top10", dxf=style, rank=chance.randrange(1, 20),
                        percent=chance.random() < 0.5, bottom=chance.random() < 0.5)
        elif kind == "aboveAverage":
            rule = Rule(type="aboveAverage", dxf=style, aboveAverage=chance.random() < 0.5,
                        equalAverage=chance.random() < 0.5,
                        stdDev=chance.choice([None, 1, 2]))
        elif kind in ("duplicateValues", "uniqueValues", "containsBlanks", "notContainsBlanks",
                      "containsErrors", "notContainsErrors"):
            formula = {"containsBlanks": f"LEN(TRIM({first}))=0",
                       "notContainsBlanks": f"LEN(TRIM({first}))>0",
                       "containsErrors": f"ISERROR({first})",
                       "notContainsErrors": f"NOT(ISERROR({first}))"}.get(kind)
            rule = Rule(type=kind, dxf=style, formula=[formula] if formula else [])
        elif kind == "timePeriod":
            rule = Rule(type=kind, dxf=style, timePeriod=chance.choice(TIME_PERIODS),
                        formula=[f"FLOOR({first},1)=TODAY()"])
        else:
            formula = {"containsText": f'NOT(ISERROR(SEARCH("{text}",{first})))',
                       "notContainsText": f'ISERROR(SEARCH("{text}",{first}))',
                       "beginsWith": f'LEFT({first},LEN("{text}"))="{text}"',
                       "endsWith": f'RIGHT({first},LEN("{text}"))="{text}"'}[kind]
            operator = {"containsText": "containsText", "notContainsText": "notContains",
                        "beginsWith": "beginsWith", "endsWith": "endsWith"}[kind]
            rule = Rule(type=kind, operator=operator, text=text, dxf=style, formula=[formula])
        rule.stopIfTrue = chance.random() < 0.2 or None
        if kind in ("colorScale", "dataBar", "iconSet", "top10", "aboveAverage",
                    "duplicateValues", "uniqueValues") or kind == "cellIs" and "$" in operands[0]:
            area = " ".join([self.area(rows, columns, lines=True)] +
                            [self.area(rows, columns) for _ in range(chance.randrange(2))])
        sheet.conditional_formatting.add(area, rule)

    def lines(self, sheet, rows, columns):
        chance = self.chance
        for _ in range(chance.randrange(0, 6)):
            row = chance.choice([1, 2, 199, 200, 201, chance.randrange(1, rows + 5)])
            line = sheet.row_dimensions[row]
            what = chance.choice(["height", "hidden", "outline", "style"])
            if what == "height":
                line.height = chance.choice([5, 30, 44.25, 409])
            elif what == "hidden":
                line.hidden = True
            elif what == "outline":
                line.outlineLevel = chance.randrange(1, 8)
                line.hidden = chance.random() < 0.3
            else:
                line.font = Font(italic=True, color=chance.choice(COLOURS))
        # A column lies in one band of properties at most, as the format has it.
        touched = set()
        for _ in range(chance.randrange(0, 5)):
            col = chance.randrange(1, columns + 4)
            letter = get_column_letter(col)
            what = chance.choice(["width", "hidden", "outline", "band"])
            span = set(range(col, col + (4 if what == "band" else 1)))
            if span & touched:
                continue
            touched.update(span)
            if what == "width":
                sheet.column_dimensions[letter].width = chance.choice([0.5, 8.43, 21.5, 100, 255])
                if chance.random() < 0.3:
                    sheet.column_dimensions[letter].font = Font(bold=True)
            elif what == "hidden":
                sheet.column_dimensions[letter].hidden = True
            elif what == "outline":
                sheet.column_dimensions[letter].outlineLevel = chance.randrange(1, 8)
            else:
                sheet.column_dimensions.group(letter, get_column_letter(col + chance.randrange(1, 3)),
                                              outline_level=chance.randrange(1, 3),
                                              hidden=chance.random() < 0.5)
        if chance.random() < 0.2:
            sheet.sheet_format.defaultRowHeight = chance.choice([12, 18, 30])
            sheet.sheet_format.customHeight = True

    def defined_names(self):
        chance = self.chance
        for number in range(chance.randrange(0, 4)):
            index = chance.randrange(len(self.titles))
            target = quote_sheetname(self.titles[index])
            text = chance.choice([f"{target}!$A$1:$B$3", f"{target}!$C$5", "0.2", '"text"',
                                  f"SUM({target}!$A$1:$A$9)", f"{target}!$A:$A"])
            local = index if chance.random() < 0.3 else None
            self.book.defined_names.append(DefinedName(f"name_{number}", attr_text=text,
                                                       localSheetId=local))

    # The package.

    def save(self, path):
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            self.book.save(path)
        with zipfile.ZipFile(path) as archive:
            files = {name: archive.read(name) for name in archive.namelist()}
        files["xl/styles.xml"] = bare_formats(files["xl/styles.xml"].decode()).encode()
        for index in range(len(self.titles)):
            name = f"xl/worksheets/sheet{index + 1}.xml"
            files[name] = self.edit_sheet(index, files[name].decode()).encode()
        if self.strings:
            files["xl/sharedStrings.xml"] = (
                f'<sst xmlns="{MAIN}" count="{len(self.strings)}" '
                f'uniqueCount="{len(self.strings)}">{"".join(self.strings)}</sst>').encode()
            rels = files["xl/_rels/workbook.xml.rels"].decode()
            files["xl/_rels/workbook.xml.rels"] = rels.replace("</Relationships>", (
                f'<Relationship Id="rIdStrings" Type="{RELS}/sharedStrings" '
                'Target="sharedStrings.xml"/></Relationships>')).encode()
            types = files["[Content_Types].xml"].decode()
            files["[Content_Types].xml"] = types.replace("</Types>", (
                '<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.'
                'openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/></Types>')).encode()
        with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
            for name, data in files.items():
                archive.writestr(name, data)

    def edit_sheet(self, index, text):
        cells = self.cells[index]

        def cell(found):
            ref, attributes, inner = found.group(1), found.group(2), found.group(3)
            style = re.search(r' s="\d+"', attributes)
            style = style.group(0) if style else ""
            if ref in cells:
                kind, inner = cells[ref]
                kind = f' t="{kind}"' if kind else ""
                return f'<c r="{ref}"{style}{kind}>{inner}</c>'
            if index in self.shared_texts and ' t="inlineStr"' in attributes and \
                    inner.startswith("<is><t") and self.chance.random() < 0.8:
                item = f"<si>{inner[4:-5]}</si>"
                return f'<c r="{ref}"{style} t="s"><v>{self.shared(item)}</v></c>'
            return found.group(0)

        text = re.sub(r'<c r="([A-Z]+\d+)"([^>]*)>(.*?)</c>', cell, text)
        if index in self.extended:
            text = streamed_import_test.formats_in_extension(text)
        if index in self.shuffled:
            found = re.search(r"<sheetData>(.*)</sheetData>", text)
            if found:
                rows = re.findall(r"<row .*?</row>|<row [^>]*/>", found.group(1))
                # Rows near each other or anywhere in the sheet, each slice's or a later one's,
                # trade places, but those of shared formulas: openpyxl reads a cell of a shared
                # formula before its master as "=".
                movable = [n for n, row in enumerate(rows) if 't="shared"' not in row]
                start = self.chance.randrange(len(movable) or 1)
                places = (movable[start:start + self.chance.choice([2, 3, 5])]
                          if self.chance.random() < 0.5 else
                          sorted(self.chance.sample(movable, min(len(movable), 6))))
                moved = [self.shuffled_cells(rows[n]) for n in places]
                self.chance.shuffle(moved)
                for n, row in zip(places, moved):
                    rows[n] = row
                text = text[:found.start(1)] + "".join(rows) + text[found.end(1):]
        if self.listings.random() < 0.6:
            text = self.listed_apart(text)
        if index in self.panes:
            text = re.sub(r"<pane [^>]*/>", "", text)
            text = re.sub(r"(<sheetView [^>]*?)/>", r"\1></sheetView>", text, count=1)
            text = re.sub(r"<sheetView [^>]*>", lambda view: view.group(0) + self.panes[index],
                          text, count=1)
        return text

    def listed_apart(self, text):
        """The sheet's text with a few rows listed twice, each listing with some of the row's cells
        (one about a slice's edge where it can), and now and then a cell listed under another row,
        earlier or later, than the one that its reference names."""
        found = re.search(r"<sheetData>(.*)</sheetData>", text)
        if not found:
            return text
        chance = self.listings
        rows = re.findall(r"<row .*?</row>|<row [^>]*/>", found.group(1))

        def split(row):
            parts = re.match(r"(<row [^>]*>)(.*)(</row>)$", row)
            if not parts or 't="shared"' in row:
                return None
            cells = re.findall(r"<c .*?</c>|<c [^>]*/>", parts.group(2))
            return (parts.group(1), cells) if "".join(cells) == parts.group(2) else None

        movable = [n for n, row in enumerate(rows) if (split(row) or (None, []))[1]]
        if not movable:
            return text
        # About a slice's edge, or the last row, which may close a slice.
        edges = [n for n in movable if re.match(r'<row r="(199|200|201|399|400|401)"', rows[n])]
        if chance.random() < 0.3:
            edges = [movable[-1]]
        for n in sorted({chance.choice(edges or movable) for _ in range(chance.randrange(1, 3))},
                        reverse=True):
            start, cells = split(rows[n])
            cut = chance.randrange(len(cells) + 1)
            rows[n] = start + "".join(cells[:cut]) + "</row>" + start + "".join(cells[cut:]) + \
                "</row>"
        if chance.random() < 0.7 and len(rows) > 1:
            giver, taker = chance.sample(range(len(rows)), 2)
            # Under the last row at times, in the farthest column, so that its own cells lie past
            # all that the row's farthest cell names.
            if chance.random() < 0.6:
                giver, taker = chance.randrange(len(rows) - 1), len(rows) - 1
            given, taken = split(rows[giver]), split(rows[taker])
            if given and taken and given[1]:
                column = lambda c: (len(re.match(r'<c r="([A-Z]+)', c)[1]), c)  # noqa: E731
                cell = max(given[1], key=column) if taker == len(rows) - 1 else \
                    chance.choice(given[1])
                given[1].remove(cell)
                rows[giver] = given[0] + "".join(given[1]) + "</row>"
                rows[taker] = taken[0] + "".join(
                    taken[1] + [cell] if chance.random() < 0.7 else [cell] + taken[1]) + "</row>"
        return text[:found.start(1)] + "".join(rows) + text[found.end(1):]

    def shuffled_cells(self, row):
        """`row` with its cells in another order, now and then."""
        found = re.match(r"(<row [^>]*>)(.*)(</row>)$", row)
        if not found or self.chance.random() < 0.5:
            return row
        cells = re.findall(r"<c .*?</c>|<c [^>]*/>", found.group(2))
        if "".join(cells) != found.group(2):
            return row
        self.chance.shuffle(cells)
        return found.group(1) + "".join(cells) + found.group(3)


def bare_formats(styles):
    """The styles part with each format of the code "bare N" named by its number N alone."""
    for custom, number in re.findall(r'<numFmt numFmtId="(\d+)" formatCode="bare (\d+)"/>', styles):
        styles = styles.replace(f'<numFmt numFmtId="{custom}" formatCode="bare {number}"/>', "")
        styles = styles.replace(f'numFmtId="{custom}"', f'numFmtId="{number}"')
    left = len(re.findall(r"<numFmt ", styles))
    return re.sub(r'<numFmts count="\d+">', f'<numFmts count="{left}">', styles)


def format_of(cell):
    """A cell's number format: the number of a built-in one, which openpyxl reads as General where
    it lacks its code, or else its code."""
    code = cell.number_format  # Which gives a cell without a style the default one.
    number = cell._style.numFmtId
    return number if number < openpyxl.styles.numbers.BUILTIN_FORMATS_MAX_SIZE else code


def plain(value):
    """`value`, a read of openpyxl, with numbers as floats and dates as moments: an integer and the
    double of its value, and a date and its midnight, are one value in a cell."""
    if isinstance(value, dict):
        return {key: plain(item) for key, item in value.items()}
    if isinstance(value, (list, tuple)):
        return [plain(item) for item in value]
    if isinstance(value, (int, float)) and not isinstance(value, bool):
        return float(value)
    if isinstance(value, datetime.date) and not isinstance(value, datetime.datetime):
        return datetime.datetime.combine(value, datetime.time())
    return value


def cells_of(sqref):
    """The cells of a list of ranges, as (row, column)."""
    found = set()
    for ranged in str(sqref).split():
        low, high = openpyxl.utils.cell.range_boundaries(ranged)[:2], \
            openpyxl.utils.cell.range_boundaries(ranged)[2:]
        found.update((row, col) for row in range(low[1], high[1] + 1)
                     for col in range(low[0], high[0] + 1))
    return found


def blank_state(cell):
    """What read gives a cell that holds nothing but the style of `cell`."""
    return sheet_generated_test.same_meaning({"": {"view": [None, True], "cells": {"A1": [
        None, sheet_reads.style_text(cell), None, None]}}})[""]["cells"]["A1"]


def blank_style():
    """The style that openpyxl reads of a cell that holds nothing but the default style."""
    with tempfile.TemporaryDirectory() as folder:
        book = openpyxl.Workbook()
        book.active["A1"].comment = Comment("a note", "Ann")
        book.save(pathlib.Path(folder) / "blank.xlsx")
        return blank_state(openpyxl.load_workbook(pathlib.Path(folder) / "blank.xlsx").active["A1"])


BLANK = blank_style()


def read(path):
    """What openpyxl reads of a workbook, sheet_reads.read in one form of each meaning, with the
    cached results of its formulas and the targets of its links. Comments are left out (a model
    file keeps them in the comment store), and a validation is read as the cells that it covers."""
    seen = sheet_generated_test.same_meaning(json.loads(json.dumps(plain(sheet_reads.read(path)),
                                                                   default=repr)), comments=False)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        cached = openpyxl.load_workbook(path, data_only=True)
        linked = openpyxl.load_workbook(path)
    for sheet in cached.worksheets:
        seen[sheet.title]["cached"] = {cell.coordinate: repr(plain(cell.value))
                                       for cell in sheet._cells.values() if cell.value is not None}
    for sheet in linked.worksheets:
        part = seen[sheet.title]
        # A cell that openpyxl makes for a comment alone has the workbook's default style, which
        # LibreOffice writes otherwise than openpyxl.
        blanks = (BLANK, blank_state(openpyxl.cell.Cell(sheet)))
        part["cells"] = {at: state for at, state in part["cells"].items() if state not in blanks}
        # A link to nowhere, as LibreOffice writes one whose address it cannot, is none.
        part["links"] = {cell.coordinate: (cell.hyperlink.target, cell.hyperlink.location)
                         for cell in sheet._cells.values() if cell.hyperlink and (
                             cell.hyperlink.target or cell.hyperlink.location)}
        part["number formats"] = {cell.coordinate: format_of(cell) for cell in sheet._cells.values()
                                  if format_of(cell) not in (0, "General")}
        # The order of a format's ranges means nothing, nor the numbers of its rules' priorities
        # but for their order.
        ranks = {priority: rank for rank, priority in
                 enumerate(sorted({rule[2] for rule in part["formats"]}, key=lambda p: p or 0))}
        part["formats"] = sorted([" ".join(sorted(sqref.split())), kind, ranks[priority], *rest]
                                 for sqref, kind, priority, *rest in part["formats"])
        covered = {}
        for rule in sheet.data_validations.dataValidation:
            key = repr((rule.type, rule.operator, rule.formula1, rule.formula2))
            covered.setdefault(key, set()).update(cells_of(rule.sqref))
        part["validations"] = {key: sorted(cells) for key, cells in covered.items()}
        part["view"] = (pane_meaning(sheet.sheet_view.pane), part["view"][1])
    return seen


def pane_meaning(pane):
    """What a pane means, in one form: its state and splits, a split of 0 as none, and the
    top-left cell of its lower right part, which a frozen pane's splits give."""
    if pane is None:
        return None
    rows, columns = (split if split and split > 0 else 0 for split in (pane.ySplit, pane.xSplit))
    state = pane.state or "split"
    top_left = reference(int(rows) + 1, int(columns) + 1) if state == "frozen" else pane.topLeftCell
    return state, rows, columns, top_left


def without_drawn_ids(package):
    """The parts of a package (streamed_import_test.parts) with the ids that an export draws anew
    each time, those of the 2009 rules, in one form."""
    guid = re.compile(rb"\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\}")
    return {name: guid.sub(b"{GUID}", data) if name.startswith("xl/worksheets/") else data
            for name, data in streamed_import_test.parts(package).items()}


def brief(difference):
    """A difference of two reads with the words of long texts that differ alone."""
    where, _, rest = difference.partition(": ")
    if len(rest) < 300:
        return difference
    words = [re.split(r"(?<=[,|\n])", side) for side in rest.split(" != ", 1)]
    if len(words) != 2:
        return difference[:300]
    changed = [word for word in difflib.ndiff(*words) if word[:1] in "+-"]
    return f"{where}: {''.join(changed)[:600]}"


def judge(seed, folder):
    """The faults that the workbook of `seed` shows, as a list of texts, in the work folder
    `folder`."""
    source = folder / "random.xlsx"
    drawn = Drawn(seed)
    drawn.save(source)
    frames = []
    whole, streamed = streamed_import_test.both_roads(folder, source, frames)
    if isinstance(whole, int) or isinstance(streamed, int):
        return [f"the import failed: whole {whole if isinstance(whole, int) else 0}, "
                f"streamed {streamed if isinstance(streamed, int) else 0}"]
    faults = []
    spans = {}
    for frame in frames:
        for chunk in map(json.loads, map(base64.b64decode, frame.get("chunks", []))):
            spans.setdefault(chunk.get("sheetId"), []).append((chunk["startRow"], chunk["endRow"]))
    for sheet, rows in spans.items():
        if any(a[1] >= b[0] for a, b in zip(rows, rows[1:])):
            faults.append(f"the slices of sheet {sheet} overlap: {rows}")
    # A sheet whose set-range mutations name no value has no values.
    whole, streamed = [[{sheet: cells for sheet, cells in road[0].items() if cells}, *road[1:]]
                       for road in (whole, streamed)]
    for number, (part, name) in enumerate(zip(whole, ("values", "cells", "state", "package"))):
        if part != streamed[number]:
            faults.append(f"the streamed model's {name} differ from the whole one's: "
                          f"{sheet_reads.first_difference(part, streamed[number])}")
    packages = {road: without_drawn_ids(folder / f"{road}.xlsx") for road in ("whole", "streamed")}
    if packages["whole"] != packages["streamed"]:
        names = [n for n in packages["whole"] if packages["whole"][n] != packages["streamed"].get(n)]
        faults.append(f"the two models export different packages, in {names}")
    again = folder / "again.xlsx"
    answer = program.respond({"doc_type": SHEET, "cmd_type": EXPORT, "src_path": folder / "whole.pb",
                              "dst_path": again, "tmp_path": folder / "tmp"})
    if answer["retCode"] != 0 or without_drawn_ids(again) != packages["whole"]:
        faults.append(f"a second export of the whole model differs: {answer['retCode']}")
    expected, found = read(source), read(folder / "whole.xlsx")
    # openpyxl reads no rule of the extension, which the export writes in the 2006 form.
    for index in drawn.extended:
        for seen in (expected, found):
            seen.get(drawn.titles[index], {}).pop("formats", None)
    difference = sheet_reads.first_difference(expected, found)
    if difference:
        faults.append(f"openpyxl reads the export otherwise: {brief(difference)}")
    return faults


def judge_seeds(test, judging, fixed, name):
    """Has `judging(seed, folder)` find no fault, as subtests of `test`, for each of the `fixed`
    seeds and for RANDOM_<NAME>_SEEDS seeds more from RANDOM_<NAME>_FIRST_SEED (1000) on, each in
    a work folder of its own."""
    extra = int(os.environ.get(f"RANDOM_{name}_SEEDS", "0"))
    first = int(os.environ.get(f"RANDOM_{name}_FIRST_SEED", "1000"))
    for seed in [*fixed, *range(first, first + extra)]:
        with test.subTest(seed=seed):
            folder = pathlib.Path(tempfile.mkdtemp(prefix=f"random-{name.lower()}-{seed}-"))
            try:
                test.assertEqual(judging(seed, folder), [])
            finally:
                shutil.rmtree(folder)


class RandomWorkbooksTest(unittest.TestCase):
    def test_each_seed_gives_one_end_state_and_one_package_on_both_roads(self):
        judge_seeds(self, judge, FIXED_SEEDS, "WORKBOOK")


if __name__ == "__main__":
    unittest.main()
