"""Plain text, HTML and Markdown into word documents, through the real program: each file is
imported, exported again, and the paragraphs of the .docx are read with python-docx, beside an
independent reading of the source."""

import json
import os
import pathlib
import random
import re
import shutil
import struct
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree
import zipfile
import zlib

import docx
import program
from program import EXPORT, IMPORT, JSON, WORD

READ_PARAGRAPHS = """
import sys, docx
print(repr([p.text for p in docx.Document(sys.argv[1]).paragraphs]))
"""

# Python's own decoding and line split of a text file.
TEXT = "Grüße, 日本語 and 中文\ttab\nsecond line\r\nthird\rfourth\n\nlast"
LATIN = "Café crème, naïve “quoted” text – price €5.\nSecond line of français à la carte."
JAPANESE = "日本語のテキストです。これは試験です。\n東京都に住んでいます。"
CHINESE = "中文文本测试，这是一个测试。\n我们在北京工作和学习。"
RUSSIAN = ("Съешь же ещё этих мягких французских булок, да выпей чаю.\n"
           "Широкая электрификация южных губерний даст мощный толчок подъёму сельского хозяйства.")
# The encoding's name in Python and the bytes of the file.
ENCODED_TEXTS = [
    ("utf-8", TEXT.encode("utf-8")),
    ("utf-8-sig", TEXT.encode("utf-8-sig")),
    ("utf-16", b"\xff\xfe" + TEXT.encode("utf-16-le")),
    ("utf-16", b"\xfe\xff" + TEXT.encode("utf-16-be")),
    ("cp1252", LATIN.encode("cp1252")),
    ("shift_jis", JAPANESE.encode("shift_jis")),
    ("gb18030", CHINESE.encode("gb18030")),
    ("cp1252", "Café crème".encode("cp1252")),
    ("koi8_r", RUSSIAN.encode("koi8_r")),
    ("cp1251", RUSSIAN.encode("cp1251")),
    # More ASCII than the first read holds, then Russian.
    ("cp1251", ("id,name,count\n" * 6000 + RUSSIAN).encode("cp1251")),
    # Not UTF-8, and nothing that the detector places: read in the encoding of one byte a character
    # whose letters fit one alphabet best, windows-1251 here, every byte a character.
    ("cp1251", b"good\nbad \xff\xfe byte \xe2\x82 cut\ngood"),
]


# The texts of the innermost blocks of a page, read by html5lib through BeautifulSoup, with white
# space collapsed but in pre and line breaks kept.
READ_BLOCKS = """
import re, sys, bs4
soup = bs4.BeautifulSoup(open(sys.argv[1], encoding="utf-8").read(), "html5lib")
blocks = ["p", "h1", "h2", "h3", "h4", "h5", "h6", "li", "pre", "blockquote", "div"]
texts = []
for block in soup.find_all(blocks):
    if block.find(blocks):
        continue
    for br in block.find_all("br"):
        br.replace_with("\\n")
    text = block.get_text()
    if block.name != "pre" and not block.find_parent("pre"):
        text = re.sub(r"[ \\t\\r\\f\\v]+", " ", text.replace("\\n", " ")).strip(" ")
    texts.append(text)
print(repr(texts))
"""

PAGE = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Page</title></head>
<body>
<h1>Title of the page</h1>
<p>First <b>bold</b> and <i>italic</i> words, x&nbsp;y.</p>
<ul><li>one</li><li>two</li></ul>
<ol><li>first</li><li>second</li></ol>
<p>A <a href="https://example.com/">link</a> inside.</p>
<pre>code line 1
code line 2</pre>
<blockquote>quoted text</blockquote>
<div>Grüße, 日本語</div>
</body></html>
"""


# The shapes of the tables, the numbered paragraphs and the bold and italic texts of a .docx.
READ_SHAPES = """
import sys, docx
d = docx.Document(sys.argv[1])
tables = [(len(t.rows), len(t.columns)) for t in d.tables]
numbered = sum(1 for p in d.paragraphs if p._p.pPr is not None and p._p.pPr.numPr is not None)
bold = [r.text for p in d.paragraphs for r in p.runs if r.bold]
italic = [r.text for p in d.paragraphs for r in p.runs if r.italic]
print(repr((tables, numbered, bold, italic)))
"""

# The same of an HTML page, read by html5lib through BeautifulSoup.
READ_PAGE_SHAPES = """
import sys, bs4
soup = bs4.BeautifulSoup(open(sys.argv[1], encoding="utf-8").read(), "html5lib")
tables = [(len(t.find_all("tr")), max(len(r.find_all(["td", "th"])) for r in t.find_all("tr")))
          for t in soup.find_all("table")]
bold = [b.get_text() for b in soup.find_all(["b", "strong"])]
italic = [i.get_text() for i in soup.find_all(["i", "em"])]
print(repr((tables, len(soup.find_all("li")), bold, italic)))
"""

# How often a letter stands in the text runs of a .docx, table cells included.
COUNT_TEXT = """
import re, sys, zipfile
xml = zipfile.ZipFile(sys.argv[1]).read("word/document.xml").decode()
print(sum(t.count(sys.argv[2]) for t in re.findall(r"<w:t(?: [^>]*)?>([^<]*)</w:t>", xml)))
"""

# For each table of a .docx: its grid columns, and each row's cells as their column spans.
READ_GRIDS = """
import sys, zipfile
from xml.etree import ElementTree
W = "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}"
body = ElementTree.fromstring(zipfile.ZipFile(sys.argv[1]).read("word/document.xml"))
grids = []
for table in body.iter(W + "tbl"):
    columns = [int(c.get(W + "w")) for c in table.find(W + "tblGrid")]
    rows = [[int(c.find(f"{W}tcPr/{W}gridSpan").get(W + "val"))
             if c.find(f"{W}tcPr/{W}gridSpan") is not None else 1 for c in row.findall(W + "tc")]
            for row in table.findall(W + "tr")]
    grids.append((columns, rows))
print(repr(grids))
"""

TABLE_PAGE = """<html><body><p>Before <b>bold</b> and <i>italic</i>.</p>
<table border="1"><tr><th>h1</th><th>h2</th></tr><tr><td>a</td><td>b</td></tr>
<tr><td>c</td><td>d</td></tr></table>
<ol><li>one</li><li>two</li><li>three</li></ol></body></html>
"""

# Faults of a .docx that a reader may refuse or repair: a grid column without a positive width, a
# list level outside 0-8 or one that its numbering does not define, an extent or offset outside its
# field's range, a relationship id that its part does not have.
CHECK_FIELDS = """
import sys, zipfile
from xml.etree import ElementTree
W = "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}"
A = "{http://schemas.openxmlformats.org/drawingml/2006/main}"
WP = "{http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing}"
R = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}"
COORDINATE = 27273042316900
faults = []
for path in sys.argv[1:]:
    package = zipfile.ZipFile(path)
    defined = {}  # numbering instance: the levels its abstract numbering defines
    if "word/numbering.xml" in package.namelist():
        numbering = ElementTree.fromstring(package.read("word/numbering.xml"))
        abstract = {a.get(W + "abstractNumId"): {l.get(W + "ilvl") for l in a.iter(W + "lvl")}
                    for a in numbering.iter(W + "abstractNum")}
        defined = {n.get(W + "numId"): abstract.get(n.find(W + "abstractNumId").get(W + "val"),
                                                    set())
                   for n in numbering.iter(W + "num")}
    for number in ElementTree.fromstring(package.read("word/document.xml")).iter(W + "numPr"):
        num, ilvl = number.find(W + "numId"), number.find(W + "ilvl")
        if num is not None and num.get(W + "val") != "0" and (ilvl is None or ilvl.get(
                W + "val") not in defined.get(num.get(W + "val"), set())):
            faults.append(f"{path.rsplit('/', 1)[-1]} level {ElementTree.tostring(number)}")
    parts = [n for n in package.namelist() if n.startswith("word/") and n.endswith(".xml")]
    for name in parts:
        folder, base = name.rsplit("/", 1)
        rels = f"{folder}/_rels/{base}.rels"
        ids = ({r.get("Id") for r in ElementTree.fromstring(package.read(rels))}
               if rels in package.namelist() else set())
        for e in ElementTree.fromstring(package.read(name)).iter():
            where = f"{path.rsplit('/', 1)[-1]} {name} {e.tag.rsplit('}', 1)[-1]}"
            faults += [f"{where} {key}={value!r}" for key, value in e.attrib.items()
                       if key.startswith(R) and (not value or value not in ids)]
            if e.tag == W + "gridCol" and not int(e.get(W + "w", "0")) > 0:
                faults.append(f"{where} {e.get(W + 'w')}")
            elif e.tag == W + "ilvl" and not 0 <= int(e.get(W + "val")) <= 8:
                faults.append(f"{where} {e.get(W + 'val')}")
            elif e.tag == W + "lvl" and not 0 <= int(e.get(W + "ilvl")) <= 8:
                faults.append(f"{where} {e.get(W + 'ilvl')}")
            elif e.tag in (WP + "extent", A + "ext", A + "chExt") and not all(
                    0 <= int(e.get(a)) <= COORDINATE for a in ("cx", "cy")):
                faults.append(f"{where} {e.attrib}")
            elif e.tag in (A + "off", A + "chOff") and not all(
                    abs(int(e.get(a))) <= COORDINATE for a in ("x", "y")):
                faults.append(f"{where} {e.attrib}")
            elif e.tag == WP + "docPr" and not 0 <= int(e.get("id")) < 2**32:
                faults.append(f"{where} {e.get('id')}")
print(repr(faults))
"""

# Picture addresses that the import keeps but never fetches: remote ones of each kind, inline data
# and names of local files.
UNFETCHED = ["https://example.invalid/a.svg", "https://example.invalid/b.png",
             "data:image/png;base64,iVBORw0KGgo=", "picture.png", "/etc/hostname"]

# Sources of each road for a reader to open again: lists nested beyond nine levels, spans and
# lengths out of every range, pictures with such sizes, and Markdown of each extension.
REOPENED = {
    "text.txt": TEXT,
    "page.html": PAGE,
    "table.html": TABLE_PAGE,
    "spans.html": '<table border="1"><tr><td colspan="2147483647" rowspan="2147483647" '
                  'width="1e30px" style="border:1e30px solid">a</td><td>b</td></tr>'
                  '<tr><td style="width:-5px">c</td></tr></table>',
    "nested.html": "<ul><li>x" * 20 + "<ol><li>y</li></ol>",
    "levels.html": "<html><head><style>@list l0:level1{mso-level-number-format:bullet}\n"
                   "@list l0:level12{mso-level-number-format:bullet}</style></head><body>"
                   "<p style='mso-list:l0 level12 lfo1'>deep</p>"
                   "<p style='mso-list:l0 level1 lfo1'>top</p></body></html>",
    "pictures.html": '<p>a<img src="https://example.org/a.png" width="1e30px" height="99999999999">'
                     '<img src="https://example.org/b.png" style="width:-5px;height:1e30px">'
                     '<img src="https://example.org/c.png" width="0" height="0"></p>',
    "notes.md": "# Title\n\nSome *italic*, **bold**, `code`, ~~struck~~, https://example.com and "
                "[a link](other.md).\n\n" + "".join("  " * i + "- level\n" for i in range(12)) +
                "\n- [x] done\n- [ ] open\n\n> quoted\n\n```\ncode\nblock\n```\n\n"
                "| a | b |\n|---|:-:|\n| 1 | 2 |\n\n![picture](https://example.org/p.png)\n",
    "unfetched.md": "".join(f"![{n}]({a}) " for n, a in enumerate(UNFETCHED)),
    "unfetched.html": "".join(f'<p><img src="{a}" alt="{n}"></p>' for n, a in enumerate(UNFETCHED)),
}



W_MAIN = "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}"


def png_chunk(kind, data):
    """A chunk of a PNG: its length, its kind, `data` and their checksum."""
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def paragraph_looks(package):
    """Each paragraph of the body, tables included, in document order: its text and what it looks
    like, its paragraph style's properties beneath its own."""
    with zipfile.ZipFile(package) as files:
        body = ElementTree.fromstring(files.read("word/document.xml"))
        styles = ElementTree.fromstring(files.read("word/styles.xml"))
    style_pprs = {s.get(W_MAIN + "styleId"): s.find(W_MAIN + "pPr") for s in styles}
    looks = []
    for paragraph in body.iter(W_MAIN + "p"):
        ppr = paragraph.find(W_MAIN + "pPr")
        own = [ppr] if ppr is not None else []
        style = ppr.find(W_MAIN + "pStyle") if ppr is not None else None
        if style is not None and style_pprs.get(style.get(W_MAIN + "val")) is not None:
            own.append(style_pprs[style.get(W_MAIN + "val")])
        look = {}
        for properties in reversed(own):
            if (jc := properties.find(W_MAIN + "jc")) is not None:
                look["jc"] = jc.get(W_MAIN + "val")
            if properties.find(W_MAIN + "bidi") is not None:
                look["bidi"] = True
        runs = [r for r in paragraph.iter(W_MAIN + "r") if r.find(W_MAIN + "t") is not None]
        for run in runs:
            rpr = run.find(W_MAIN + "rPr")
            if rpr is None:
                continue
            for name, field in [("rFonts", "ascii"), ("color", "val"), ("shd", "fill"),
                                ("sz", "val")]:
                if (element := rpr.find(W_MAIN + name)) is not None:
                    look.setdefault(name, set()).add(element.get(W_MAIN + field))
        if runs and all(r.find(f"{W_MAIN}rPr/{W_MAIN}rtl") is not None for r in runs):
            look["rtl"] = True
        looks.append(("".join(t.text or "" for t in paragraph.iter(W_MAIN + "t")), look))
    return looks


def left_indents(package):
    """The text of each paragraph of the body that holds some, and its left indent in twips."""
    return [(text, left) for text, left, _ in placed_indents(package)]


def placed_indents(package):
    """The text of each paragraph of the body that holds some, its left indent in twips and, for
    a numbered one, where its number stands: each of the indent's sides from the paragraph's own
    properties, else its numbering level's, else its paragraph style's, as readers take them."""
    with zipfile.ZipFile(package) as files:
        body = ElementTree.fromstring(files.read("word/document.xml"))
        styles = ElementTree.fromstring(files.read("word/styles.xml"))
        numbering = (ElementTree.fromstring(files.read("word/numbering.xml"))
                     if "word/numbering.xml" in files.namelist() else None)
    def sides(indent):
        return {} if indent is None else {side: int(float(indent.get(W_MAIN + side)))
                                          for side in ("left", "hanging")
                                          if indent.get(W_MAIN + side) is not None}
    style_sides = {style.get(W_MAIN + "styleId"): sides(style.find(f"{W_MAIN}pPr/{W_MAIN}ind"))
                   for style in styles.iter(W_MAIN + "style")}
    level_sides = {}
    if numbering is not None:
        abstract = {a.get(W_MAIN + "abstractNumId"): a
                    for a in numbering.iter(W_MAIN + "abstractNum")}
        for num in numbering.iter(W_MAIN + "num"):
            levels = abstract[num.find(W_MAIN + "abstractNumId").get(W_MAIN + "val")]
            for level in levels.iter(W_MAIN + "lvl"):
                level_sides[(num.get(W_MAIN + "numId"), level.get(W_MAIN + "ilvl"))] = sides(
                    level.find(f"{W_MAIN}pPr/{W_MAIN}ind"))
    placed = []
    for paragraph in body.iter(W_MAIN + "p"):
        text = "".join(t.text or "" for t in paragraph.iter(W_MAIN + "t"))
        if not text:
            continue
        style = paragraph.find(f"{W_MAIN}pPr/{W_MAIN}pStyle")
        number = paragraph.find(f"{W_MAIN}pPr/{W_MAIN}numPr")
        level = {}
        if number is not None:
            level = level_sides.get((number.find(W_MAIN + "numId").get(W_MAIN + "val"),
                                     number.find(W_MAIN + "ilvl").get(W_MAIN + "val")), {})
        found = {**style_sides.get(style.get(W_MAIN + "val") if style is not None else None, {}),
                 **level, **sides(paragraph.find(f"{W_MAIN}pPr/{W_MAIN}ind"))}
        left = found.get("left", 0)
        placed.append((text, left, left - found.get("hanging", 0) if number is not None else None))
    return placed


class TextImportTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def import_file(self, source):
        """The response of importing `source` into the folder's model file."""
        return program.respond({"doc_type": WORD, "cmd_type": IMPORT, "src_path": source,
                                "dst_path": self.folder / "model.json", "out_type": JSON})

    def export_model(self):
        """The .docx exported from the folder's model file."""
        exported = self.folder / "out.docx"
        flags = {"doc_type": WORD, "cmd_type": EXPORT, "src_path": self.folder / "model.json",
                 "dst_path": exported}
        self.assertEqual(program.respond(flags)["retCode"], 0)
        return exported

    def read_page(self, page, script):
        """What `script` prints of the .docx of the HTML `page`; it has the package as `z` and the
        main namespace as `W`."""
        source = self.folder / "page.html"
        source.write_text(page)
        return program.judge(
            "import sys, zipfile\nfrom xml.etree import ElementTree\n"
            "W = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'\n"
            "z = zipfile.ZipFile(sys.argv[1])\n" + script, self.export(source))

    def export(self, source):
        """The .docx of `source`, imported and exported again; both must succeed."""
        response = self.import_file(source)
        self.assertEqual(response["retCode"], 0, response["retMsg"][-300:])
        self.assertEqual(program.error_lines(response), [])
        return self.export_model()

    def export_text(self, name, text):
        """The .docx of a source named `name` that holds `text`."""
        source = self.folder / name
        source.write_text(text, encoding="utf-8")
        return self.export(source)

    def exported_parts(self, name, text, *parts):
        """The parsed parts of the .docx of a source named `name` that holds `text`."""
        with zipfile.ZipFile(self.export_text(name, text)) as package:
            return [ElementTree.fromstring(package.read(part)) for part in parts]

    def round_trip(self, source):
        """The response of the import and the paragraph texts of the exported .docx."""
        response = self.import_file(source)
        if response["retCode"] != 0:
            return response, None
        self.assertEqual(program.error_lines(response), [])
        return response, eval(program.judge(READ_PARAGRAPHS, self.export_model()))

    def test_each_line_of_each_encoding_is_a_paragraph(self):
        for name, data in ENCODED_TEXTS:
            with self.subTest(encoding=name):
                source = self.folder / "in.txt"
                source.write_bytes(data)
                expected = data.decode(name, "replace")
                response, paragraphs = self.round_trip(source)
                self.assertEqual(response["retCode"], 0, response)
                self.assertEqual(paragraphs, expected.splitlines())

    def test_html_paragraphs_equal_the_blocks_of_html5lib(self):
        for name in ["page.html", "page.HTM", "page"]:
            with self.subTest(name=name):
                source = self.folder / name
                source.write_text(PAGE, encoding="utf-8")
                expected = eval(program.judge(READ_BLOCKS, source))
                response, paragraphs = self.round_trip(source)
                self.assertEqual(response["retCode"], 0, response)
                self.assertEqual([p.replace("\\n", "\n") for p in paragraphs], expected)

    def test_markdown_paragraphs_equal_its_blocks(self):
        markdown = "First paragraph with **bold** and *italic*.\n\nSecond ~~struck~~ one.\n"
        for name in ["notes.md", "notes.markdown"]:
            with self.subTest(name=name):
                source = self.folder / name
                source.write_text(markdown, encoding="utf-8")
                response, paragraphs = self.round_trip(source)
                self.assertEqual(response["retCode"], 0, response)
                self.assertEqual(paragraphs, ["First paragraph with bold and italic.",
                                              "Second struck one."])

    def test_html_tables_lists_and_emphasis_keep_their_shapes(self):
        source = self.folder / "table.html"
        source.write_text(TABLE_PAGE, encoding="utf-8")
        tables, numbered, bold, italic = eval(program.judge(READ_SHAPES, self.export(source)))
        expected = eval(program.judge(READ_PAGE_SHAPES, source))
        # The header cells are bold as well, as browsers show them.
        self.assertEqual((tables, numbered, [b for b in bold if b not in ("h1", "h2")], italic),
                         expected)

    def test_html_in_each_encoding_declared_and_undeclared(self):
        pages = [("utf-8", TEXT), ("utf-8-sig", TEXT), ("utf-16", TEXT), ("cp1252", LATIN),
                 ("shift_jis", JAPANESE), ("gb18030", CHINESE)]
        for encoding, text in pages:
            for declared in [True, False]:
                with self.subTest(encoding=encoding, declared=declared):
                    lines = [line for line in text.replace("\r", "\n").split("\n") if line]
                    body = "".join(f"<p>{line}</p>" for line in lines)
                    meta = f'<meta charset="{encoding}">' if declared else ""
                    source = self.folder / "page.html"
                    source.write_bytes(f"<html><head>{meta}</head><body>{body}</body></html>"
                                       .encode(encoding))
                    response, paragraphs = self.round_trip(source)
                    self.assertEqual(response["retCode"], 0, response)
                    self.assertEqual(paragraphs, [" ".join(line.split()) for line in lines])

    def test_column_spans_stay_within_the_grid(self):
        # HTML reads a span of 0 or less, or one that is no number, as 1, and bounds it at 1,000.
        for colspan in ("2147483647", "0", "-3", "two", "3"):
            for attributes in ("", ' rowspan="2147483647"', ' width="1e30px" style="border:1px solid"'):
                with self.subTest(colspan=colspan, attributes=attributes):
                    source = self.folder / "page.html"
                    source.write_text(f'<html><body><table><tr><td colspan="{colspan}"{attributes}>a'
                                      "</td><td>b</td></tr><tr><td>c</td></tr></table></body></html>")
                    exported = self.export(source)
                    [(columns, rows)] = eval(program.judge(READ_GRIDS, exported))
                    self.assertTrue(all(width > 0 for width in columns), columns)
                    self.assertEqual(sum(rows[0]), len(columns))
                    self.assertTrue(all(0 < span and sum(row) <= len(columns)
                                        for row in rows for span in row), rows)
                    self.assertEqual(int(program.judge(COUNT_TEXT, exported, "a")), 1)

    def test_a_table_in_a_cell_stays_in_it_and_the_tables_after_it_do_not(self):
        # Each table counts its nesting level from the table open around it: the cells after a
        # nested table, and the next table of the page, are outer cells again.
        found = self.read_page(
            "<html><body><table><tr><td>a<table><tr><td>in</td></tr></table></td>"
            "<td>b</td></tr><tr><td>c</td><td>d</td></tr></table>"
            "<table><tr><td>e</td></tr></table></body></html>",
            "body = ElementTree.fromstring(z.read('word/document.xml')).find(W + 'body')\n"
            "text = lambda e: ''.join(t.text or '' for t in e.iter(W + 't'))\n"
            "print([[[(text(c), [text(n) for n in c.iter(W + 'tbl')]) for c in r.findall(W + 'tc')]"
            " for r in t.findall(W + 'tr')] for t in body.findall(W + 'tbl')])\n")
        self.assertEqual(found, "[[[('ain', ['in']), ('b', [])], [('c', []), ('d', [])]], "
                                "[[('e', [])]]]\n")

    def test_margins_of_zero_without_a_unit_keep_the_others_on_their_sides(self):
        found = self.read_page(
            '<html><body><p style="margin: 0 0 0 36pt">a</p><p style="margin: 1pt 0">b</p>'
            "</body></html>",
            "styles = ElementTree.fromstring(z.read('word/styles.xml'))\n"
            "own = {s.get(W + 'styleId'): s for s in styles.iter(W + 'style')}\n"
            "for p in ElementTree.fromstring(z.read('word/document.xml')).iter(W + 'p'):\n"
            "    style = own[p.find(W + 'pPr/' + W + 'pStyle').get(W + 'val')]\n"
            "    print([(e.tag[len(W):], sorted((k[len(W):], v) for k, v in e.attrib.items()))\n"
            "           for e in style.find(W + 'pPr')])\n")
        self.assertEqual(found.splitlines(), [
            "[('spacing', [('after', '0'), ('before', '0')]), ('ind', [('left', '720'), "
            "('right', '0')])]",
            "[('spacing', [('after', '20'), ('before', '20')]), ('ind', [('left', '0'), "
            "('right', '0')])]"])

    def test_a_font_named_by_several_words_keeps_its_whole_name(self):
        found = self.read_page(
            '<html><body><p><span style="font-family: Times New Roman, serif">a</span>'
            "<span style=\"font-family: 'Segoe UI', sans-serif\">b</span>"
            '<span style="font: 12pt Comic Sans MS">c</span></p></body></html>',
            "print([f.get(W + 'ascii') for f in "
            "ElementTree.fromstring(z.read('word/document.xml')).iter(W + 'rFonts')])\n")
        self.assertEqual(found, "['Times New Roman', 'Segoe UI', 'Comic Sans MS']\n")

    def test_a_font_shorthand_keeps_its_size_whatever_its_line_height(self):
        found = self.read_page(
            '<html><body><p><span style="font: 14px/1.5 Arial">a</span>'
            '<span style="font: bold 16px/normal Arial">b</span>'
            '<span style="font: 12pt/20px Arial">c</span>'
            '<span style="font: 10pt / 20px Georgia, serif">d</span></p></body></html>',
            "print([(r.find(W + 'rPr/' + W + 'rFonts').get(W + 'ascii'), "
            "r.find(W + 'rPr/' + W + 'sz').get(W + 'val')) for r in "
            "ElementTree.fromstring(z.read('word/document.xml')).iter(W + 'r')])\n")
        self.assertEqual(
            found, "[('Arial', '21'), ('Arial', '24'), ('Arial', '24'), ('Georgia', '20')]\n")

    def test_a_rule_for_a_language_meets_its_regional_forms_and_what_they_hold(self):
        found = self.read_page(
            '<html lang="en-US"><head><style>p:lang(en) { color: #ff0000 }</style></head>'
            '<body><p>a</p><p lang="fr">b</p></body></html>',
            "print([(''.join(t.text or '' for t in r.iter(W + 't')), "
            "[c.get(W + 'val') for c in r.iter(W + 'color')]) for r in "
            "ElementTree.fromstring(z.read('word/document.xml')).iter(W + 'r')])\n")
        self.assertEqual(found, "[('a', ['ff0000']), ('b', [])]\n")

    def test_a_border_of_zero_without_a_unit_draws_none(self):
        found = self.read_page(
            "<html><head><style>td { border: 1px solid black } td.none { border: 0 }</style>"
            '</head><body><table><tr><td class="none">a</td><td style="border-top: 0">b</td>'
            "<td>c</td></tr></table></body></html>",
            "for borders in ElementTree.fromstring(z.read('word/document.xml')).iter("
            "W + 'tcBorders'):\n"
            "    print([(e.tag[len(W):], e.get(W + 'val')) for e in borders])\n")
        self.assertEqual(found.splitlines(), [
            "[('top', 'none'), ('left', 'none'), ('bottom', 'none'), ('right', 'none')]",
            "[('top', 'none'), ('left', 'single'), ('bottom', 'single'), ('right', 'single')]",
            "[('top', 'single'), ('left', 'single'), ('bottom', 'single'), ('right', 'single')]"])

    def test_white_space_of_an_element_inside_pre_is_its_own(self):
        found = self.read_page(
            '<html><body><pre>a  b <span style="white-space: nowrap">c   d</span> '
            '<span style="white-space: normal">e   f</span> g  h</pre></body></html>',
            "print([''.join(t.text or '' for t in p.iter(W + 't')) for p in "
            "ElementTree.fromstring(z.read('word/document.xml')).iter(W + 'p')])\n")
        self.assertEqual(found, "['a  b c d e f g  h']\n")

    def test_list_styles_number_their_own_lists_in_their_own_font(self):
        # Bullets are characters of the symbol font: in the text font they show as other letters,
        # and numbers in the symbol font as its symbols. A style given to one bulleted list leaves
        # the other bulleted lists as they are, and a list nested in a styled one shows its own
        # kind's marker, as in a browser, as do lists nested side by side in different styles.
        found = self.read_page(
            '<html><body><ol style="list-style-type:disc"><li>a</li></ol><ul><li>b</li></ul>'
            '<ul style="list-style-type:decimal"><li>c</li></ul>'
            '<ul><li>d<ul><li>e</li></ul></li></ul>'
            '<ol style="list-style-type:lower-alpha"><li>f<ul><li>g</li></ul><ol><li>h</li></ol>'
            '</li></ol><ol><li>i<ol type="I"><li>j</li></ol></li><li>k<ol type="a"><li>l</li>'
            '</ol></li></ol></body></html>',
            "n = ElementTree.fromstring(z.read('word/numbering.xml'))\n"
            "font = lambda l: l.find(f'{W}rPr/{W}rFonts') is not None and "
            "l.find(f'{W}rPr/{W}rFonts').get(W + 'ascii')\n"
            "kinds = {a.get(W + 'abstractNumId'): {l.get(W + 'ilvl'): (l.find(W + 'numFmt')"
            ".get(W + 'val'), font(l)) for l in a.iter(W + 'lvl')} for a in n.iter(W + 'abstractNum')}\n"
            "nums = {m.get(W + 'numId'): m.find(W + 'abstractNumId').get(W + 'val')"
            " for m in n.iter(W + 'num')}\n"
            "for p in ElementTree.fromstring(z.read('word/document.xml')).iter(W + 'p'):\n"
            "    number = p.find(f'{W}pPr/{W}numPr')\n"
            "    if number is not None:\n"
            "        level = number.find(W + 'ilvl').get(W + 'val')\n"
            "        print(''.join(t.text or '' for t in p.iter(W + 't')), level,"
            " *kinds[nums[number.find(W + 'numId').get(W + 'val')]][level])\n")
        self.assertEqual(found, "a 0 bullet Wingdings\nb 0 bullet Wingdings\nc 0 decimal False\n"
                                "d 0 bullet Wingdings\ne 1 bullet Wingdings\n"
                                "f 0 lowerLetter False\ng 1 bullet Wingdings\nh 1 decimal False\n"
                                "i 0 decimal False\nj 1 upperRoman False\nk 0 decimal False\n"
                                "l 1 lowerLetter False\n")

    def test_nested_and_empty_blocks_keep_every_text(self):
        depth = 300
        forms = [("<ul><li>x", ""), ("<ul><li>x", "</li></ul>"), ("<ol><li>x", ""),
                 ("<table><tr><td>x", ""), ("<table><tr><td>x", "</td></tr></table>"),
                 ("<div><table><tr><td><ul><li>x", ""),
                 # Text before a table in a block of a list item.
                 ("<div><table><tr><td><ul><li><blockquote>x", ""), ("<ul><li><div>x<table><tr><td>", "")]
        pages = [(opening * depth + closing * depth, depth) for opening, closing in forms]
        # Empty items and tables beside text.
        pages += [("<ul>x<li></li>x</ul>", 2), ("<table><tr><td>x<table></table>x</td></tr></table>", 2)]
        # A link around a table, as documentation pages put one around a picture.
        pages += [('<p>x</p><a href="u"><center><table><tr><td>x<img src="p.gif"></td></tr></table>'
                   "</center></a>", 2)]
        # Text in a block without a handler of its own, before a table.
        pages += [("<center>x</center><table><tr><td>x</td></tr></table>", 2), ("<table><form>x", 1)]
        # An anchor without a target before a table.
        pages += [('<a name="n"></a><table border="1"><tr><td>x</td></tr></table>', 1)]
        for body, count in pages:
            with self.subTest(body=body[:60]):
                source = self.folder / "page.html"
                source.write_text(f"<html><body>{body}</body></html>")
                self.assertEqual(int(program.judge(COUNT_TEXT, self.export(source), "x")), count)

    def test_an_empty_file_is_an_empty_document(self):
        for name in ["empty.txt", "empty.md"]:
            with self.subTest(name=name):
                source = self.folder / name
                source.write_bytes(b"")
                response, paragraphs = self.round_trip(source)
                self.assertEqual(response["retCode"], 0, response)
                self.assertLessEqual(len(paragraphs), 1)
                self.assertEqual("".join(paragraphs), "")

    def test_a_picture_keeps_its_alternative_text_as_its_description(self):
        # A page's and a Markdown picture's alike.
        sources = {"alt.html": '<p><img src="https://example.org/a.png" alt="A red &amp; round '
                               'square" width="20" height="10"></p>',
                   "alt.md": "![A red & round square](https://example.org/a.png)\n"}
        for name, text in sources.items():
            with self.subTest(name=name):
                [document] = self.exported_parts(name, text, "word/document.xml")
                descriptions = [element.get("descr") for element in document.iter()
                                if element.tag.endswith("}docPr") or
                                element.tag.endswith("}cNvPr")]
                self.assertEqual(descriptions, ["A red & round square"] * 2)

    def test_pages_keep_captions_direction_code_and_their_old_attributes(self):
        # Each page, and what some of its paragraphs look like (a subset of each look).
        cases = [
            ('<table><caption>My caption</caption><tr><th>Head A</th></tr></table>',
             [("My caption", {"jc": "center"}), ("Head A", {})]),
            ('<table><caption style="caption-side: bottom">Below</caption><tr><td>a</td></tr>'
             '</table>', [("a", {}), ("Below", {"jc": "center"})]),
            ('<table><caption align="bottom">Under</caption><tr><td>b</td></tr></table>',
             [("b", {}), ("Under", {"jc": "center"})]),
            ('<html dir="rtl"><body><p>שלום</p><p dir="ltr">left</p><table><tr><td>תא</td></tr>'
             '</table></body></html>',
             [("שלום", {"bidi": True, "rtl": True}), ("left", {}),
              ("תא", {"bidi": True, "rtl": True})]),
            ('<div style="direction: rtl">مرحبا</div>', [("مرحبا", {"bidi": True, "rtl": True})]),
            ('<pre>pre</pre><p><code>code</code> <kbd>kbd</kbd> <samp>samp</samp></p>',
             [("pre", {"rFonts": {"Courier New"}}),
              ("code kbd samp", {"rFonts": {"Courier New"}})]),
            ('<p align="right">right</p><div align="center">centre</div><center>middle</center>',
             [("right", {"jc": "right"}), ("centre", {"jc": "center"}),
              ("middle", {"jc": "center"})]),
            ('<p><font color="#ff0000" face="Arial" size="5">font</font></p>',
             [("font", {"color": {"ff0000"}, "rFonts": {"Arial"}, "sz": {"36"}})]),
            ('<p><font size="+1">bigger</font></p>', [("bigger", {"sz": {"27"}})]),
            # Colours without their "#", and a step too large for any sum, held to size 7.
            ('<p><font color="0000ff" size="+2147483647">largest</font></p>',
             [("largest", {"color": {"0000ff"}, "sz": {"72"}})]),
            ('<p><mark>marked</mark></p>', [("marked", {"shd": {"ffff00"}, "color": {"000000"}})]),
            # The style sheet outranks an attribute.
            ('<style>p { text-align: left }</style><p align="right">css</p>',
             [("css", {"jc": "left"})]),
        ]
        for page, expected in cases:
            with self.subTest(page=page):
                source = self.folder / "page.html"
                source.write_text(page, encoding="utf-8")
                looks = paragraph_looks(self.export(source))
                found = [(text, look) for text, look in looks if text]
                self.assertEqual([text for text, _ in found], [text for text, _ in expected])
                for (text, look), (_, wanted) in zip(found, expected):
                    for name, value in wanted.items():
                        self.assertEqual(look.get(name), value, (text, name, looks))
                    if not wanted.get("bidi"):
                        self.assertNotIn("bidi", look, text)

    def test_old_attributes_colour_tables_and_cells(self):
        [body] = self.exported_parts(
            "page.html", '<table bgcolor="#00ff00"><tr valign="top"><td bgcolor="yellow">a</td>'
            '<td bgcolor="ff0000" valign="bottom">b</td></tr></table>', "word/document.xml")
        table = body.find(f"{W_MAIN}body/{W_MAIN}tbl")
        self.assertEqual(table.find(f"{W_MAIN}tblPr/{W_MAIN}shd").get(W_MAIN + "fill"), "00ff00")
        cells = [cell.find(W_MAIN + "tcPr") for cell in table.iter(W_MAIN + "tc")]
        self.assertEqual([cell.find(W_MAIN + "shd").get(W_MAIN + "fill") for cell in cells],
                         ["ffff00", "ff0000"])
        # A cell takes its row's alignment unless it has its own.
        self.assertEqual([cell.find(W_MAIN + "vAlign").get(W_MAIN + "val") for cell in cells],
                         ["top", "bottom"])

    def test_a_right_to_left_page_has_a_right_to_left_section_and_runs(self):
        # A right-to-left run is drawn by its complex-script properties: its weight and size must
        # be given as those too.
        page = ('<html dir="rtl"><body><p><b style="font-size:20px">عربي bold</b> <i>مائل</i></p>'
                '</body></html>')
        [body] = self.exported_parts("rtl.html", page, "word/document.xml")
        section = body.find(f"{W_MAIN}body/{W_MAIN}sectPr")
        self.assertIsNotNone(section.find(W_MAIN + "bidi"))
        runs = {"".join(t.text for t in run.iter(W_MAIN + "t")): run.find(W_MAIN + "rPr")
                for run in body.iter(W_MAIN + "r") if run.find(W_MAIN + "t") is not None}
        bold, italic = runs["عربي bold"], runs["مائل"]
        for rpr in (bold, italic):
            self.assertIsNotNone(rpr.find(W_MAIN + "rtl"))
        self.assertIsNotNone(bold.find(W_MAIN + "bCs"))
        self.assertEqual(bold.find(W_MAIN + "szCs").get(W_MAIN + "val"),
                         bold.find(W_MAIN + "sz").get(W_MAIN + "val"))
        self.assertIsNotNone(italic.find(W_MAIN + "iCs"))
        # A page of no direction keeps its section as sections are.
        [body] = self.exported_parts("ltr.html", "<p>left</p>", "word/document.xml")
        self.assertIsNone(body.find(f"{W_MAIN}body/{W_MAIN}sectPr/{W_MAIN}bidi"))

    def test_every_weight_slant_and_size_has_its_complex_script_twin(self):
        # Readers draw Arabic and Hebrew letters by the twins alone, whatever the run's direction:
        # a page or text that marks no direction, its headings and header cells alike.
        sources = {
            "mixed.html": '<p lang="ar"><b>عربي</b> <i>עברית</i> <span style="font-size:20px">'
                          'كبير</span> <b style="font-weight:normal">plain</b></p><h2>عنوان</h2>'
                          "<table><tr><th>رأس</th></tr><tr><td>خلية</td></tr></table>",
            "mixed.md": "**عربي** *עברית*\n\n## عنوان\n\n###### صغير\n\n| رأس |\n|---|\n| خلية |\n",
        }
        twins = [("b", "bCs"), ("i", "iCs"), ("sz", "szCs")]
        for name, text in sources.items():
            with self.subTest(name=name):
                body, styles = self.exported_parts(name, text, "word/document.xml",
                                                   "word/styles.xml")
                # The runs, and the styles of their paragraphs (not the document's defaults).
                used = {s.get(W_MAIN + "val") for s in body.iter(W_MAIN + "pStyle")}
                properties = list(body.iter(W_MAIN + "rPr")) + [
                    rpr for style in styles.iter(W_MAIN + "style")
                    if style.get(W_MAIN + "styleId") in used for rpr in style.iter(W_MAIN + "rPr")]
                found = set()
                for rpr in properties:
                    for own, twin in twins:
                        element = rpr.find(W_MAIN + own)
                        if element is None:
                            continue
                        found.add(own)
                        paired = rpr.find(W_MAIN + twin)
                        self.assertIsNotNone(paired, (own, ElementTree.tostring(rpr)))
                        self.assertEqual(paired.get(W_MAIN + "val"), element.get(W_MAIN + "val"))
                self.assertEqual(found, {"b", "i", "sz"})

    def test_quoted_paragraphs_are_indented_by_their_quotations(self):
        # 240 twips for each quotation around a paragraph, beside the paragraph's own margin; a
        # mail's reply quotes its divisions.
        cases = [
            ("<p>out</p><blockquote><p>a</p><p>b</p></blockquote>",
             [("out", 0), ("a", 240), ("b", 240)]),
            ("<blockquote><p>a</p><blockquote><p>b</p><blockquote>c</blockquote></blockquote>"
             "</blockquote>", [("a", 240), ("b", 480), ("c", 720)]),
            ('<blockquote type="cite"><div>On Monday, Ann wrote:</div><div>reply</div></blockquote>'
             "<div>mine</div>", [("On Monday, Ann wrote:", 240), ("reply", 240), ("mine", 0)]),
            ("<style>p { margin: 1em 0 }</style><blockquote><p>a</p></blockquote><p>b</p>",
             [("a", 240), ("b", 0)]),
            ('<blockquote><p style="margin-left: 36pt">a</p><h3>b</h3></blockquote>',
             [("a", 960), ("b", 240)]),
            ("quoted text<blockquote>q</blockquote>", [("quoted text", 0), ("q", 240)]),
            # A margin that cannot be measured leaves a quotation its indent, as a mail's reply
            # has it; one in any case of its name is read.
            ('<blockquote class="gmail_quote" style="margin:0 0 0 .8ex;border-left:1px #ccc solid;'
             'padding-left:1ex"><div>q</div>r</blockquote>', [("q", 240), ("r", 240)]),
            ('<blockquote style="margin-left: 5%"><p>q</p></blockquote>'
             '<blockquote style="Margin-Left: 36pt"><p>r</p></blockquote>',
             [("q", 240), ("r", 720)]),
        ]
        for page, expected in cases:
            with self.subTest(page=page):
                self.assertEqual(left_indents(self.export_text("page.html", page)), expected)
        # The Markdown road does the same.
        self.assertEqual(left_indents(self.export_text("quotes.md", "> a\n>\n> > b\n\nc\n")),
                         [("a", 240), ("b", 480), ("c", 0)])

    def test_an_items_later_blocks_stand_with_its_text_on_both_roads(self):
        # Each paragraph's text, left indent and, numbered, where its number stands: a second
        # paragraph, preformatted text, a quote or a heading of an item stands where the item's
        # text does, at its level, and no longer at the margin.
        cases = [
            ("list.html", "<ul><li>a<p>b</p><pre>c</pre><h3>d</h3></li></ul><p>e</p>",
             [("a", 420, 0), ("b", 420, None), ("c", 420, None), ("d", 420, None),
              ("e", 0, None)]),
            ("list.html", "<ol><li>a<ol><li>b<p>c</p></li></ol><p>d</p></li></ol>",
             [("a", 420, 0), ("b", 840, 420), ("c", 840, None), ("d", 420, None)]),
            ("list.html", "<ul><li>a<blockquote>q</blockquote></li></ul>",
             [("a", 420, 0), ("q", 660, None)]),
            ("list.md", "- a\n\n  b\n\n  ```\n  c\n  ```\n\n  > q\n\n  ### h\n\nd\n",
             [("a", 420, 0), ("b", 420, None), ("c", 420, None), ("q", 660, None),
              ("h", 420, None), ("d", 0, None)]),
            ("list.md", "1. a\n\n   1. b\n\n      c\n\n   d\n",
             [("a", 420, 0), ("b", 840, 420), ("c", 840, None), ("d", 420, None)]),
        ]
        for name, text, expected in cases:
            with self.subTest(text=text):
                self.assertEqual(placed_indents(self.export_text(name, text)), expected)
        # A table stands as far in as the paragraphs beside it; one in a cell, where its cell is.
        tables = [
            ("list.html", "<ul><li>a<table><tr><td>t</td></tr></table></li></ul>", ["420"]),
            ("list.html", "<blockquote><table><tr><td><table><tr><td>t</td></tr></table></td>"
             "</tr></table></blockquote>", ["240", None]),
            ("list.md", "- a\n\n  | x |\n  |---|\n  | 1 |\n", ["420"]),
            ("list.md", "> | x |\n> |---|\n> | 1 |\n", ["240"]),
        ]
        for name, text, expected in tables:
            with self.subTest(text=text):
                [body] = self.exported_parts(name, text, "word/document.xml")
                self.assertEqual([None if (i := t.find(f"{W_MAIN}tblPr/{W_MAIN}tblInd")) is None
                                  else i.get(W_MAIN + "w") for t in body.iter(W_MAIN + "tbl")],
                                 expected)

    def test_a_containers_indent_reaches_everything_it_holds(self):
        # Lists and headings in a quote stand in it, their numbers too; a quote's or a division's
        # own margin reaches the paragraphs inside it.
        cases = [
            ("quote.html", "<blockquote><ol><li><p>a</p></li><li>b</li></ol></blockquote>",
             [("a", 660, 240), ("b", 660, 240)]),
            ("quote.html", "<blockquote><ul><li>a<ul><li>b</li></ul></li></ul><h2>c</h2>"
             "</blockquote>", [("a", 660, 240), ("b", 1080, 660), ("c", 240, None)]),
            ("quote.html", '<div style="margin-left:40px"><p>a</p><h2>b</h2><ul><li>c</li></ul>'
             "</div>", [("a", 600, None), ("b", 600, None), ("c", 1020, 600)]),
            ("quote.html", '<blockquote style="margin-left:20px"><p>a</p>b</blockquote>',
             [("a", 300, None), ("b", 300, None)]),
            ("quote.md", "> # h\n>\n> - a\n>\n>   b\n",
             [("h", 240, None), ("a", 660, 240), ("b", 660, None)]),
            ("quote.md", "> > 1. a\n", [("a", 900, 480)]),
        ]
        for name, text, expected in cases:
            with self.subTest(text=text):
                self.assertEqual(placed_indents(self.export_text(name, text)), expected)

    def test_style_elements_apply_wherever_they_stand_and_are_never_text(self):
        # As mail bodies and fragments of pages have them: in a division, a cell, a paragraph.
        cases = [
            "<div><style>p { color: #ff0000 }</style><p>a</p></div>",
            "<p>a<style>p { color: #ff0000 }</style></p>",
            "<table><tr><td><style>.c { color: #ff0000 }</style><span class=c>a</span></td></tr>"
            "</table>",
            "<p>a</p><style>p { color: #ff0000 }</style>",
        ]
        for page in cases:
            with self.subTest(page=page):
                looks = paragraph_looks(self.export_text("page.html", page))
                self.assertEqual([(text, look.get("color")) for text, look in looks if text],
                                 [("a", {"ff0000"})])

    def test_what_a_page_hides_is_left_out(self):
        cases = [
            ('<p>a</p><p hidden>x</p><div hidden="until-found"><p>x</p></div>', ["a"]),
            ('<p>a</p><p style="display:none">x</p><p style="display: None !important">x</p>',
             ["a"]),
            ("<style>.gone { display: none }</style><p>a<span class=gone>x</span></p>"
             '<div class="gone"><p>x</p></div>', ["a"]),
            ("<body><title>x</title><p>a</p></body>", ["a"]),
            # Property names match whatever their case, in an attribute and in a rule.
            ('<p>a</p><p style="DISPLAY:NONE">x</p><style>.gone { Display: none }</style>'
             '<div class="gone">x</div>', ["a"]),
            # Its own CSS shows what the attribute hides; a page without scripts shows noscript.
            ('<p hidden style="display:block">a</p><noscript>b</noscript>', ["a", "b"]),
        ]
        for page, expected in cases:
            with self.subTest(page=page):
                source = self.folder / "page.html"
                source.write_text(page, encoding="utf-8")
                self.assertEqual(self.round_trip(source)[1], expected)

    def test_right_to_left_alignment_is_written_as_readers_draw_it(self):
        # Readers take the left and right of a right-to-left paragraph as its start and end.
        cases = [
            ('<p dir="rtl" style="text-align:right">a</p>', {"jc": "left", "bidi": True}),
            ('<p dir="rtl" style="text-align:left">a</p>', {"jc": "right", "bidi": True}),
            ('<p dir="rtl" style="text-align:center">a</p>', {"jc": "center", "bidi": True}),
            ('<p style="text-align:right">a</p>', {"jc": "right"}),
            ('<div dir="rtl"><table><tr><td align="right">a</td></tr></table></div>',
             {"jc": "left", "bidi": True}),
            ('<ul><li dir="rtl">a</li></ul>', {"bidi": True}),
            ('<ol dir="rtl" style="text-align:right"><li>a</li></ol>',
             {"jc": "left", "bidi": True}),
        ]
        for page, expected in cases:
            with self.subTest(page=page):
                [(_, look)] = [(text, look) for text, look in
                               paragraph_looks(self.export_text("page.html", page)) if text]
                self.assertEqual({k: v for k, v in look.items() if k in ("jc", "bidi")}, expected)

    def test_a_tables_head_comes_first_and_its_foot_last(self):
        # Each row's text and whether it repeats as the table's head.
        cases = [
            ("<table><thead><tr><td>h</td></tr></thead><tfoot><tr><td>f</td></tr></tfoot>"
             "<tbody><tr><td>b</td></tr></tbody></table>",
             [("h", True), ("b", False), ("f", False)]),
            ("<table><tbody><tr><td>b</td></tr></tbody><thead><tr><td>h</td></tr></thead>"
             "</table>", [("h", True), ("b", False)]),
            ("<table><tfoot><tr><td>f</td></tr></tfoot><tr><td>b1</td></tr><tr><td>b2</td></tr>"
             "</table>", [("b1", False), ("b2", False), ("f", False)]),
        ]
        for page, expected in cases:
            with self.subTest(page=page):
                [body] = self.exported_parts("page.html", page, "word/document.xml")
                self.assertEqual([("".join(t.text or "" for t in row.iter(W_MAIN + "t")),
                                   row.find(f"{W_MAIN}trPr/{W_MAIN}tblHeader") is not None)
                                  for row in body.iter(W_MAIN + "tr")], expected)

    def test_bolder_is_bold_and_oblique_is_italic(self):
        page = ('<p><b>a<span style="font-weight:bolder">b</span></b> '
                '<span style="font-weight:bolder">c</span> '
                '<span style="font-weight:lighter">d</span> '
                '<span style="font-style:oblique">e</span> '
                '<span style="font-style:oblique 10deg">f</span> '
                '<i>g<span style="font-style:normal">h</span></i></p>')
        [body] = self.exported_parts("page.html", page, "word/document.xml")
        def on(run, name):
            element = run.find(f"{W_MAIN}rPr/{W_MAIN}{name}")
            return element is not None and element.get(W_MAIN + "val") not in ("0", "false")
        looks = {"".join(t.text or "" for t in run.iter(W_MAIN + "t")): (on(run, "b"), on(run, "i"))
                 for run in body.iter(W_MAIN + "r")}
        self.assertEqual({text: look for text, look in looks.items() if text.strip()},
                         {"ab": (True, False), "c": (True, False),
                          "d": (False, False), "e": (False, True), "f": (False, True),
                          "g": (False, True), "h": (False, False)})

    def test_a_break_that_ends_its_block_draws_no_line(self):
        # How many line breaks each page keeps: a browser draws no line after a break that ends
        # a paragraph, a cell or the text of a pre, nor before a block.
        cases = [
            ("break.html", "<p>end<br></p>", 0),
            ("break.html", "<p><b>end<br></b>\n</p>", 0),
            ("break.html", "<p>a<br><br></p>", 1),
            ("break.html", "<p>a<br>b</p>", 1),
            ("break.html", "<table><tr><td>a<br></td><td>b<br>c</td></tr></table>", 1),
            ("break.html", "<div>a<br><p>b</p></div>", 0),
            ("break.html", "<pre>a\nb\n</pre>", 1),
            ("break.md", "```\na\nb\n```\n", 1),
        ]
        for name, text, breaks in cases:
            with self.subTest(text=text):
                [body] = self.exported_parts(name, text, "word/document.xml")
                self.assertEqual(len(list(body.iter(W_MAIN + "br"))), breaks)

    def test_a_rule_is_drawn_on_both_roads(self):
        # An empty paragraph with a bottom border, between the paragraphs around it; a rule inside
        # a division ends its text and the paragraph after it takes the rest.
        cases = [
            ("rule.html", "<p>a</p><hr><p>b</p>", [("a", False), ("", True), ("b", False)]),
            ("rule.html", "<div>a<hr>b</div>", [("a", False), ("", True), ("b", False)]),
            ("rule.html", '<p>a</p><hr style="color: red"><hr>',
             [("a", False), ("", True), ("", True)]),
            ("rule.md", "a\n\n---\n\nb\n", [("a", False), ("", True), ("b", False)]),
        ]
        for name, text, expected in cases:
            with self.subTest(text=text):
                [body] = self.exported_parts(name, text, "word/document.xml")
                found = [("".join(t.text or "" for t in p.iter(W_MAIN + "t")),
                          p.find(f"{W_MAIN}pPr/{W_MAIN}pBdr/{W_MAIN}bottom") is not None)
                         for p in body.iter(W_MAIN + "p")]
                self.assertEqual([f for f in found if f != ("", False)], expected)

    def test_generic_and_vendor_families_give_fonts_that_readers_have(self):
        cases = [
            ("monospace", "Courier New"),
            ("sans-serif", "Arial"),
            ("serif", "Times New Roman"),
            ('-apple-system, BlinkMacSystemFont, "Segoe UI", Roboto, sans-serif', "Segoe UI"),
            ("system-ui, -apple-system, sans-serif", "Arial"),
            ("'Courier New', monospace", "Courier New"),
            ("Georgia, serif", "Georgia"),
        ]
        for family, font in cases:
            with self.subTest(family=family):
                page = (f"<style>span, code {{ font-family: {family} }}</style>"
                        "<p><span>a</span> <code>b</code></p>")
                [body] = self.exported_parts("page.html", page, "word/document.xml")
                fonts = {"".join(t.text or "" for t in r.iter(W_MAIN + "t")):
                         r.find(f"{W_MAIN}rPr/{W_MAIN}rFonts").get(W_MAIN + "ascii")
                         for r in body.iter(W_MAIN + "r")
                         if r.find(f"{W_MAIN}rPr/{W_MAIN}rFonts") is not None}
                self.assertEqual(fonts, {"a": font, "b": font})
        # A family that names no font leaves the run's as it was: code stays in Courier New.
        [body] = self.exported_parts(
            "page.html", "<style>code { font-family: inherit }</style><p><code>c</code></p>",
            "word/document.xml")
        self.assertEqual([f.get(W_MAIN + "ascii") for f in body.iter(W_MAIN + "rFonts")],
                         ["Courier New"])

    def test_a_line_break_drops_the_line_end_after_it(self):
        cases = [
            ("break.html", "<p>a<br>\nb</p>"),
            ("break.html", "<p>a<br>\n   <b>b</b></p>"),
            ("break.html", "<p>a<br>\n<span>\n b</span></p>"),
            ("break.md", "a  \nb\n"),
            ("break.md", "a\\\nb\n"),
            ("break.md", "a  \n*b*\n"),
        ]
        for name, text in cases:
            with self.subTest(text=text):
                source = self.folder / name
                source.write_text(text, encoding="utf-8")
                _, paragraphs = self.round_trip(source)
                self.assertEqual(paragraphs, ["a\nb"])
        # Preformatted text keeps its blanks after a break.
        source = self.folder / "break.html"
        source.write_text("<pre>a<br> b</pre>", encoding="utf-8")
        self.assertEqual(self.round_trip(source)[1], ["a\n b"])

    def test_only_leading_header_rows_repeat(self):
        cases = [
            ("<table><thead><tr><td>h</td></tr></thead><tbody><tr><td>a</td></tr></tbody></table>",
             [True, False]),
            ("<table><tr><th>h1</th></tr><tr><th>h2</th><th>h3</th></tr><tr><td>a</td></tr>"
             "<tr><th>h4</th></tr></table>", [True, True, False, False]),
            ('<table><tr><th scope="row">k1</th><td>v1</td></tr>'
             '<tr><th scope="row">k2</th><td>v2</td></tr></table>', [False, False]),
            ("<table><tr><td>a</td></tr><tr><th>h</th></tr></table>", [False, False]),
        ]
        for page, expected in cases:
            with self.subTest(page=page):
                [body] = self.exported_parts("page.html", page, "word/document.xml")
                self.assertEqual([row.find(f"{W_MAIN}trPr/{W_MAIN}tblHeader") is not None
                                  for row in body.iter(W_MAIN + "tr")], expected)

    def test_markdown_header_cells_follow_their_columns_alignment(self):
        [body] = self.exported_parts(
            "table.md", "| a | b | c | d |\n|:--|:-:|--:|---|\n| 1 | 2 | 3 | 4 |\n",
            "word/document.xml")
        rows = [[cell.find(f"{W_MAIN}p/{W_MAIN}pPr/{W_MAIN}jc").get(W_MAIN + "val")
                 for cell in row.iter(W_MAIN + "tc")] for row in body.iter(W_MAIN + "tr")]
        # A header cell of a column without an alignment is centred, as browsers show it.
        self.assertEqual(rows, [["left", "center", "right", "center"],
                                ["left", "center", "right", "left"]])

    def test_a_picture_inside_a_link_stays_in_it(self):
        sources = {
            "link.html": '<p><a href="https://example.org/"><img src="https://example.org/a.png"'
                         ' alt="a"></a> after</p>',
            "link.md": "[![a](https://example.org/a.png)](https://example.org/) after\n",
        }
        for name, text in sources.items():
            with self.subTest(name=name):
                [body] = self.exported_parts(name, text, "word/document.xml")
                marks = []
                for element in body.iter():
                    if element.tag == W_MAIN + "fldChar":
                        marks.append(element.get(W_MAIN + "fldCharType"))
                    elif element.tag == W_MAIN + "instrText":
                        marks.append(element.text.split()[0])
                    elif element.tag == W_MAIN + "drawing":
                        marks.append("drawing")
                    elif element.tag == W_MAIN + "t" and element.text.strip():
                        marks.append(element.text.strip())
                self.assertEqual(marks, ["begin", "HYPERLINK", "separate", "drawing", "end",
                                         "after"])

    def test_every_shading_has_its_pattern_and_made_styles_readable_names(self):
        pages = {"page.html": '<p style="color:#ff0000; background-color:#eeeeee">red</p>'
                              '<p style="color:#00ff00">green</p><table style="color:red"><tr>'
                              '<td>c</td></tr></table><ul style="margin-left:30px"><li>i</li></ul>',
                 "table.md": "| a | b |\n|---|---|\n| 1 | 2 |\n"}
        for name, text in pages.items():
            with self.subTest(name=name):
                parts = self.exported_parts(name, text, "word/document.xml", "word/styles.xml")
                shadings = [e.attrib for part in parts for e in part.iter(W_MAIN + "shd")]
                self.assertTrue(shadings)
                self.assertEqual([s for s in shadings if W_MAIN + "val" not in s], [])
                names = [s.find(W_MAIN + "name").get(W_MAIN + "val") for s in parts[1]
                         if s.tag == W_MAIN + "style"]
                # A made style's id is hexadecimal digits, after "pStyle" for a paragraph's own.
                self.assertEqual([n for n in names if re.fullmatch("(pStyle)?[0-9a-f]{6,}", n)], [])

    def test_a_text_of_an_unread_encoding_says_its_guess(self):
        source = self.folder / "ebcdic.txt"
        source.write_bytes("Hello world, a text written in EBCDIC.\nSecond line.\n".encode("cp500"))
        response = self.import_file(source)
        self.assertEqual(response["retCode"], 0, response)
        self.assertIn("the encoding of the text is not recognised: it is read as windows-1252",
                      response["retMsg"])
        # A text that is read says nothing of it.
        source.write_text("Plain words.\n", encoding="utf-8")
        self.assertNotIn("not recognised", self.import_file(source)["retMsg"])

    def test_a_short_japanese_text_reads_in_shift_jis_on_every_road(self):
        # Every character beyond ASCII: read as GB18030, their bytes make Han alone, which must not
        # weigh better than Japanese that writes the katakana middle dot, full-width letters and
        # the signs of its encoding's symbol rows.
        lines = ["上野７高橋Ａ横山・西村９桜井４野村）三浦３武田　加",
                 "※ユーザーテスト÷プログラム『サービス』ネットワーク"]
        for line in lines:
            for name, text in [("short.txt", line), ("short.html", f"<p>{line}</p>"),
                               ("short.md", line)]:
                with self.subTest(name=name, line=line):
                    source = self.folder / name
                    source.write_bytes(text.encode("shift_jis"))
                    response, paragraphs = self.round_trip(source)
                    self.assertEqual(response["retCode"], 0, response)
                    self.assertEqual(paragraphs, [line])

    def test_a_short_japanese_text_close_to_another_reading_says_its_guess(self):
        # Half-width katakana, each pair of whose bytes is a character of GB18030 or Big5 and each
        # byte a Thai or Cyrillic letter; and a line of Chinese whose bytes EUC-JP reads as five
        # common kanji. Whatever each is read as, the guess is said.
        for line, encoding in [("ｱｲｳｴｵｶｷｸｹｺ", "shift_jis"), ("ｺﾝﾋﾟｭｰﾀｰ ｿﾌﾄｳｪｱ", "shift_jis"),
                               ("请把门关上。", "gb18030")]:
            for name, text in [("half.txt", line), ("half.html", f"<p>{line}</p>"),
                               ("half.md", line)]:
                with self.subTest(name=name, line=line):
                    source = self.folder / name
                    source.write_bytes(text.encode(encoding))
                    response = self.import_file(source)
                    self.assertEqual(response["retCode"], 0, response)
                    self.assertIn("the encoding of the text is not recognised", response["retMsg"])
        # A short text that reads right says nothing of it: kanji among the Greek and Russian
        # letters of the encoding's rows, which GB18030 reads as rare Han alone, among them.
        for line, encodings in [("氏名,住所\n鈴木一郎,横浜\n", ["shift_jis", "gb18030", "cp949"]),
                                ("문을 닫아 주세요.", ["shift_jis", "gb18030", "cp949"]),
                                ("α線とβ線の強さをΩで測る", ["shift_jis"]),
                                ("ロシア語のДобрый день", ["shift_jis"])]:
            for encoding in encodings:
                try:
                    data = line.encode(encoding)
                except UnicodeEncodeError:
                    continue
                with self.subTest(line=line, encoding=encoding):
                    source = self.folder / "short.txt"
                    source.write_bytes(data)
                    self.assertNotIn("not recognised", self.import_file(source)["retMsg"])

    def test_a_list_item_type_numbers_it(self):
        body, numbering = self.exported_parts(
            "list.html", '<ol><li>one</li><li type="a">two</li><li type="I">three</li></ol>',
            "word/document.xml", "word/numbering.xml")
        abstract = {a.get(W_MAIN + "abstractNumId"): a
                    for a in numbering.iter(W_MAIN + "abstractNum")}
        formats = {}
        for num in numbering.iter(W_MAIN + "num"):
            levels = abstract[num.find(W_MAIN + "abstractNumId").get(W_MAIN + "val")]
            formats[num.get(W_MAIN + "numId")] = {
                level.get(W_MAIN + "ilvl"): level.find(W_MAIN + "numFmt").get(W_MAIN + "val")
                for level in levels.iter(W_MAIN + "lvl")}
        items = [(number.find(W_MAIN + "numId").get(W_MAIN + "val"),
                  number.find(W_MAIN + "ilvl").get(W_MAIN + "val"))
                 for number in body.iter(W_MAIN + "numPr")]
        self.assertEqual([formats[num][level] for num, level in items],
                         ["decimal", "lowerLetter", "upperRoman"])

    def test_a_list_item_value_numbers_it_and_the_items_after_it(self):
        body, numbering = self.exported_parts(
            "list.html", '<ol><li>one</li><li value="5">five</li><li>six</li><li value="2">two'
            '</li></ol><ol start="3"><li>three</li><li>four</li></ol>',
            "word/document.xml", "word/numbering.xml")
        starts = {a.get(W_MAIN + "abstractNumId"): int(a.find(f"{W_MAIN}lvl/{W_MAIN}start").get(
            W_MAIN + "val")) for a in numbering.iter(W_MAIN + "abstractNum")}
        start_of = {}
        for num in numbering.iter(W_MAIN + "num"):
            override = num.find(f"{W_MAIN}lvlOverride/{W_MAIN}startOverride")
            start_of[num.get(W_MAIN + "numId")] = (
                int(override.get(W_MAIN + "val")) if override is not None else
                starts[num.find(W_MAIN + "abstractNumId").get(W_MAIN + "val")])
        # Each item's number, as a reader counts them: from its instance's start, one by one.
        counted, numbers = {}, []
        for number in body.iter(W_MAIN + "numPr"):
            num = number.find(W_MAIN + "numId").get(W_MAIN + "val")
            counted[num] = counted.get(num, start_of[num] - 1) + 1
            numbers.append(counted[num])
        self.assertEqual(numbers, [1, 5, 6, 2, 3, 4])

    def test_bytes_that_no_encoding_reads_are_refused(self):
        # On every road that reads text alike, however short the picture's bytes, and however much
        # of a picture reads as text: its metadata, or the white pixels of a metafile, which
        # windows-1256 reads as letters.
        noise = random.Random(59).randbytes(3000)
        executable = b"\x7fELF\x02\x01\x01" + bytes(9) + b"\x03\x00>\x00\x01" + bytes(3) + (
            b"\x48\x8b\x05\x10\x00\x00\x00\xe8\x01\x00\x00\x00\xc3" * 40)
        metadata = ('<x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:Description dc:title="A view of the'
                    ' harbour at dawn, taken from the old lighthouse"/></x:xmpmeta>\n' * 60).encode()
        xmp = docx.PICTURE_BYTES[:33] + png_chunk(b"iTXt", b"XML:com.adobe.xmp\0\0\0\0\0" + metadata)
        xmp += docx.PICTURE_BYTES[33:]
        # A metafile's header, and a record of a bitmap of 40 by 40 white pixels.
        white = (b"\x41\x0b\x20\x00\xcc\x00" + bytes(8) + b"\x28\x00\x28\x00" + bytes(4)
                 + b"\x28\x00\x00\x00\x28\x00\x00\x00\x28\x00\x00\x00\x01\x00\x18\x00"
                 + bytes(24) + b"\xff" * (40 * 40 * 3))
        metafile = b"\x01\x00\x09\x00\x00\x03" + bytes(12) + white + b"\x03\x00\x00\x00\x00\x00"
        placeable = b"\xd7\xcd\xc6\x9a" + bytes(18) + metafile
        # An embedded object: a compound file's header, its table of free sectors, which reads as
        # one long word of letters, its directory and the names of its class.
        entries = b"".join(
            name.encode("utf-16-le").ljust(64, b"\0") + struct.pack("<HBB3I", 2 * len(name) + 2, 2, 1,
                                                                   n + 1, 0xFFFFFFFF, 0)
            + bytes(36) + struct.pack("<3I", n + 3, 64 * n, 0)
            for n, name in enumerate(["Root Entry", "\x01CompObj", "\x01Ole", "Equation Native"]))
        compound = (b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1" + bytes(16) + b">\x00\x03\x00\xfe\xff\t\x00"
                    + b"\x06\x00" + bytes(10) + b"\x01\x00\x00\x00" * 2 + b"\xff" * 1900 + entries * 4
                    + b"\x01\x00\xfe\xff\x03\n\x00\x00\xff\xff\xff\xff\x02\xce\x02\x00" + bytes(8)
                    + b"\xc0" + bytes(6) + b"F\x17\x00\x00\x00Microsoft Equation 3.0\x00\x0c\x00\x00\x00"
                    + b"DS Equation\x00\x0b\x00\x00\x00Equation.3\x00" + bytes(600))
        # A compiled object: the names of its symbols between its code.
        names = b"\0".join(b"_ZN4text%dReadEPKcm" % n + b"\0printf\0malloc\0free" for n in range(60))
        compiled = executable[:24] + b"".join(
            names[i:i + 90] + b"\x55\x48\x89\xe5\x48\x83\xec\x10\x89\x7d\xfc\x00\x00\x00\x00"
            for i in range(0, len(names), 90))
        sources = [(f"{stem}.{road}", data) for road in ("txt", "html", "md")
                   for stem, data in [("noise", noise), ("picture", docx.PICTURE_BYTES),
                                      ("head", docx.PICTURE_BYTES[:16]),
                                      ("executable", executable), ("xmp", xmp),
                                      ("metafile", metafile), ("placeable", placeable),
                                      ("compound", compound), ("compiled", compiled)]]
        for name, data in sources:
            with self.subTest(name=name):
                source = self.folder / name
                source.write_bytes(data)
                response = self.import_file(source)
                self.assertEqual(response["retCode"], 31003, response)
                self.assertIn(f"Txt File Not Text. {source}: its bytes are no text in any encoding",
                              response["retMsg"])
                self.assertFalse((self.folder / "model.json").exists())

    def test_a_nul_byte_is_dropped_on_every_road(self):
        # A document holds no U+0000: each road drops it and keeps the text around it.
        for name, data in [("nul.txt", b"a\0b\nc"), ("nul.html", b"<p>a\0b</p><pre>c\0</pre>"),
                           ("nul.md", b"a\0b\n\n`c\0`")]:
            with self.subTest(name=name):
                source = self.folder / name
                source.write_bytes(data)
                response, paragraphs = self.round_trip(source)
                self.assertEqual(response["retCode"], 0, response)
                self.assertEqual(paragraphs, ["ab", "c"])

    @unittest.skipUnless(shutil.which("soffice"), "LibreOffice is not installed")
    def test_libreoffice_reopens_every_export(self):
        exported = []
        for name, text in REOPENED.items():
            source = self.folder / name
            source.write_text(text, encoding="utf-8")
            # Each export of the folder overwrites the last one, so each is moved aside.
            exported.append(self.export(source).rename(self.folder / f"{source.stem}.docx"))
        self.assertEqual(eval(program.judge(CHECK_FIELDS, *exported)), [])
        converted = self.folder / "converted"
        subprocess.run(["soffice", f"-env:UserInstallation=file://{self.folder}/profile",
                        "--headless", "--convert-to", "txt:Text (encoded):UTF8", "--outdir",
                        converted, *exported], capture_output=True, timeout=240, check=False)
        for package in exported:
            with self.subTest(package=package.name):
                text = (converted / f"{package.stem}.txt").read_text(encoding="utf-8-sig")
                for paragraph in eval(program.judge(READ_PARAGRAPHS, package)):
                    self.assertIn(paragraph.strip(), text)

    def test_a_source_that_cannot_be_read_fails(self):
        # A folder opens, but every read of it fails.
        source = self.folder / "folder.txt"
        source.mkdir()
        response, _ = self.round_trip(source)
        self.assertNotEqual(response["retCode"], 0)

    def test_a_read_that_fails_midway_fails_the_import(self):
        # Each road's own code for a source it cannot read, and no model file, at the first read
        # and after more than one buffer of text.
        sources = {
            "broken.txt": ("".join(f"line {i}\n" for i in range(100_000)), 31002),
            "broken.html": ("<p>" + "".join(f"para {i}</p><p>" for i in range(50_000)), 30002),
            "broken.md": ("".join(f"para {i}\n\n" for i in range(100_000)), 33003),
        }
        preload = program.BINARY_DIR.resolve() / "bin" / "failing_reads.so"
        for name, (content, code) in sources.items():
            source = self.folder / name
            source.write_text(content, encoding="utf-8")
            for after in (0, 200_000):
                with self.subTest(source=name, after=after):
                    model = self.folder / "model.json"
                    model.unlink(missing_ok=True)
                    response = program.respond(
                        {"doc_type": WORD, "cmd_type": IMPORT, "src_path": source,
                         "dst_path": model, "out_type": JSON},
                        env={"LD_PRELOAD": str(preload), "FAILING_READS_FILE": f"/{name}",
                             "FAILING_READS_AFTER": str(after),
                             # A sanitized program takes the module after its runtime.
                             "ASAN_OPTIONS": ":".join(filter(None, (
                                 os.environ.get("ASAN_OPTIONS"), "verify_asan_link_order=0")))})
                    self.assertEqual(response["retCode"], code, response["retMsg"][-300:])
                    self.assertFalse(model.exists())


if __name__ == "__main__":
    unittest.main()
