"""How the runs and paragraphs of pages look in word documents: fonts, sizes, colours, borders,
shadings, white space, direction and the complex-script twins of each property."""

import re
import unittest
import xml.etree.ElementTree as ElementTree
import zipfile

import text_imports
from text_imports import W_MAIN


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


class TextStylesTest(text_imports.TextImportTest):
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


if __name__ == "__main__":
    unittest.main()
