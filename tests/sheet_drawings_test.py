"""A workbook's pictures and charts into the model and back out, through the real program, with
the pictures exchanged with the caller's store in each of its ways; judged by zipfile and openpyxl."""

import json
import pathlib
import shutil
import subprocess
import tempfile
import unittest
import zipfile
from xml.etree import ElementTree

import program
from program import BYTES, EXPORT, IMPORT, W2W

SHEET = 1
PYTHON = "/usr/bin/python3"
PICTURE = b"\x89PNG\r\n\x1a\nnot really a picture"

RELS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PACKAGE_RELS = "http://schemas.openxmlformats.org/package/2006/relationships"
MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
SHEET_CONTENT = "application/vnd.openxmlformats-officedocument.spreadsheetml"
XDR = "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing"
DRAWING_MAIN = "http://schemas.openxmlformats.org/drawingml/2006/main"


def relationships(*entries):
    rows = "".join(f'<Relationship Id="{i}" Type="{RELS}/{t}" Target="{target}"/>'
                   for i, t, target in entries)
    return f'<Relationships xmlns="{PACKAGE_RELS}">{rows}</Relationships>'


def content_types(*overrides):
    """The content types of a one-sheet workbook with PNG pictures, and the (part, type) given."""
    parts = [("/xl/workbook.xml", f"{SHEET_CONTENT}.sheet.main+xml"),
             ("/xl/worksheets/sheet1.xml", f"{SHEET_CONTENT}.worksheet+xml"), *overrides]
    return ('<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
            '<Default Extension="rels" '
            'ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
            '<Default Extension="xml" ContentType="application/xml"/>'
            '<Default Extension="png" ContentType="image/png"/>'
            + "".join(f'<Override PartName="{p}" ContentType="{t}"/>' for p, t in parts)
            + "</Types>")


def anchor(col, row, body):
    marker = lambda name, c, r: (f"<xdr:{name}><xdr:col>{c}</xdr:col><xdr:colOff>0</xdr:colOff>"
                                 f"<xdr:row>{r}</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:{name}>")
    return (f"<xdr:twoCellAnchor>{marker('from', col, row)}{marker('to', col + 3, row + 5)}{body}"
            "<xdr:clientData/></xdr:twoCellAnchor>")


def text_box(paragraph):
    return ('<xdr:sp macro="" textlink=""><xdr:nvSpPr><xdr:cNvPr id="4" name="TextBox 3"/>'
            '<xdr:cNvSpPr txBox="1"/></xdr:nvSpPr><xdr:spPr><a:prstGeom prst="rect"><a:avLst/>'
            '</a:prstGeom></xdr:spPr><xdr:txBody><a:bodyPr wrap="none" lIns="0"/><a:lstStyle/>'
            f"<a:p>{paragraph}</a:p></xdr:txBody></xdr:sp>")


# A text box holding an equation, as Excel writes one: the math for readers that know it, the same
# text as plain runs for the others.
EQUATION = (
    '<mc:AlternateContent xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006">'
    '<mc:Choice xmlns:a14="http://schemas.microsoft.com/office/drawing/2010/main" Requires="a14">'
    + text_box('<a14:m><m:oMathPara xmlns:m="http://schemas.openxmlformats.org/officeDocument/'
               '2006/math"><m:oMath><m:r><m:t>x+1</m:t></m:r></m:oMath></m:oMathPara></a14:m>'
               '<a:endParaRPr lang="en-US" sz="1100"/>')
    + "</mc:Choice><mc:Fallback>"
    + text_box('<a:r><a:rPr lang="en-US" sz="1100"/><a:t>x+1</a:t></a:r>')
    + "</mc:Fallback></mc:AlternateContent>")

DRAWING = (
    f'<xdr:wsDr xmlns:xdr="{XDR}" xmlns:a="{DRAWING_MAIN}" xmlns:r="{RELS}">'
    + anchor(1, 1, '<xdr:pic><xdr:nvPicPr><xdr:cNvPr id="2" name="p"/><xdr:cNvPicPr/></xdr:nvPicPr>'
                   '<xdr:blipFill><a:blip r:embed="rId1"/><a:stretch><a:fillRect/></a:stretch>'
                   '</xdr:blipFill><xdr:spPr><a:prstGeom prst="rect"><a:avLst/></a:prstGeom>'
                   '</xdr:spPr></xdr:pic>')
    + anchor(5, 8, '<xdr:graphicFrame macro=""><xdr:nvGraphicFramePr><xdr:cNvPr id="3" name="c"/>'
                   '<xdr:cNvGraphicFramePr/></xdr:nvGraphicFramePr><xdr:xfrm><a:off x="0" y="0"/>'
                   '<a:ext cx="0" cy="0"/></xdr:xfrm><a:graphic><a:graphicData '
                   'uri="http://schemas.openxmlformats.org/drawingml/2006/chart">'
                   '<c:chart xmlns:c="http://schemas.openxmlformats.org/drawingml/2006/chart" '
                   f'xmlns:r="{RELS}" r:id="rId2"/></a:graphicData></a:graphic></xdr:graphicFrame>')
    + anchor(2, 14, EQUATION)
    + "</xdr:wsDr>")

CHART = (
    '<c:chartSpace xmlns:c="http://schemas.openxmlformats.org/drawingml/2006/chart"><c:chart>'
    '<c:plotArea><c:barChart><c:barDir val="col"/><c:grouping val="clustered"/><c:ser>'
    "<c:idx val=\"0\"/><c:order val=\"0\"/><c:tx><c:strRef><c:f>'My Data'!$B$1</c:f></c:strRef>"
    "</c:tx><c:cat><c:numRef><c:f>'My Data'!$A$2:$A$4</c:f></c:numRef></c:cat><c:val><c:numRef>"
    "<c:f>'My Data'!$B$2:$B$4</c:f></c:numRef></c:val></c:ser><c:axId val=\"1\"/>"
    '<c:axId val="2"/></c:barChart><c:catAx><c:axId val="1"/><c:scaling/><c:delete val="0"/>'
    '<c:axPos val="b"/><c:crossAx val="2"/></c:catAx><c:valAx><c:axId val="2"/><c:scaling/>'
    '<c:delete val="0"/><c:axPos val="l"/><c:crossAx val="1"/></c:valAx><c:valAx><c:axId val="9"/>'
    '<c:scaling/><c:delete val="0"/><c:axPos val="r"/><c:crossAx val="1"/></c:valAx></c:plotArea>'
    "</c:chart></c:chartSpace>")


def write_workbook(path):
    cells = "".join(f'<row r="{r}"><c r="A{r}"><v>{r}</v></c><c r="B{r}"><v>{r * 2}</v></c></row>'
                    for r in range(1, 5))
    files = {
        "[Content_Types].xml": content_types(
            ("/xl/drawings/drawing1.xml", "application/vnd.openxmlformats-officedocument.drawing+xml"),
            ("/xl/charts/chart1.xml",
             "application/vnd.openxmlformats-officedocument.drawingml.chart+xml")),
        "_rels/.rels": relationships(("rId1", "officeDocument", "xl/workbook.xml")),
        "xl/workbook.xml": f'<workbook xmlns="{MAIN}" xmlns:r="{RELS}"><sheets>'
                           '<sheet name="My Data" sheetId="1" r:id="rId1"/></sheets></workbook>',
        "xl/_rels/workbook.xml.rels": relationships(("rId1", "worksheet", "worksheets/sheet1.xml"),
                                                    ("rId2", "styles", "styles.xml")),
        "xl/styles.xml": f'<styleSheet xmlns="{MAIN}"><fonts count="1"><font><sz val="11"/>'
                         '<name val="Calibri"/></font></fonts><fills count="2"><fill>'
                         '<patternFill patternType="none"/></fill><fill><patternFill '
                         'patternType="gray125"/></fill></fills><borders count="1"><border/>'
                         '</borders><cellStyleXfs count="1"><xf/></cellStyleXfs><cellXfs count="1">'
                         '<xf xfId="0"/></cellXfs><cellStyles count="1"><cellStyle name="Normal" '
                         'xfId="0" builtinId="0"/></cellStyles></styleSheet>',
        "xl/worksheets/sheet1.xml": f'<worksheet xmlns="{MAIN}" xmlns:r="{RELS}"><sheetData>'
                                    f'{cells}</sheetData><drawing r:id="rId1"/></worksheet>',
        "xl/worksheets/_rels/sheet1.xml.rels":
            relationships(("rId1", "drawing", "../drawings/drawing1.xml")),
        "xl/drawings/drawing1.xml": DRAWING,
        "xl/drawings/_rels/drawing1.xml.rels":
            relationships(("rId1", "image", "../media/image1.png"),
                          ("rId2", "chart", "../charts/chart1.xml")),
        "xl/charts/chart1.xml": CHART,
        "xl/media/image1.png": PICTURE,
    }
    with zipfile.ZipFile(path, "w") as archive:
        for name, content in files.items():
            archive.writestr(name, content)


RICH_DATA = "http://schemas.microsoft.com/office/spreadsheetml/2017/richdata"
RICH_RELS = "http://schemas.microsoft.com/office/2017/06/relationships"


def write_picture_in_cell(path):
    """A workbook whose cell B2 holds a picture placed in the cell, as a rich value the way Excel
    writes one: the cell's value metadata leads through xl/metadata.xml to a rich value of
    xl/richData, whose relationship names the picture."""
    files = {
        "[Content_Types].xml": content_types(
            ("/xl/metadata.xml",
             "application/vnd.openxmlformats-officedocument.spreadsheetml.sheetMetadata+xml"),
            ("/xl/richData/rdrichvalue.xml", "application/vnd.ms-excel.rdrichvalue+xml"),
            ("/xl/richData/rdrichvaluestructure.xml",
             "application/vnd.ms-excel.rdrichvaluestructure+xml"),
            ("/xl/richData/richValueRel.xml", "application/vnd.ms-excel.richvaluerel+xml")),
        "_rels/.rels": relationships(("rId1", "officeDocument", "xl/workbook.xml")),
        "xl/workbook.xml": f'<workbook xmlns="{MAIN}" xmlns:r="{RELS}"><sheets>'
                           '<sheet name="Pictures" sheetId="1" r:id="rId1"/></sheets></workbook>',
        "xl/_rels/workbook.xml.rels":
            f'<Relationships xmlns="{PACKAGE_RELS}">'
            f'<Relationship Id="rId1" Type="{RELS}/worksheet" Target="worksheets/sheet1.xml"/>'
            f'<Relationship Id="rId2" Type="{RELS}/sheetMetadata" Target="metadata.xml"/>'
            f'<Relationship Id="rId3" Type="{RICH_RELS}/rdRichValue" Target="richData/rdrichvalue.xml"/>'
            f'<Relationship Id="rId4" Type="{RICH_RELS}/rdRichValueStructure" '
            'Target="richData/rdrichvaluestructure.xml"/>'
            '<Relationship Id="rId5" Type="http://schemas.microsoft.com/office/2022/10/'
            'relationships/richValueRel" Target="richData/richValueRel.xml"/></Relationships>',
        "xl/worksheets/sheet1.xml":
            f'<worksheet xmlns="{MAIN}"><sheetData><row r="1"><c r="A1" t="inlineStr"><is>'
            '<t>Logo</t></is></c></row><row r="2"><c r="B2" t="e" vm="1"><v>#VALUE!</v></c>'
            "</row></sheetData></worksheet>",
        "xl/metadata.xml":
            f'<metadata xmlns="{MAIN}" xmlns:xlrd="{RICH_DATA}"><metadataTypes count="1">'
            '<metadataType name="XLRICHVALUE" minSupportedVersion="120000" copy="1" pasteAll="1" '
            'pasteValues="1" merge="1" splitFirst="1" rowColShift="1" clearFormats="1" '
            'clearComments="1" assign="1" coerce="1"/></metadataTypes><futureMetadata '
            'name="XLRICHVALUE" count="1"><bk><extLst><ext '
            'uri="{3e2802c4-a4d2-4d8b-9148-e3be6c30e623}"><xlrd:rvb i="0"/></ext></extLst></bk>'
            '</futureMetadata><valueMetadata count="1"><bk><rc t="1" v="0"/></bk></valueMetadata>'
            "</metadata>",
        "xl/richData/rdrichvalue.xml": f'<rvData xmlns="{RICH_DATA}" count="1"><rv s="0"><v>0</v>'
                                       "<v>5</v></rv></rvData>",
        "xl/richData/rdrichvaluestructure.xml":
            f'<rvStructures xmlns="{RICH_DATA}" count="1"><s t="_localImage">'
            '<k n="_rvRel:LocalImageIdentifier" t="i"/><k n="CalcOrigin" t="i"/></s></rvStructures>',
        "xl/richData/richValueRel.xml":
            '<richValueRels xmlns="http://schemas.microsoft.com/office/spreadsheetml/2022/richvaluerel"'
            f' xmlns:r="{RELS}"><rel r:id="rId1"/></richValueRels>',
        "xl/richData/_rels/richValueRel.xml.rels": relationships(("rId1", "image", "../media/image1.png")),
        "xl/media/image1.png": PICTURE,
    }
    with zipfile.ZipFile(path, "w") as archive:
        for name, content in files.items():
            archive.writestr(name, content)


READ_CHART = r"""
import openpyxl, sys
s = openpyxl.load_workbook(sys.argv[1])["My Data"]
for chart in s._charts:
    print(type(chart).__name__, chart.anchor._from.col, chart.anchor._from.row)
    for series in chart.series:
        print(series.tx.strRef.f, series.cat.numRef.f, series.val.numRef.f)
    print(sorted(a.axId for a in (chart.x_axis, chart.y_axis)))
"""


def pictures_of(package):
    """The bytes of each picture that the drawing part relates to, in its order."""
    with zipfile.ZipFile(package) as archive:
        names = archive.namelist()
        drawing = next(n for n in names if n.startswith("xl/drawings/drawing"))
        rels = drawing.replace("drawings/", "drawings/_rels/") + ".rels"
        text = archive.read(rels).decode()
        found = []
        for target in text.split('Target="')[1:]:
            target = target.split('"')[0]
            if "media/" in target:
                found.append(archive.read(str(pathlib.PurePosixPath(drawing).parent / target)))
        return found


class SheetDrawingsTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)
        self.source = self.folder / "in.xlsx"
        write_workbook(self.source)
        self.store = self.folder / "store"

    def job(self, command, source, target, **flags):
        return program.respond({"doc_type": SHEET, "cmd_type": command, "src_path": source,
                                "dst_path": target, "out_type": BYTES, **flags})

    def test_pictures_and_charts_come_back_by_a_url_pattern(self):
        model, package = self.folder / "model.pb", self.folder / "out.xlsx"
        flags = {"tmp_path": self.store, "img_uri_pattern": "https://img.example/p"}
        self.assertEqual(self.job(IMPORT, self.source, model, **flags)["retCode"], 0)
        self.assertEqual(len(list(self.store.iterdir())), 1)
        self.assertEqual(self.job(EXPORT, model, package, **flags)["retCode"], 0)
        self.assertEqual(pictures_of(package), [PICTURE])
        output = subprocess.run([PYTHON, "-W", "ignore", "-c", READ_CHART, str(package)],
                                capture_output=True, text=True, check=True).stdout
        # The axis that no plot uses is gone; the references name the same cells.
        self.assertEqual(output, "BarChart 5 8\n"
                                 "'My Data'!$B$1 'My Data'!$A$2:$A$4 'My Data'!$B$2:$B$4\n"
                                 "[1, 2]\n")

    def test_w2w_keeps_the_pictures(self):
        package = self.folder / "out.xlsx"
        self.assertEqual(self.job(W2W, self.source, package)["retCode"], 0)
        self.assertEqual(pictures_of(package), [PICTURE])

    def drawings_of_both_roads(self):
        """(road, drawing part's root) of the workbook once through the model and once in one step."""
        model, exported, copied = (self.folder / n for n in ("model.pb", "out.xlsx", "w2w.xlsx"))
        flags = {"tmp_path": self.store, "img_uri_pattern": "https://img.example/p"}
        self.assertEqual(self.job(IMPORT, self.source, model, **flags)["retCode"], 0)
        self.assertEqual(self.job(EXPORT, model, exported, **flags)["retCode"], 0)
        self.assertEqual(self.job(W2W, self.source, copied)["retCode"], 0)
        for package in (exported, copied):
            with zipfile.ZipFile(package) as archive:
                drawing = next(n for n in archive.namelist() if n.startswith("xl/drawings/drawing"))
                yield package.name, ElementTree.fromstring(archive.read(drawing))

    def test_both_roads_keep_the_two_cell_anchors(self):
        # A drawing anchored to two cells is drawn between them by every reader; measured into a
        # size from the model's column widths it would be drawn otherwise.
        def anchors(root):
            return [(a.tag, [tuple(m.findtext(f"{{{XDR}}}{n}") for n in ("col", "row"))
                             for m in a if m.tag in (f"{{{XDR}}}from", f"{{{XDR}}}to")])
                    for a in root]

        expected = anchors(ElementTree.fromstring(DRAWING))
        for road, root in self.drawings_of_both_roads():
            with self.subTest(road=road):
                self.assertEqual(anchors(root), expected)

    def test_an_equation_in_a_text_box_keeps_its_text(self):
        for road, root in self.drawings_of_both_roads():
            with self.subTest(road=road):
                box = root.find(f".//{{{XDR}}}sp")
                body = box.find(f"{{{XDR}}}txBody")
                self.assertEqual(body.find(f"{{{DRAWING_MAIN}}}bodyPr").get("lIns"), "0")
                self.assertEqual([t.text for t in body.iter(f"{{{DRAWING_MAIN}}}t")], ["x+1"])

    def test_a_drawings_link_to_a_sheet_that_the_workbook_lacks_is_left_out(self):
        # Of two pictures' links into the workbook, the one to a sheet that it has is kept, the
        # other left out with a warning that names the sheet, rather than written as a link to
        # its relationship's id.
        with zipfile.ZipFile(self.source) as archive:
            files = {name: archive.read(name) for name in archive.namelist()}
        files["xl/drawings/drawing1.xml"] = files["xl/drawings/drawing1.xml"].replace(
            b'<xdr:cNvPr id="2" name="p"/>',
            b'<xdr:cNvPr id="2" name="p"><a:hlinkClick r:id="rId3"/></xdr:cNvPr>').replace(
            b'<xdr:cNvPr id="3" name="c"/>',
            b'<xdr:cNvPr id="3" name="c"><a:hlinkClick r:id="rId4"/></xdr:cNvPr>')
        files["xl/drawings/_rels/drawing1.xml.rels"] = relationships(
            ("rId1", "image", "../media/image1.png"), ("rId2", "chart", "../charts/chart1.xml"),
            ("rId3", "hyperlink", "#Missing!A1"), ("rId4", "hyperlink", "#'My Data'!B2"))
        source = self.folder / "linked.xlsx"
        with zipfile.ZipFile(source, "w") as archive:
            for name, content in files.items():
                archive.writestr(name, content)
        model, flags = self.folder / "linked.pb", {"tmp_path": self.store,
                                                   "img_uri_pattern": "https://img.example/p"}
        answers = {"w2w": self.job(W2W, source, self.folder / "w2w.xlsx"),
                   "import": self.job(IMPORT, source, model, **flags)}
        answers["export"] = self.job(EXPORT, model, self.folder / "model.xlsx", **flags)
        for road, answer in answers.items():
            self.assertEqual(answer["retCode"], 0, (road, answer))
        for road in ("w2w", "import"):
            self.assertIn('is left out: it leads to sheet "Missing", which the workbook does not '
                          "have", program.printed(answers[road]), road)
        for package in (self.folder / "w2w.xlsx", self.folder / "model.xlsx"):
            with zipfile.ZipFile(package) as archive:
                drawing = next(n for n in archive.namelist()
                               if n.startswith("xl/drawings/drawing") and n.endswith(".xml"))
                root = ElementTree.fromstring(archive.read(drawing))
                folder, name = drawing.rsplit("/", 1)
                links = ElementTree.fromstring(archive.read(f"{folder}/_rels/{name}.rels"))
            targets = {row.get("Id"): row.get("Target") for row in links}
            linked = [targets.get(link.get(f"{{{RELS}}}id"))
                      for link in root.iter(f"{{{DRAWING_MAIN}}}hlinkClick")]
            self.assertEqual(linked, ["#'My Data'!B2"], package.name)

    def test_a_picture_in_a_cell_is_said_to_be_left_out(self):
        source = self.folder / "in-cell.xlsx"
        write_picture_in_cell(source)
        for command, target in ((IMPORT, self.folder / "in-cell.pb"),
                                (W2W, self.folder / "in-cell-again.xlsx")):
            with self.subTest(command=command):
                answer = self.job(command, source, target)
                self.assertEqual(answer["retCode"], 0, answer)
                self.assertIn('the rich values of sheet "Pictures" are left out, the first at B2',
                              answer["retMsg"])
                self.assertTrue(target.exists())

    def test_pictures_travel_through_the_callers_mapping_files(self):
        model, package = self.folder / "model.pb", self.folder / "out.xlsx"
        # The first pass copies the picture out, lists it and writes no model.
        first = self.job(IMPORT, self.source, model, tmp_path=self.store)
        self.assertEqual(first["retCode"], 0)
        listed = [m["from"] for m in first["data"]["imageMappings"]]
        self.assertEqual(len(listed), 1)
        self.assertEqual(pathlib.Path(listed[0]).read_bytes(), PICTURE)
        self.assertFalse(model.exists())
        url = "https://img.example/stored.png"
        mapping = self.folder / "import.json"
        mapping.write_text(json.dumps({"imageMappings": [{"from": listed[0], "to": url}]}))
        self.assertEqual(self.job(IMPORT, self.source, model, tmp_path=self.store,
                                  res_path=mapping)["retCode"], 0)
        local = self.folder / "downloaded.png"
        local.write_bytes(PICTURE)
        back = self.folder / "export.json"
        back.write_text(json.dumps({"imageMappings": [{"from": url, "to": str(local)}]}))
        self.assertEqual(self.job(EXPORT, model, package, res_path=back)["retCode"], 0)
        self.assertEqual(pictures_of(package), [PICTURE])

    def test_a_picture_url_that_climbs_out_of_the_store_brings_nothing_in(self):
        model, package = self.folder / "model.pb", self.folder / "out.xlsx"
        listed = self.job(IMPORT, self.source, model, tmp_path=self.store)["data"]["imageMappings"]
        mapping = self.folder / "import.json"
        url = "https://img.example/p/../secret.png"
        mapping.write_text(json.dumps({"imageMappings": [{"from": listed[0]["from"], "to": url}]}))
        self.assertEqual(self.job(IMPORT, self.source, model, tmp_path=self.store,
                                  res_path=mapping)["retCode"], 0)
        (self.folder / "secret.png").write_bytes(b"secret")
        flags = {"tmp_path": self.store, "img_uri_pattern": "https://img.example/p"}
        self.assertEqual(self.job(EXPORT, model, package, **flags)["retCode"], 0)
        self.assertEqual(pictures_of(package), [])


if __name__ == "__main__":
    unittest.main()
