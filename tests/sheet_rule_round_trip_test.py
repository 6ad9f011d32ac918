"""Conditional formats and data validations through import and export: a workbook written by
openpyxl with one conditional format of each kind and list validations given by a range, a defined
name and OFFSET comes back with the same rules, formulas and ranges, as openpyxl reads them."""

import pathlib
import tempfile
import unittest
import zipfile
from xml.etree import ElementTree

import program

X14 = "http://schemas.microsoft.com/office/spreadsheetml/2009/9/main"
XM = "http://schemas.microsoft.com/office/excel/2006/main"

WRITE = r"""
import openpyxl, sys
from openpyxl.formatting.rule import (CellIsRule, ColorScaleRule, DataBarRule, FormulaRule,
                                      IconSetRule, Rule)
from openpyxl.styles import Font
from openpyxl.styles.differential import DifferentialStyle
from openpyxl.workbook.defined_name import DefinedName
from openpyxl.worksheet.datavalidation import DataValidation
w = openpyxl.Workbook()
s = w.active
s.title = "Data"
lists = w.create_sheet("List Sheet")
for row in range(1, 21):
    s.cell(row, 1, row)
    s.cell(row, 2, f"item {row}")
    lists.cell(row, 1, f"choice {row}")
w.defined_names.append(DefinedName("MyList", attr_text="'List Sheet'!$A$1:$A$5"))
style = DifferentialStyle(font=Font(bold=True))
cf = s.conditional_formatting
cf.add("A1:A20", CellIsRule(operator="between", formula=["2", "$D$1"], font=Font(bold=True)))
cf.add("A1:A20", CellIsRule(operator="greaterThan", formula=["'List Sheet'!$B$1"],
                            font=Font(bold=True)))
cf.add("C1:C20", FormulaRule(formula=["AND($A1>5,MOD(ROW(),2)=0)"], font=Font(bold=True)))
cf.add("S1:S20", FormulaRule(formula=["$A1>'List Sheet'!$B$1"], font=Font(bold=True)))
cf.add("D1:D20", ColorScaleRule(start_type="min", start_color="FF0000", mid_type="percentile",
                                mid_value=50, mid_color="FFFF00", end_type="max",
                                end_color="00FF00"))
cf.add("E1:E20", DataBarRule(start_type="num", start_value=1, end_type="formula",
                             end_value="$A$20", color="638EC6"))
cf.add("F1:F20", IconSetRule("3Arrows", "percent", [0, 33, 67]))
cf.add("G1:G20", Rule(type="top10", rank=3, bottom=True, percent=True, dxf=style))
cf.add("H1:H20", Rule(type="aboveAverage", aboveAverage=False, equalAverage=True, stdDev=1,
                      dxf=style))
cf.add("I1:I20", Rule(type="duplicateValues", dxf=style))
cf.add("J1:J20", Rule(type="uniqueValues", dxf=style))
cf.add("B1:B20", Rule(type="containsText", operator="containsText", text="item 1",
                      formula=['NOT(ISERROR(SEARCH("item 1",B1)))'], dxf=style))
cf.add("B1:B20", Rule(type="notContainsText", operator="notContains", text="x",
                      formula=['ISERROR(SEARCH("x",B1))'], dxf=style))
cf.add("B1:B20", Rule(type="beginsWith", operator="beginsWith", text="it",
                      formula=['LEFT(B1,LEN("it"))="it"'], dxf=style))
cf.add("B1:B20", Rule(type="endsWith", operator="endsWith", text="9",
                      formula=['RIGHT(B1,LEN("9"))="9"'], dxf=style))
cf.add("K1:K20", Rule(type="containsBlanks", formula=["LEN(TRIM(K1))=0"], dxf=style))
cf.add("K1:K20", Rule(type="notContainsBlanks", formula=["LEN(TRIM(K1))>0"], dxf=style))
cf.add("L1:L20", Rule(type="containsErrors", formula=["ISERROR(L1)"], dxf=style))
cf.add("L1:L20", Rule(type="notContainsErrors", formula=["NOT(ISERROR(L1))"], dxf=style))
cf.add("M1:M20", Rule(type="timePeriod", timePeriod="lastWeek",
                      formula=["AND(TODAY()-ROUNDDOWN(M1,0)>=(WEEKDAY(TODAY())),"
                               "TODAY()-ROUNDDOWN(M1,0)<(WEEKDAY(TODAY())+7))"], dxf=style))
for sqref, formula in (("N1:N20", "$A$1:$A$5"), ("O1:O20", "MyList"),
                       ("P1:P20", "OFFSET($A$1,0,0,COUNTA($A:$A),1)"),
                       ("Q1:Q5 Q8", "'List Sheet'!$A$1:$A$20")):
    v = DataValidation(type="list", formula1=formula, allow_blank=True)
    for part in sqref.split():
        v.add(part)
    s.add_data_validation(v)
v = DataValidation(type="whole", operator="between", formula1="1", formula2="$A$20")
v.add("R1:R20")
s.add_data_validation(v)
w.save(sys.argv[1])
"""

READ = r"""
import openpyxl, sys
w = openpyxl.load_workbook(sys.argv[1])
def values(v):
    return None if v is None else [(c.type, c.val) for c in v.cfvo]
for s in w.worksheets:
    for formatting in s.conditional_formatting:
        for r in formatting.rules:
            print("cf", s.title, str(formatting.sqref), r.type, r.operator, r.formula, r.text,
                  r.timePeriod, r.rank, r.percent, r.bottom, r.aboveAverage, r.equalAverage,
                  r.stdDev, values(r.colorScale), values(r.dataBar),
                  r.iconSet and (r.iconSet.iconSet, values(r.iconSet)))
    # A validation over several areas may come back as one validation for each.
    for v in s.data_validations.dataValidation:
        for area in str(v.sqref).split():
            print("dv", s.title, area, v.type, v.operator, v.formula1, v.formula2, v.allow_blank)
"""


def rules_before_and_after(write, folder):
    """The rules that READ finds in the workbook that the script `write` writes, and in the
    package of its round trip, sorted, in the work folder `folder`; and that package."""
    source = pathlib.Path(folder, "in.xlsx")
    program.judge(write, source)
    package = program.sheet_round_trip(source, folder)
    return (sorted(program.judge(READ, source).splitlines()),
            sorted(program.judge(READ, package).splitlines()), package)


class SheetRuleRoundTripTest(unittest.TestCase):
    def test_every_rule_comes_back_as_written(self):
        with tempfile.TemporaryDirectory() as folder:
            before, after, package = rules_before_and_after(WRITE, folder)
            # The sheet that a rule of another sheet reads carries that rule in its model; a
            # second trip still finds each rule once, on its own sheet.
            second = pathlib.Path(folder, "second")
            second.mkdir()
            again = sorted(program.judge(READ, program.sheet_round_trip(package, second))
                           .splitlines())
        self.assertEqual(len(before), 26)
        self.maxDiff = None
        self.assertEqual(after, before)
        self.assertEqual(again, before)

    def test_a_data_bar_keeps_the_axis_its_form_gives(self):
        # A data bar of the 2006 form alone is drawn without an axis; readers take the 2009 form
        # that the export writes beside it, which draws one unless it says otherwise.
        twin_id = "{00000000-0000-0000-0000-000000000001}"
        twin = (f'<extLst><ext uri="{{B025F937-C7B1-47D3-B67F-A62EFF666E3E}}" xmlns:x14="{X14}">'
                f"<x14:id>{twin_id}</x14:id></ext></extLst></cfRule>")
        twins = (f'<extLst><ext uri="{{78C0D931-6437-407d-A8EE-F0AAD7539E65}}" xmlns:x14="{X14}" '
                 f'xmlns:xm="{XM}"><x14:conditionalFormattings><x14:conditionalFormatting>'
                 f'<x14:cfRule type="dataBar" id="{twin_id}"><x14:dataBar axisPosition="middle">'
                 '<x14:cfvo type="num"><xm:f>1</xm:f></x14:cfvo><x14:cfvo type="max"/>'
                 "</x14:dataBar></x14:cfRule><xm:sqref>E1:E20</xm:sqref>"
                 "</x14:conditionalFormatting></x14:conditionalFormattings></ext></extLst>")
        for form, axis in (("2006 alone", "none"), ("with its 2009 twin", "middle")):
            with self.subTest(form=form), tempfile.TemporaryDirectory() as folder:
                source = pathlib.Path(folder, "in.xlsx")
                program.judge(WRITE, source)
                if axis != "none":
                    with zipfile.ZipFile(source) as archive:
                        parts = {name: archive.read(name) for name in archive.namelist()}
                    sheet = parts["xl/worksheets/sheet1.xml"].decode()
                    bar = sheet.index("<dataBar>")
                    end = sheet.index("</cfRule>", bar)
                    sheet = sheet[:end] + twin + sheet[end + len("</cfRule>"):]
                    parts["xl/worksheets/sheet1.xml"] = sheet.replace(
                        "</worksheet>", twins + "</worksheet>").encode()
                    with zipfile.ZipFile(source, "w") as archive:
                        for name, data in parts.items():
                            archive.writestr(name, data)
                package = program.sheet_round_trip(source, folder)
                with zipfile.ZipFile(package) as archive:
                    sheet = ElementTree.fromstring(archive.read("xl/worksheets/sheet1.xml"))
                bars = [b.get("axisPosition") for b in sheet.iter(f"{{{X14}}}dataBar")]
                self.assertEqual(bars, [axis])

    def test_rules_over_rows_and_columns_past_the_cells_come_back(self):
        # Rules over whole rows below the cells, over rows past the last column from the second
        # one, and over whole columns beside them, as a user sets them for the rows to come: past
        # the 200 rows and 26 columns that a sheet has at least.
        write = r"""
import openpyxl, sys
from openpyxl.formatting.rule import FormulaRule
from openpyxl.styles import Font
from openpyxl.worksheet.datavalidation import DataValidation
w = openpyxl.Workbook()
s = w.active
for row in range(1, 251):
    s.cell(row, 1, row)
    s.cell(row, 2, row * 2)
for sqref in ("A260:XFD262", "B270:XFD271", "AB1:AB1048576"):
    s.conditional_formatting.add(sqref, FormulaRule(formula=["A1>1"], font=Font(bold=True)))
v = DataValidation(type="whole", operator="greaterThan", formula1="0")
v.add("AD1:AE1048576")
s.add_data_validation(v)
w.save(sys.argv[1])
"""
        with tempfile.TemporaryDirectory() as folder:
            before, after, _ = rules_before_and_after(write, folder)
        self.assertEqual(len(before), 4)
        self.assertEqual(after, before)


if __name__ == "__main__":
    unittest.main()
