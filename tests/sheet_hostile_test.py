"""Workbooks made to hurt: each job ends within 20 s and 1 GB with one JSON response, a model and
a package that open again, or an error code that is not a crash. A job that answers success keeps
what the file says: it never drops content that it could not read and calls that a success."""

import pathlib
import shutil
import tempfile
import time
import unittest
import zipfile

import corpus
from hostile_test import CRASHES, job
from program import BYTES, EXPORT, IMPORT, W2W

SHEET = 1
SECONDS = 20
BYTES_BUDGET = 1 << 30
BIG_CELL_BYTES_BUDGET = 3 << 29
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


def files_of(sheets, shared=None, styles=None, comments=None):
    """The parts of a workbook of `sheets` (worksheet texts); the shared strings, the styles and
    the first sheet's comments are written when given."""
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
        + "".join(f'<sheet name="S{n}" sheetId="{n}" r:id="s{n}"/>' for n in range(1, len(sheets) + 1))
        + "</sheets></workbook>")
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


class SheetHostileTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)
        self.tmp = self.folder / "tmp"
        self.tmp.mkdir()

    def checked(self, flags, budget=BYTES_BUDGET):
        start = time.monotonic()
        response, peak, _ = job({"doc_type": SHEET, "tmp_path": self.tmp, **flags})
        self.assertLess(time.monotonic() - start, SECONDS)
        self.assertNotIn(response["retCode"], CRASHES, response["retMsg"][-2000:])
        self.assertLess(peak, budget)
        return response

    def round_trip(self, source, budget=BYTES_BUDGET):
        """Imports `source` and, when that gives a model, exports it; returns the import's answer
        and the exported package's parts (None when either job failed)."""
        model, out = self.folder / "model.pb", self.folder / "out.xlsx"
        model.unlink(missing_ok=True)
        out.unlink(missing_ok=True)
        response = self.checked(
            {"cmd_type": IMPORT, "out_type": BYTES, "src_path": source, "dst_path": model}, budget)
        if response["retCode"] != 0:
            return response, None
        self.assertTrue(model.exists())
        exported = self.checked({"cmd_type": EXPORT, "src_path": model, "dst_path": out}, budget)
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
        }
        for name, rows in cases.items():
            with self.subTest(name):
                files = files_of([worksheet(GOOD_ROW + rows)], SHARED_ONE, STYLES_ONE)
                response, parts = self.round_trip(self.source(files))
                if parts is not None:
                    self.assertIn(b"one", parts["xl/sharedStrings.xml"])

    def test_a_cell_of_100_megabytes_comes_back_whole(self):
        # No limit of the format holds a cell's text, so the cell converts; its export holds the
        # text some ten times over (model, store, shared strings, the part's tree and its text).
        text = "x" * (100 << 20)
        files = files_of([worksheet(row(1, cell("A1", f"<is><t>{text}</t></is>", "inlineStr")))])
        response, parts = self.round_trip(self.source(files), BIG_CELL_BYTES_BUDGET)
        self.assertEqual(response["retCode"], 0, response["retMsg"][-2000:])
        self.assertIn(f"<t>{text}</t>".encode(), parts["xl/sharedStrings.xml"])

    def test_too_many_sheets_answer_their_code(self):
        for count in (300, 10_000):
            with self.subTest(sheets=count):
                files = files_of([worksheet(GOOD_ROW)] * count, SHARED_ONE)
                response, _ = self.round_trip(self.source(files))
                self.assertNotEqual(response["retCode"], 0)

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
