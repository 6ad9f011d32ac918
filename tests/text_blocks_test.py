"""The blocks of pages and Markdown in word documents: paragraphs as html5lib and Markdown read
them, tables, lists and their numbers, indents, breaks, rules and pictures."""

import unittest
import xml.etree.ElementTree as ElementTree
import zipfile

import program
import text_imports
from text_imports import PAGE, TABLE_PAGE, W_MAIN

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


class TextBlocksTest(text_imports.TextImportTest):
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


if __name__ == "__main__":
    unittest.main()
