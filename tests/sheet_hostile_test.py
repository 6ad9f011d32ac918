"""Workbooks made to hurt: each job ends within 20 s of CPU time and 1 GB with one JSON response, a
model and a package that open again, or an error code that is not a crash. A job that answers success keeps
what the file says: it never drops content that it could not read and calls that a success."""

import json
import pathlib
import shutil
import tempfile
import unittest
import zipfile
from xml.sax.saxutils import quoteattr

import corpus
from hostile_test import CRASHES, SLOWDOWN, assert_within_budget, job
from program import BYTES, EXPORT, IMPORT, W2W, _encode_varint, _varint, judge, protobuf_field

SHEET = 1
SECONDS = 20 * SLOWDOWN
BYTES_BUDGET = 1 << 30
DEPTH = 100_000

RELS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PACKAGE_RELS = "http://schemas.openxmlformats.org/package/2006/relationships"
MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
TYPES = "application/vnd.openxmlformats-officedocument"
LAUGHS = '<!ENTITY l0 "lol">' + "".join(
    f'<!ENTITY l{i} "{f"&l{i - 1};" * 10}">' for i in range(1, 10))


def relationships(*rows):
    return f'<Relationships xmlns="{PACKAGE_RELS}">' + "".join(
        f'<Relationship Id="{i}" Type="{RELS}/{kind}" Target="{target}"/>'
        for i, kind, target in rows) + "</Relationships>"


def worksheet(rows, after=""):
    return (f'<worksheet xmlns="{MAIN}" xmlns:r="{RELS}"><sheetData>{rows}</sheetData>{after}'
            "</worksheet>")


def files_of(sheets, shared=None, styles=None, comments=None, names=None, defined=""):
    """The parts of a workbook of `sheets` (worksheet texts), named S1, S2... or by `names`; the
    shared strings, the styles, the first sheet's comments and the `defined` names (their
    elements) are written when given."""
    names = names or [f"S{n}" for n in range(1, len(sheets) + 1)]
    overrides = [("/xl/workbook.xml", "spreadsheetml.sheet.main+xml")]
    overrides += [(f"/xl/worksheets/sheet{n}.xml", "spreadsheetml.worksheet+xml")
                  for n in range(1, len(sheets) + 1)]
    book_rels = [(f"s{n}", "worksheet", f"worksheets/sheet{n}.xml") for n in range(1, len(sheets) + 1)]
    files = {f"xl/worksheets/sheet{n}.xml": text for n, text in enumerate(sheets, 1)}
    for name, kind, text, type_ in (
            ("sharedStrings", "sharedStrings", shared, "spreadsheetml.sharedStrings+xml"),
            ("styles", "styles", styles, "spreadsheetml.styles+xml")):
        if text is not None:
            files[f"xl/{name}.xml"] = text
            overrides.append((f"/xl/{name}.xml", type_))
            book_rels.append((name, kind, f"{name}.xml"))
    if comments is not None:
        files["xl/comments1.xml"] = comments
        files["xl/worksheets/_rels/sheet1.xml.rels"] = relationships(("c", "comments", "../comments1.xml"))
        overrides.append(("/xl/comments1.xml", "spreadsheetml.comments+xml"))
    files["[Content_Types].xml"] = (
        '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        '<Default Extension="xml" ContentType="application/xml"/>'
        + "".join(f'<Override PartName="{p}" ContentType="{TYPES}.{t}"/>' for p, t in overrides)
        + "</Types>")
    files["_rels/.rels"] = relationships(("r", "officeDocument", "xl/workbook.xml"))
    files["xl/_rels/workbook.xml.rels"] = relationships(*book_rels)
    files["xl/workbook.xml"] = (
        f'<workbook xmlns="{MAIN}" xmlns:r="{RELS}"><sheets>'
        + "".join(f'<sheet name={quoteattr(name)} sheetId="{n}" r:id="s{n}"/>'
                  for n, name in enumerate(names, 1))
        + f"</sheets>{defined}</workbook>")
    return files


def write(path, files, compression=zipfile.ZIP_DEFLATED):
    with zipfile.ZipFile(path, "w", compression) as archive:
        for name, data in files.items():
            archive.writestr(name, data)
    return path


def bomb(path, gigabytes):
    """A workbook whose one worksheet inflates to `gigabytes` of blanks between its rows."""
    files = files_of([worksheet("")])
    head, tail = files.pop("xl/worksheets/sheet1.xml").split("</sheetData>")
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=1) as archive:
        for name, data in files.items():
            archive.writestr(name, data)
        blanks = b" " * (1 << 24)
        with archive.open("xl/worksheets/sheet1.xml", "w", force_zip64=True) as entry:
            entry.write(head.encode())
            for _ in range(gigabytes << 6):
                entry.write(blanks)
            entry.write(("</sheetData>" + tail).encode())
    return path


def cell(reference, inner, kind=None, style=None):
    attributes = f' r="{reference}"' + (f' t="{kind}"' if kind else "") + (f' s="{style}"' if style else "")
    return f"<c{attributes}>{inner}</c>"


def row(number, *cells):
    return f'<row r="{number}">{"".join(cells)}</row>'


SHARED_ONE = f'<sst xmlns="{MAIN}" count="1" uniqueCount="1"><si><t>one</t></si></sst>'
STYLES_ONE = (f'<styleSheet xmlns="{MAIN}"><fonts count="1"><font><sz val="11"/></font></fonts>'
              '<fills count="1"><fill><patternFill patternType="none"/></fill></fills>'
              '<borders count="1"><border/></borders><cellXfs count="1"><xf fontId="0" fillId="0" '
              'borderId="0"/></cellXfs></styleSheet>')
GOOD_ROW = row(1, cell("A1", "<v>1</v>"), cell("B1", "<v>0</v>", "s"))
# A shape anchored past the sheet's last row.
FAR_DRAWING = (
    '<xdr:wsDr xmlns:xdr="http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing" '
    'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"><xdr:oneCellAnchor>'
    "<xdr:from><xdr:col>1</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>299999</xdr:row>"
    '<xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:ext cx="914400" cy="457200"/><xdr:sp macro="" '
    'textlink=""><xdr:nvSpPr><xdr:cNvPr id="2" name="far"/><xdr:cNvSpPr/></xdr:nvSpPr><xdr:spPr>'
    '<a:prstGeom prst="rect"><a:avLst/></a:prstGeom></xdr:spPr></xdr:sp><xdr:clientData/>'
    "</xdr:oneCellAnchor></xdr:wsDr>")


# Where a model file keeps what the cases below change: the fields of a FileData, a Revision, a
# Command and a MutationData, and of the mutations' data.
WORKBOOK_MUTATIONS = (1, 1, 5)
SHEET_MUTATIONS = (2, 2, 1, 5)
INSERT_SHEET_NAME = WORKBOOK_MUTATIONS + (2, 5)
SHEET_METADATA_NAME = SHEET_MUTATIONS + (5, 4)
SHEET_INFO_NAME = (3, 4)
ADD_DRAWING = WORKBOOK_MUTATIONS + (9,)
ADD_TABLE = WORKBOOK_MUTATIONS + (44,)
ADD_WORKBOOK_RANGE = WORKBOOK_MUTATIONS + (27,)
RANGE_ID, RANGE_TYPE = 3, 5
CHART_RANGE, FILTER_RANGE = 4, 2
SET_RANGE_VALUES = SHEET_MUTATIONS + (19, 5)
STRINGS, RICH_STRINGS = 1, 2

WRITE_CHARTED_WORKBOOK = r"""
import openpyxl, sys
from openpyxl.chart import BarChart, Reference
from openpyxl.worksheet.table import Table
w = openpyxl.Workbook()
s = w.active
s.title = "Data"
for row in (("name", "count"), ("one", 1), ("two", 2)):
    s.append(row)
chart = BarChart()
chart.add_data(Reference(s, min_col=2, min_row=1, max_row=3), titles_from_data=True)
s.add_chart(chart, "D2")
s.add_table(Table(displayName="Counts", ref="A1:B3"))
w.create_sheet("Other")["A1"] = "=SUM(Data!B2:B3)"
w.save(sys.argv[1])
"""


def fields(data):
    """The fields of protobuf bytes, in order, as (number, wire type, the field's bytes)."""
    at, out = 0, []
    while at < len(data):
        start = at
        key, at = _varint(data, at)
        if key & 7 == 0:
            _, at = _varint(data, at)
        elif key & 7 == 2:
            length, at = _varint(data, at)
            at += length
        else:
            at += {1: 8, 5: 4}[key & 7]
        out.append((key >> 3, key & 7, data[start:at]))
    return out


def rewritten(data, path, change):
    """`data` with every message at `path` (field numbers, from the outside in) replaced by what
    `change` makes of its bytes, or left out where that is None."""
    out = b""
    for number, wire, raw in fields(data):
        if number != path[0] or wire != 2:
            out += raw
            continue
        inner = payload(raw)
        inner = change(inner) if len(path) == 1 else rewritten(inner, path[1:], change)
        if inner is not None:
            out += _encode_varint(number << 3 | 2) + _encode_varint(len(inner)) + inner
    return out


def payload(raw):
    """The bytes of a length-delimited field, or the number of a varint one."""
    key, at = _varint(raw, 0)
    if key & 7 == 0:
        return _varint(raw, at)[0]
    _, at = _varint(raw, at)
    return raw[at:]


def value(data, number):
    """The first field `number` of protobuf bytes, as `payload` gives it; None without one."""
    return next((payload(raw) for n, _, raw in fields(data) if n == number), None)


def messages(data, path):
    """Every message at `path`, in order."""
    found = []
    rewritten(data, path, lambda inner: found.append(inner) or inner)
    return found


def without(*numbers):
    return lambda data: b"".join(raw for number, _, raw in fields(data) if number not in numbers)


def renamed(model, old, new):
    """The model with its sheet `old` named `new` in each place that holds the name."""
    old, new = old.encode(), new.encode()
    for path in (INSERT_SHEET_NAME, SHEET_METADATA_NAME):
        model = rewritten(model, path, lambda data: protobuf_field(1, new)
                          if data == protobuf_field(1, old) else data)
    return rewritten(model, SHEET_INFO_NAME, lambda data: new if data == old else data)


class SheetHostileTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)
        self.tmp = self.folder / "tmp"
        self.tmp.mkdir()

    def checked(self, flags, budget=BYTES_BUDGET):
        response, peak, _ = job({"doc_type": SHEET, "tmp_path": self.tmp, **flags},
                                seconds=SECONDS)
        self.assertNotIn(response["retCode"], CRASHES, response["retMsg"][-2000:])
        assert_within_budget(self, peak, budget)
        return response

    def round_trip(self, source, budget=BYTES_BUDGET):
        """Imports `source` and, when that gives a model, exports it; returns the import's answer
        and the exported package's parts (None when either job failed)."""
        model, out = self.folder / "model.pb", self.folder / "out.xlsx"
        model.unlink(missing_ok=True)
        out.unlink(missing_ok=True)
        # The patterns name the pictures that a source holds, so that its import writes a model.
        names = {"img_uri_pattern": "https://store/img", "att_uri_pattern": "https://store/att"}
        response = self.checked({"cmd_type": IMPORT, "out_type": BYTES, "src_path": source,
                                 "dst_path": model, **names}, budget)
        if response["retCode"] != 0:
            return response, None
        self.assertTrue(model.exists())
        exported = self.checked(
            {"cmd_type": EXPORT, "src_path": model, "dst_path": out, **names}, budget)
        if exported["retCode"] != 0:
            return response, None
        with zipfile.ZipFile(out) as archive:
            self.assertIsNone(archive.testzip())
            return response, {name: archive.read(name) for name in archive.namelist()}

    def source(self, files):
        return write(self.folder / "in.xlsx", files)

    def test_parts_that_cost_too_much_end_in_time(self):
        # Each answers an error or converts with its one good cell; none keeps the process long.
        nested = "(" * DEPTH + "1" + ")" * DEPTH
        calls = "SUM(" * DEPTH + "1" + ")" * DEPTH
        cases = {
            "entity bomb in a cell": files_of(
                [f"<!DOCTYPE worksheet [{LAUGHS}]>"
                 + worksheet(row(1, cell("A1", "<is><t>&l9;</t></is>", "inlineStr")))]),
            "entity bomb in the shared strings": files_of(
                [worksheet(GOOD_ROW)],
                shared=f'<!DOCTYPE sst [{LAUGHS}]><sst xmlns="{MAIN}"><si><t>&l9;</t></si></sst>'),
            "a formula nested in parentheses": files_of(
                [worksheet(GOOD_ROW + row(2, cell("A2", f"<f>{nested}</f><v>1</v>")))], SHARED_ONE),
            "a formula of nested calls": files_of(
                [worksheet(GOOD_ROW + row(2, cell("A2", f"<f>{calls}</f><v>1</v>")))], SHARED_ONE),
        }
        for name, files in cases.items():
            with self.subTest(name):
                self.round_trip(self.source(files))

    def test_a_zip_bomb_is_refused(self):
        source = bomb(self.folder / "bomb.xlsx", 4)
        self.assertLess(source.stat().st_size, 64 << 20)
        response, _ = self.round_trip(source)
        self.assertNotEqual(response["retCode"], 0)

    def test_indices_and_references_past_every_end(self):
        # An index or reference that names nothing is refused or left out by itself: the good
        # cell beside it comes back either way.
        cases = {
            "a shared string past the end": row(2, cell("A2", "<v>99</v>", "s")),
            "a negative shared string": row(2, cell("A2", "<v>-1</v>", "s")),
            "a style past the end": row(2, cell("A2", "<v>2</v>", style="9999")),
            "a row of 2^40": '<row r="1099511627776">' + cell("A1099511627776", "<v>2</v>") + "</row>",
            "a column past XFD": row(2, cell("XFE2", "<v>2</v>")),
            "a cell of row 2^40 in a row without number": "<row>" + cell("A1099511627776", "<v>2</v>") + "</row>",
            # Read as the least 32-bit number, whose row or column before it overflowed.
            "a row of 2^31": '<row r="2147483648">' + cell("A2", "<v>2</v>") + "</row>",
            "columns from 2^31": ("", '<col min="2147483648" max="2147483648" width="9"/>'),
        }
        for name, rows in cases.items():
            with self.subTest(name):
                rows, cols = rows if isinstance(rows, tuple) else (rows, "")
                sheet = worksheet(GOOD_ROW + rows)
                if cols:
                    sheet = sheet.replace("<sheetData>", f"<cols>{cols}</cols><sheetData>")
                files = files_of([sheet], SHARED_ONE, STYLES_ONE)
                response, parts = self.round_trip(self.source(files))
                if parts is not None:
                    self.assertIn(b"one", parts["xl/sharedStrings.xml"])

    def test_a_cell_of_100_megabytes_comes_back_whole(self):
        # No limit of the format holds a cell's text, so the cell converts.
        text = "x" * (100 << 20)
        files = files_of([worksheet(row(1, cell("A1", f"<is><t>{text}</t></is>", "inlineStr")))])
        response, parts = self.round_trip(self.source(files))
        self.assertEqual(response["retCode"], 0, response["retMsg"][-2000:])
        self.assertIn(f"<t>{text}</t>".encode(), parts["xl/sharedStrings.xml"])

    def test_too_many_sheets_answer_their_code(self):
        for count in (300, 10_000):
            with self.subTest(sheets=count):
                files = files_of([worksheet(GOOD_ROW)] * count, SHARED_ONE)
                response, _ = self.round_trip(self.source(files))
                self.assertNotEqual(response["retCode"], 0)

    def test_cells_spread_one_to_a_grid_block_are_refused_by_their_memory(self):
        # A cell every 64 rows down a sheet of the online size costs a block of 8 KiB each:
        # fifteen such sheets convert, forty pass the workbook's budget of blocks.
        spread = worksheet("".join(row(number, cell(f"A{number}", "<v>1</v>"))
                                   for number in range(1, 200_001, 64)))
        for count, code in ((15, 0), (40, 12018)):
            with self.subTest(sheets=count):
                files = files_of([spread] * count)
                response = self.checked({"cmd_type": IMPORT, "out_type": BYTES,
                                         "src_path": self.source(files),
                                         "dst_path": self.folder / "model.pb"})
                self.assertEqual(response["retCode"], code, response["retMsg"][-2000:])

    def test_styles_past_the_sheets_end_name_the_edge_that_cut_them(self):
        cases = {
            "a column past the last": (cell("CAA2", "", style="0"), "styles past column 2000 are"),
            "a row past the last": ('<row r="300000">' + cell("A300000", "", style="0") + "</row>",
                                    "styles past row 200000 are"),
        }
        for name, (styled, warning) in cases.items():
            with self.subTest(name):
                rows = GOOD_ROW + (styled if styled.startswith("<row") else row(2, styled))
                files = files_of([worksheet(rows)], SHARED_ONE, STYLES_ONE)
                response = self.checked({"cmd_type": IMPORT, "out_type": BYTES,
                                         "src_path": self.source(files),
                                         "dst_path": self.folder / "model.pb"})
                self.assertEqual(response["retCode"], 0, response["retMsg"][-2000:])
                self.assertIn(f"worksheet(S1) {warning} left out", response["retMsg"])

    def test_what_lies_past_the_sheets_end_is_told_by_kind(self):
        # Each kind left out is told once, with how many and the first; the good cell stays, and so
        # does a drawing there, which only does not widen the sheet.
        frozen = ('<pane ySplit="1" topLeftCell="{}" activePane="bottomLeft" state="frozen"/>'
                  '<selection pane="bottomLeft" activeCell="A2" sqref="A2"/>')
        views = ('<sheetViews><sheetView workbookViewId="0">' + frozen.format("A300000")
                 + "</sheetView></sheetViews>")
        after = ('<customSheetViews><customSheetView guid="{6A7E1B52-3C1D-4E55-9F0B-2D7A6C3E4F10}">'
                 + frozen.format("A300001") + "</customSheetView></customSheetViews>"
                 '<mergeCells count="3"><mergeCell ref="A300000:B300001"/><mergeCell ref="C1:D1"/>'
                 '<mergeCell ref="CAA1:CAB1"/></mergeCells>'
                 '<conditionalFormatting sqref="A300000"><cfRule type="expression" priority="1">'
                 "<formula>TRUE</formula></cfRule></conditionalFormatting>"
                 '<dataValidations count="1"><dataValidation type="whole" sqref="A300000">'
                 "<formula1>1</formula1></dataValidation></dataValidations>"
                 '<hyperlinks><hyperlink ref="A300000" location="S1!A1"/></hyperlinks>'
                 '<drawing r:id="d"/>')
        filtered = worksheet(GOOD_ROW, after).replace(
            "<sheetData>", views + "<sheetData>").replace(
            "</sheetData>", '</sheetData><autoFilter ref="A300000:B300001"/>')
        files = files_of([filtered], SHARED_ONE, STYLES_ONE)
        files["xl/worksheets/_rels/sheet1.xml.rels"] = relationships(
            ("d", "drawing", "../drawings/drawing1.xml"))
        files["xl/drawings/drawing1.xml"] = FAR_DRAWING
        files["[Content_Types].xml"] = files["[Content_Types].xml"].replace(
            "</Types>", f'<Override PartName="/xl/drawings/drawing1.xml" ContentType="{TYPES}.drawing+xml"/></Types>')
        response, parts = self.round_trip(self.source(files))
        self.assertEqual(response["retCode"], 0, response["retMsg"][-2000:])
        for warning in ("2 merges past the sheet's end are left out, the first at A300000:B300001",
                        "1 data validations past the sheet's end are left out, the first at A300000",
                        "1 hyperlinks past the sheet's end are left out, the first at A300000",
                        "1 auto filters past the sheet's end are left out, the first at "
                        "A300000:B300001",
                        "1 conditional formats past the sheet's end are left out, the first at "
                        "A300000",
                        "2 frozen panes past the sheet's end are left out, the first at A300000"):
            self.assertIn(f"worksheet(S1) {warning}", response["retMsg"])
        sheet = parts["xl/worksheets/sheet1.xml"]
        self.assertIn(b'<mergeCell ref="C1:D1"/>', sheet)
        self.assertNotIn(b"<pane", sheet)
        self.assertIn(b"<xdr:row>299999</xdr:row>", parts["xl/drawings/drawing1.xml"])

    def test_a_chart_sheet_is_told_by_name(self):
        files = files_of([worksheet(GOOD_ROW)], SHARED_ONE)
        files["xl/chartsheets/sheet1.xml"] = f'<chartsheet xmlns="{MAIN}"/>'
        files["xl/_rels/workbook.xml.rels"] = files["xl/_rels/workbook.xml.rels"].replace(
            "</Relationships>", f'<Relationship Id="c1" Type="{RELS}/chartsheet" '
            'Target="chartsheets/sheet1.xml"/></Relationships>')
        files["xl/workbook.xml"] = files["xl/workbook.xml"].replace(
            "</sheets>", '<sheet name="Chart 1" sheetId="9" r:id="c1"/></sheets>')
        files["[Content_Types].xml"] = files["[Content_Types].xml"].replace(
            "</Types>", '<Override PartName="/xl/chartsheets/sheet1.xml" '
            f'ContentType="{TYPES}.spreadsheetml.chartsheet+xml"/></Types>')
        response, _ = self.round_trip(self.source(files))
        self.assertEqual(response["retCode"], 0, response["retMsg"][-2000:])
        self.assertIn('sheet "Chart 1" is left out: chart sheets are not read', response["retMsg"])

    def test_a_bad_comment_reference_and_a_cut_package(self):
        comments = (f'<comments xmlns="{MAIN}"><authors><author>a</author></authors><commentList>'
                    '<comment ref="not a cell" authorId="0"><text><t>lost</t></text></comment>'
                    '<comment ref="A1" authorId="0"><text><t>kept</t></text></comment>'
                    "</commentList></comments>")
        # The comments of a two-step trip go to the caller's store, so the one-step trip shows them.
        files = files_of([worksheet(GOOD_ROW)], SHARED_ONE, comments=comments)
        out = self.folder / "out.xlsx"
        response = self.checked({"cmd_type": W2W, "src_path": self.source(files), "dst_path": out})
        self.assertEqual(response["retCode"], 0, response["retMsg"][-2000:])
        with zipfile.ZipFile(out) as archive:
            written = b"".join(archive.read(n) for n in archive.namelist() if "comments" in n)
        self.assertIn(b"kept", written)
        self.assertNotIn(b"lost", written)
        whole = self.source(files_of([worksheet(GOOD_ROW + "".join(
            row(n, cell(f"A{n}", f"<v>{n}</v>")) for n in range(2, 2000)))], SHARED_ONE)).read_bytes()
        for cut in (len(whole) // 3, len(whole) - 30):
            with self.subTest(cut=cut):
                source = self.folder / "cut.xlsx"
                source.write_bytes(whole[:cut])
                self.assertNotEqual(self.round_trip(source)[0]["retCode"], 0)

    def test_a_main_relationship_that_leads_to_no_workbook_is_refused(self):
        # The package's own relationships, or a worksheet, imported as an empty workbook with code
        # 0, and a missing workbook answered 2, a code of no meaning to the service.
        for target in ("_rels/.rels", "xl/missing.xml", "xl/worksheets/sheet1.xml"):
            with self.subTest(target=target):
                files = files_of([worksheet(GOOD_ROW)])
                files["_rels/.rels"] = relationships(("r", "officeDocument", target))
                response, _ = self.round_trip(self.source(files))
                self.assertEqual(response["retCode"], 14003, response["retMsg"][-2000:])

    def exported(self, model):
        """Exports the model bytes; returns the answer and the package's parts, or None."""
        source, out = self.folder / "hostile.pb", self.folder / "hostile.xlsx"
        source.write_bytes(model)
        out.unlink(missing_ok=True)
        response = self.checked({"cmd_type": EXPORT, "src_path": source, "dst_path": out})
        if response["retCode"] != 0:
            self.assertFalse(out.exists())
            return response, None
        with zipfile.ZipFile(out) as archive:
            self.assertIsNone(archive.testzip())
            parts = {name: archive.read(name) for name in archive.namelist()}
        judge("import openpyxl, sys\nopenpyxl.load_workbook(sys.argv[1])", out)
        return response, parts

    def test_models_that_name_what_they_do_not_hold(self):
        # A model answers a code of its own, or gives a package that opens and names nothing that
        # is not in it: never an id of the model in place of a reference.
        source = self.folder / "charted.xlsx"
        judge(WRITE_CHARTED_WORKBOOK, source)
        model = self.folder / "charted.pb"
        self.assertEqual(self.checked({"cmd_type": IMPORT, "out_type": BYTES, "src_path": source,
                                       "dst_path": model})["retCode"], 0)
        model = model.read_bytes()
        gone = b"999999"
        ids = {}
        for data in messages(model, ADD_WORKBOOK_RANGE):
            ids.setdefault(value(data, RANGE_TYPE), value(value(data, RANGE_ID), 1))
        chart_range, table_range = ids[CHART_RANGE], ids[FILTER_RANGE]
        cases = {
            "cells whose strings are missing": (
                rewritten(model, SET_RANGE_VALUES, without(STRINGS, RICH_STRINGS)), None),
            "a chart over a range that is gone": (rewritten(
                model, ADD_DRAWING, lambda data: data.replace(chart_range, gone)), b"#REF!"),
            "a table whose filter range is gone": (rewritten(
                model, ADD_TABLE, lambda data: data.replace(table_range, gone)), b"Counts"),
            "two sheets of one name": (renamed(model, "Data", "Other"), None),
            "a name that begins with an apostrophe": (renamed(model, "Data", "'Data"), None),
            "a name of 31 astral characters": (renamed(model, "Data", "\U0001F600" * 31), None),
            "a name with brackets": (renamed(model, "Data", "a[1]"), None),
        }
        for name, (hostile, kept) in cases.items():
            with self.subTest(name):
                response, parts = self.exported(hostile)
                if kept is None:
                    self.assertNotEqual(response["retCode"], 0)
                    continue
                self.assertEqual(response["retCode"], 0, response["retMsg"][-2000:])
                written = b"".join(parts.values())
                self.assertIn(kept, written)
                self.assertNotIn(gone, written)

    def test_sheet_names_with_apostrophes_and_astral_characters(self):
        # References to such a sheet come back quoted as the file had them, and a name past 31
        # UTF-16 units is cut at a whole character.
        name, long_name = "It's \U0001F600 ''x", "\U0001D4B3" * 40
        quoted = "'" + name.replace("'", "''") + "'"
        other = worksheet(row(1, cell("A1", f"<f>{quoted}!A1*2</f><v>2</v>"),
                              cell("B1", "<v>0</v>", "s")),
                          f'<hyperlinks><hyperlink ref="B1" location={quoteattr(quoted + "!A1")}/>'
                          "</hyperlinks>")
        files = files_of([worksheet(GOOD_ROW), worksheet(GOOD_ROW), other], SHARED_ONE,
                         names=[name, long_name, "Other"],
                         defined=f'<definedNames><definedName name="nm">{quoted}!$A$1'
                                 "</definedName></definedNames>")
        out = self.folder / "out.xlsx"
        response = self.checked({"cmd_type": W2W, "src_path": self.source(files), "dst_path": out})
        self.assertEqual(response["retCode"], 0, response["retMsg"][-2000:])
        read = judge("import json, openpyxl, sys\nw = openpyxl.load_workbook(sys.argv[1])\n"
                     "o = w['Other']\nprint(json.dumps([w.sheetnames, o['A1'].value, "
                     "o['B1'].hyperlink.location, w.defined_names['nm'].attr_text]))", out)
        names, formula, location, defined = json.loads(read)
        self.assertEqual(names, [name, "\U0001D4B3" * 15, "Other"])
        self.assertEqual(formula, f"={quoted}!A1*2")
        self.assertEqual(location, f"{quoted}!A1")
        self.assertEqual(defined, f"{quoted}!$A$1")

    @unittest.skipUnless((corpus.CORPUS / "broken").is_dir(), "no corpus of broken files here")
    def test_broken_workbooks_of_the_corpus(self):
        files = sorted(p for p in (corpus.CORPUS / "broken").iterdir()
                       if p.suffix in (".xlsx", ".xlsm", ".xls"))
        self.assertTrue(files)
        for source in files:
            with self.subTest(source.name):
                self.round_trip(source)


if __name__ == "__main__":
    unittest.main()
