"""The number formats that a pivot table names by id, through the model file, a streamed import
and w2w. A pivot table's data fields, its pivot fields and its cache's fields name a format of the
styles part by its id; the exported styles part numbers its custom formats afresh, so each such
id must name a format there that has the code the source gave it. openpyxl writes the workbook,
the pivot parts are written into the package as the format has them, and openpyxl's reader of the
styles part with an XML parser judge what comes out."""

import json
import pathlib
import shutil
import tempfile
import unittest
import zipfile
from xml.etree import ElementTree

import program
from program import BYTES, EXPORT, IMPORT, JSON, W2W
from streamed_import_test import rebuilt_model

SHEET = 1
MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
RELS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
TYPES = "application/vnd.openxmlformats-officedocument.spreadsheetml"

# openpyxl writes the source data and the place of the pivot table; a cell of the data takes the
# code of argv[2] when it is given, which openpyxl lists as the custom format 164.
WRITE = r"""
import sys
import openpyxl
w = openpyxl.Workbook()
s = w.active
s.title = "Data"
for row, cells in enumerate([("Name", "Amount"), ("a", 1.23456), ("b", 2.5), ("c", 1234.5)], 1):
    for column, value in enumerate(cells, 1):
        s.cell(row, column, value)
if sys.argv[2]:
    s["B2"].number_format = sys.argv[2]
pivot = w.create_sheet("Pivot")
for row, cells in enumerate([("Row Labels", "Sum of Amount"), ("a", 1.23456), ("b", 2.5),
                             ("c", 1234.5), ("Grand Total", 1238.23456)], 3):
    for column, value in enumerate(cells, 1):
        pivot.cell(row, column, value)
w.save(sys.argv[1])
"""

CACHE_PART = (
    f'<pivotCacheDefinition xmlns="{MAIN}" xmlns:r="{RELS}" refreshOnLoad="1" recordCount="3">'
    '<cacheSource type="worksheet"><worksheetSource ref="A1:B4" sheet="Data"/></cacheSource>'
    '<cacheFields count="2"><cacheField name="Name" numFmtId="0"><sharedItems count="3">'
    '<s v="a"/><s v="b"/><s v="c"/></sharedItems></cacheField>'
    '<cacheField name="Amount" numFmtId="{id}"><sharedItems containsSemiMixedTypes="0" '
    'containsString="0" containsNumber="1" minValue="1.23456" maxValue="1234.5"/>'
    '</cacheField></cacheFields></pivotCacheDefinition>')
PIVOT_PART = (
    f'<pivotTableDefinition xmlns="{MAIN}" name="Sums" cacheId="1" dataCaption="Values" '
    'applyNumberFormats="0" applyBorderFormats="0" applyFontFormats="0" '
    'applyPatternFormats="0" applyAlignmentFormats="0" applyWidthHeightFormats="1" '
    'updatedVersion="6" minRefreshableVersion="3" createdVersion="6" outline="1" '
    'outlineData="1"><location ref="A3:B7" firstHeaderRow="1" firstDataRow="1" '
    'firstDataCol="1"/><pivotFields count="2"><pivotField axis="axisRow" showAll="0">'
    '<items count="4"><item x="0"/><item x="1"/><item x="2"/><item t="default"/></items>'
    '</pivotField><pivotField dataField="1" numFmtId="{id}" showAll="0"/></pivotFields>'
    '<rowFields count="1"><field x="0"/></rowFields><dataFields count="1">'
    '<dataField name="Sum of Amount" fld="1" baseField="0" baseItem="0" numFmtId="{id}"/>'
    '</dataFields></pivotTableDefinition>')


def write_workbook(path, format_id, cell_code="", listed=None):
    """A workbook whose pivot table's data field, Amount field and Amount cache field name the
    format `format_id`; `cell_code` formats a cell of the data, and `listed` (id, code) adds a
    custom format that no cell uses to the styles part."""
    program.judge(WRITE, path, cell_code)
    with zipfile.ZipFile(path) as archive:
        files = {name: archive.read(name).decode() for name in archive.namelist()}
    if listed is not None:
        # openpyxl lists none, or those of the cells.
        styles = files["xl/styles.xml"].replace('<numFmts count="0"/>', "<numFmts></numFmts>")
        entry = f'<numFmt numFmtId="{listed[0]}" formatCode="{listed[1]}"/>'
        assert "</numFmts>" in styles
        files["xl/styles.xml"] = styles.replace("</numFmts>", entry + "</numFmts>")
    files["xl/pivotCache/pivotCacheDefinition1.xml"] = CACHE_PART.replace("{id}", str(format_id))
    files["xl/pivotTables/pivotTable1.xml"] = PIVOT_PART.replace("{id}", str(format_id))
    for owner, identifier, kind, target in [
            ("pivotTables/_rels/pivotTable1", "rId1", "pivotCacheDefinition",
             "../pivotCache/pivotCacheDefinition1.xml"),
            ("worksheets/_rels/sheet2", "rIdPivot", "pivotTable", "../pivotTables/pivotTable1.xml"),
            ("_rels/workbook", "rIdCache", "pivotCacheDefinition",
             "pivotCache/pivotCacheDefinition1.xml")]:
        program.add_relationship(files, f"xl/{owner}.xml.rels", identifier, f"{RELS}/{kind}",
                                 target)
    caches = (f'<pivotCaches><pivotCache xmlns:r="{RELS}" cacheId="1" r:id="rIdCache"/>'
              '</pivotCaches>')
    files["xl/workbook.xml"] = files["xl/workbook.xml"].replace("</workbook>",
                                                                caches + "</workbook>")
    overrides = [("/xl/pivotCache/pivotCacheDefinition1.xml", f"{TYPES}.pivotCacheDefinition+xml"),
                 ("/xl/pivotTables/pivotTable1.xml", f"{TYPES}.pivotTable+xml")]
    files["[Content_Types].xml"] = files["[Content_Types].xml"].replace("</Types>", "".join(
        f'<Override PartName="{name}" ContentType="{kind}"/>' for name, kind in overrides)
        + "</Types>")
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, text in files.items():
            archive.writestr(name, text)


# openpyxl's reader of the styles part: the custom formats by id, and the format id of each cell
# format.
READ_STYLES = r"""
import json, sys, zipfile
from openpyxl.styles.stylesheet import Stylesheet
from openpyxl.xml.functions import fromstring
with zipfile.ZipFile(sys.argv[1]) as archive:
    sheet = Stylesheet.from_tree(fromstring(archive.read("xl/styles.xml")))
print(json.dumps({"formats": {f.numFmtId: f.formatCode for f in sheet.numFmts.numFmt},
                  "cells": [xf.numFmtId for xf in sheet.cellXfs.xf]}))
"""

# What openpyxl reads of the pivot table: the format ids of its data fields, its pivot fields and
# its cache's fields.
READ_PIVOT = r"""
import json, sys, warnings
import openpyxl
with warnings.catch_warnings():
    warnings.simplefilter("ignore")
    book = openpyxl.load_workbook(sys.argv[1])
pivot = book["Pivot"]._pivots[0]
print(json.dumps({"data": [f.numFmtId for f in pivot.dataFields],
                  "fields": [f.numFmtId for f in pivot.pivotFields],
                  "cache": [f.numFmtId for f in pivot.cache.cacheFields]}))
"""


def pivot_references(package):
    """The format ids that the package's pivot parts name, from their XML: (part, element, id)."""
    found = []
    with zipfile.ZipFile(package) as archive:
        for name in sorted(archive.namelist()):
            if not name.startswith("xl/pivot") or not name.endswith(".xml"):
                continue
            for element in ElementTree.fromstring(archive.read(name)).iter():
                if element.get("numFmtId") is not None:
                    found.append((name, element.tag.split("}")[1], int(element.get("numFmtId"))))
    return found


class PivotNumberFormatTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def job(self, command, source, target, **flags):
        answer = program.respond({"doc_type": SHEET, "cmd_type": command, "src_path": source,
                                  "dst_path": target, "tmp_path": self.folder / "tmp", **flags})
        self.assertEqual(answer["retCode"], 0, answer)

    def streamed_model(self, source, model):
        process = program.run({
            "doc_type": SHEET, "cmd_type": IMPORT, "async_switch": 1, "out_type": JSON,
            "src_path": source, "dst_path": self.folder / "unused", "tmp_path": self.folder / "tmp",
            "img_uri_pattern": "https://store/img", "att_uri_pattern": "https://store/att"})
        self.assertEqual(process.returncode, 0, process.stderr)
        bodies, _ = program.frames(process.stdout)
        frames = [program.answer(body) for body in bodies]
        self.assertTrue(all(frame["retCode"] == 0 for frame in frames), frames)
        model.write_bytes(rebuilt_model(frames[:-1]))

    def roads(self, source):
        """The workbook `source` exported through a model file, through a streamed import's
        model, and by w2w."""
        whole, streamed = self.folder / "whole.pb", self.folder / "streamed.pb"
        self.job(IMPORT, source, whole, out_type=BYTES)
        self.streamed_model(source, streamed)
        outputs = {}
        for road, model in (("whole", whole), ("streamed", streamed)):
            outputs[road] = self.folder / f"{road}.xlsx"
            self.job(EXPORT, model, outputs[road])
        outputs["w2w"] = self.folder / "w2w.xlsx"
        self.job(W2W, source, outputs["w2w"])
        return outputs

    def test_each_format_that_a_pivot_table_names_keeps_its_code(self):
        # (case, id that the pivot table names, code of a data cell, a format only the pivot
        # table uses, the code the id must name after export or the built-in id it stays).
        cases = [
            ("custom, pivot only", 170, "", (170, "0.000"), "0.000"),
            # The export gives its first custom id to the format of the cell.
            ("custom, an id the export gives another", 300, "0.0", (300, "0.0000"), "0.0000"),
            ("custom, shared with a cell", 164, "#,##0.0", None, "#,##0.0"),
            ("built-in", 4, "", None, 4),
            ("built-in, beside a custom one", 10, "0.000", None, 10),
        ]
        for case, format_id, cell_code, listed, expected in cases:
            with self.subTest(case):
                source = self.folder / "in.xlsx"
                write_workbook(source, format_id, cell_code, listed)
                for road, package in self.roads(source).items():
                    with self.subTest(road=road):
                        styles = json.loads(program.judge(READ_STYLES, package))
                        formats = {int(k): v for k, v in styles["formats"].items()}
                        references = pivot_references(package)
                        self.assertEqual([(part.split("/")[1], tag) for part, tag, _ in references],
                                         [("pivotCache", "cacheField"),
                                          ("pivotCache", "cacheField"),
                                          ("pivotTables", "pivotField"),
                                          ("pivotTables", "dataField")])
                        named = [identifier for _, _, identifier in references[1:]]
                        if isinstance(expected, int):
                            self.assertEqual(named, [expected] * 3)
                        else:
                            self.assertEqual([formats.get(i) for i in named], [expected] * 3,
                                             f"{named} in {formats}")
                        if cell_code == expected:
                            # One format, which the cell's format names too.
                            self.assertIn(named[0], styles["cells"])
                        pivot = json.loads(program.judge(READ_PIVOT, package))
                        self.assertEqual((pivot["data"], pivot["fields"][1], pivot["cache"][1]),
                                         ([named[2]], named[1], named[0]))


if __name__ == "__main__":
    unittest.main()
