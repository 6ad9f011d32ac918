"""How the word import reads what producers write more than once or oddly, through the model and
back on both roads, read back from the written XML: repeated elements, on/off values, long
hexadecimal codes, number formats that name none, the body's last section inside a content
control, comments that share an id and replies that mark text of their own."""

import pathlib
import shutil
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree
import zipfile

import docx
import program

W = "{" + docx.MAIN + "}"
NAMESPACES = f'xmlns:w="{docx.MAIN}" xmlns:r="{docx.RELATIONSHIPS}"'


def read(package, part):
    with zipfile.ZipFile(package) as archive:
        return ElementTree.fromstring(archive.read(part))


def part(name, kind, rid, root, content):
    return docx.Part(f"{name}.xml", f"{kind}+xml", kind, rid,
                     f"<w:{root} {NAMESPACES}>{content}</w:{root}>")


def numbering(abstract):
    """A numbering part of one definition, whose content is `abstract`, and its instance 1."""
    return part("numbering", "numbering", "rId21", "numbering",
                f'<w:abstractNum w:abstractNumId="0">{abstract}</w:abstractNum>'
                '<w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num>')


def level(content):
    return f'<w:lvl w:ilvl="0"><w:start w:val="1"/>{content}<w:lvlText w:val="%1."/></w:lvl>'


def numbered(text):
    return (f'<w:p><w:pPr><w:numPr><w:ilvl w:val="0"/><w:numId w:val="1"/></w:numPr></w:pPr>'
            f"<w:r><w:t>{text}</w:t></w:r></w:p>")


def is_on(element):
    return element is not None and element.get(W + "val") in (None, "1", "true", "on")


def only(root, path):
    found = root.findall(path)
    if len(found) != 1:
        raise AssertionError(f"{len(found)} elements at {path}")
    return found[0]


class WordReadingsTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def round_trips(self, body, name="in", **options):
        folder = self.folder / name
        folder.mkdir()
        return program.word_round_trips(docx.write(folder / "in.docx", body, **options), folder)

    def warnings(self, name, body, needle, **options):
        """(command, warning lines holding `needle`) of `body` in a package imported into a model
        file and sent through w2w, each of which must answer 0."""
        folder = self.folder / name
        folder.mkdir()
        source = docx.write(folder / "in.docx", body, **options)
        for command, target, flags in ((program.IMPORT, folder / "model.pb",
                                        {"out_type": program.BYTES}),
                                       (program.W2W, folder / "out.docx", {})):
            answer = program.respond({"doc_type": program.WORD, "cmd_type": command,
                                      "src_path": source, "dst_path": target,
                                      "tmp_path": folder / "tmp", **flags})
            self.assertEqual(answer["retCode"], 0, answer)
            yield command, [line for line in answer["retMsg"].splitlines() if needle in line]

    def test_an_element_given_twice_counts_whole_with_one_occurrence(self):
        table = ('<w:tbl><w:tblGrid><w:gridCol w:w="2000"/></w:tblGrid><w:tr><w:tc><w:tcPr>'
                 '<w:tcW w:w="2000" w:type="dxa"/></w:tcPr><w:p><w:r><w:t>cell</w:t></w:r></w:p>'
                 "</w:tc></w:tr></w:tbl>")
        body = ('<w:p><w:pPr><w:pBdr><w:top w:val="single" w:sz="4" w:color="FF0000"/>'
                '<w:top w:val="double"/></w:pBdr><w:ind w:left="720" w:hanging="360"/>'
                '<w:ind w:firstLine="200"/></w:pPr><w:r><w:rPr>'
                '<w:u w:val="double" w:color="00FF00"/><w:u w:val="single"/></w:rPr>'
                f"<w:t>text</w:t></w:r></w:p>{table}{numbered('item')}")
        # The body's own section gives its page size after these, portrait.
        section = ('<w:pgNumType w:fmt="upperRoman" w:start="3"/><w:pgNumType w:fmt="decimal"/>'
                   '<w:pgSz w:w="16838" w:h="11906" w:orient="landscape"/>')
        fonts = part("fontTable", "fontTable", "rId22", "fonts",
                     '<w:font w:name="Gadget"><w:charset w:val="00" w:characterSet="windows-1252"/>'
                     '<w:charset w:val="86"/><w:family w:val="swiss"/></w:font>')
        styles = part("styles", "styles", "rId23", "styles",
                      '<w:style w:type="paragraph" w:styleId="Quote"><w:name w:val="Quote"/>'
                      '<w:rPr><w:b/></w:rPr></w:style>'
                      '<w:style w:type="paragraph" w:styleId="Quote"><w:name w:val="Quote"/>'
                      '<w:pPr><w:jc w:val="center"/></w:pPr></w:style>')
        levels = numbering('<w:nsid w:val="0A0B0C0D"/>' + level(
            '<w:numFmt w:val="upperLetter" w:format="A, B, C"/><w:numFmt w:val="lowerRoman"/>'))
        for output in self.round_trips(body, section=section,
                                       parts=[fonts, styles, levels]):
            with self.subTest(output=output.name):
                document = read(output, "word/document.xml")
                size = only(document, f"{W}body/{W}sectPr/{W}pgSz")
                self.assertEqual((size.get(W + "w"), size.get(W + "h"), size.get(W + "orient")),
                                 ("11906", "16838", None))
                page_numbers = only(document, f"{W}body/{W}sectPr/{W}pgNumType")
                self.assertEqual(page_numbers.get(W + "fmt"), "decimal")
                self.assertIsNone(page_numbers.get(W + "start"))
                paragraph = document.find(f"{W}body/{W}p")
                top = only(paragraph, f"{W}pPr/{W}pBdr/{W}top")
                self.assertEqual((top.get(W + "val"), top.get(W + "color"), top.get(W + "sz")),
                                 ("double", None, None))
                indent = only(paragraph, f"{W}pPr/{W}ind")
                self.assertEqual(indent.get(W + "firstLine"), "200")
                self.assertIsNone(indent.get(W + "left"))
                self.assertIsNone(indent.get(W + "hanging"))
                underline = only(paragraph, f"{W}r/{W}rPr/{W}u")
                self.assertEqual((underline.get(W + "val"), underline.get(W + "color")),
                                 ("single", None))
                font = next(f for f in read(output, "word/fontTable.xml").iter(W + "font")
                            if f.get(W + "name") == "Gadget")
                charset = only(font, W + "charset")
                self.assertEqual(charset.get(W + "val"), "86")
                self.assertNotEqual(charset.get(W + "characterSet"), "windows-1252")
                # Of two styles of one id, the first counts whole.
                quotes = [s for s in read(output, "word/styles.xml").iter(W + "style")
                          if s.find(W + "name").get(W + "val") == "Quote"]
                self.assertEqual(len(quotes), 1)
                self.assertIsNotNone(quotes[0].find(f"{W}rPr/{W}b"))
                self.assertIsNone(quotes[0].find(f"{W}pPr/{W}jc"))
                level_formats = read(output, "word/numbering.xml").findall(
                    f".//{W}lvl/{W}numFmt")
                self.assertEqual([(f.get(W + "val"), f.get(W + "format")) for f in level_formats],
                                 [("lowerRoman", None)])

    def test_on_off_values_read_by_one_rule_everywhere(self):
        def flag(name, value):
            return f'<w:{name} w:val="{value}"/>'

        for value, on in (("1", True), ("true", True), ("on", True), (" true", True),
                          ("true\t", True), ("0", False), ("TRUE", False), ("yes", False),
                          ("2", False), ("", False), ("off", False)):
            border = f'<w:top w:val="single" w:sz="4" w:shadow="{value}"/>'
            body = (f'<w:p><w:pPr>{flag("keepNext", value)}<w:pBdr>{border}</w:pBdr></w:pPr>'
                    f'<w:r><w:rPr>{flag("b", value)}</w:rPr><w:t>run</w:t></w:r></w:p>'
                    '<w:tbl><w:tblGrid><w:gridCol w:w="2000"/></w:tblGrid><w:tr><w:trPr>'
                    f'{flag("cantSplit", value)}</w:trPr><w:tc><w:tcPr>'
                    f'<w:tcW w:w="2000" w:type="dxa"/><w:tcBorders>{border}</w:tcBorders>'
                    f'{flag("noWrap", value)}</w:tcPr><w:p><w:r><w:t>cell</w:t></w:r></w:p></w:tc>'
                    "</w:tr></w:tbl>"
                    f'<w:sdt><w:sdtPr><w:id w:val="7"/>{flag("temporary", value)}</w:sdtPr>'
                    "<w:sdtContent><w:p><w:r><w:t>control</w:t></w:r></w:p></w:sdtContent>"
                    "</w:sdt>")
            settings = part("settings", "settings", "rId24", "settings",
                            flag("evenAndOddHeaders", value))
            outputs = self.round_trips(body, name=f"value{len(list(self.folder.iterdir()))}",
                                       section=flag("titlePg", value), parts=[settings])
            for output in outputs:
                document = read(output, "word/document.xml")
                body_element = document.find(W + "body")
                found = {
                    "run": body_element.find(f"{W}p/{W}r/{W}rPr/{W}b"),
                    "paragraph": body_element.find(f"{W}p/{W}pPr/{W}keepNext"),
                    "section": body_element.find(f"{W}sectPr/{W}titlePg"),
                    "row": body_element.find(f".//{W}trPr/{W}cantSplit"),
                    "cell": body_element.find(f".//{W}tcPr/{W}noWrap"),
                    "control": body_element.find(f".//{W}sdtPr/{W}temporary"),
                    "settings": read(output, "word/settings.xml").find(W + "evenAndOddHeaders"),
                }
                for name, element in found.items():
                    with self.subTest(value=value, output=output.name, family=name):
                        self.assertEqual(is_on(element), on)
                for name, path in (("paragraph border", f"{W}p/{W}pPr/{W}pBdr/{W}top"),
                                   ("cell border", f".//{W}tcBorders/{W}top")):
                    with self.subTest(value=value, output=output.name, family=name):
                        shadow = body_element.find(path).get(W + "shadow")
                        self.assertEqual(shadow in ("1", "true", "on"), on)

    def test_codes_and_number_formats_are_kept_only_as_the_schema_allows(self):
        # Each definition's code and template code, as (nsid, tmpl) written and read back. An
        # empty or blank code names none: read as 00000000, two lists would share it.
        for nsid, tmpl, expected in (("A1B2", "00c0ffee", ("0000A1B2", "00c0ffee")),
                                     ("XYZ", "123456789", (None, None)),
                                     ("", " 1F ", (None, "0000001F")),
                                     (" ", "", (None, None))):
            levels = numbering(f'<w:nsid w:val="{nsid}"/><w:tmpl w:val="{tmpl}"/>'
                               + level('<w:numFmt w:format="first, second"/>'))
            notes = ('<w:footnotePr><w:numFmt w:val="Roman"/></w:footnotePr>'
                     "<w:endnotePr><w:numFmt/></w:endnotePr>")
            for output in self.round_trips(numbered("item"), name=f"codes{nsid}", section=notes,
                                           parts=[levels]):
                with self.subTest(nsid=nsid, output=output.name):
                    abstract = only(read(output, "word/numbering.xml"), W + "abstractNum")
                    written = tuple(None if e is None else e.get(W + "val")
                                    for e in (abstract.find(W + "nsid"), abstract.find(W + "tmpl")))
                    self.assertEqual(written, expected)
                    # What holds no format is left out; what the export writes in its place, if
                    # anything, names one.
                    section = read(output, "word/document.xml").find(f"{W}body/{W}sectPr")
                    formats = abstract.findall(f".//{W}numFmt") + section.findall(f".//{W}numFmt")
                    for number_format in formats:
                        self.assertIn(number_format.get(W + "val"), program.NUMBER_FORMATS)
                        self.assertNotEqual(number_format.get(W + "format"), "first, second")

    def test_a_conditional_format_keeps_its_digits_only_as_the_schema_allows(self):
        # The digits of w:cnfStyle as a row, a cell and a paragraph give them, and what comes back.
        for value, expected in (("100000000000", "100000000000"), ("XYZ", None),
                                ("1000", None), ("10000000000a", None)):
            cnf = f'<w:cnfStyle w:val="{value}" w:firstRow="1"/>'
            body = ('<w:tbl><w:tblGrid><w:gridCol w:w="2000"/></w:tblGrid><w:tr>'
                    f'<w:trPr>{cnf}</w:trPr><w:tc><w:tcPr>{cnf}<w:tcW w:w="2000" w:type="dxa"/>'
                    f"</w:tcPr><w:p><w:pPr>{cnf}</w:pPr><w:r><w:t>cell</w:t></w:r></w:p></w:tc>"
                    "</w:tr></w:tbl>")
            for output in self.round_trips(body, name=f"cnf{len(value)}{value[-1]}"):
                row = read(output, "word/document.xml").find(f".//{W}tr")
                for holder in ("trPr", "tc/{w}tcPr", "tc/{w}p/{w}pPr"):
                    with self.subTest(value=value, output=output.name, holder=holder):
                        found = only(row, W + holder.format(w=W) + "/" + W + "cnfStyle")
                        self.assertEqual(found.get(W + "val"), expected)
                        self.assertIn(found.get(W + "firstRow"), ("1", "true"))

    def test_the_last_section_inside_a_content_control_keeps_its_page(self):
        section = ('<w:sectPr><w:pgSz w:w="16838" w:h="11906" w:orient="landscape"/>'
                   '<w:pgMar w:top="720" w:right="1000" w:bottom="720" w:left="1000" '
                   'w:header="400" w:footer="400" w:gutter="0"/></w:sectPr>')
        body = ("<w:sdt><w:sdtPr><w:id w:val=\"9\"/></w:sdtPr><w:sdtContent>"
                f"{docx.paragraphs('landscape')}{section}</w:sdtContent></w:sdt>")
        for output in self.round_trips(body, body_section=False):
            with self.subTest(output=output.name):
                last = read(output, "word/document.xml").find(f"{W}body/{W}sectPr")
                size, margins = last.find(W + "pgSz"), last.find(W + "pgMar")
                self.assertEqual((size.get(W + "w"), size.get(W + "h"), size.get(W + "orient")),
                                 ("16838", "11906", "landscape"))
                self.assertEqual((margins.get(W + "top"), margins.get(W + "left")), ("720", "1000"))

    def test_a_drawing_warns_of_a_fallback_that_the_model_has_no_place_for(self):
        # As some producers write an extended chart: a drawing, with text for older readers.
        shape = docx.alternatives(docx.text_box("shape"), "wps", docx.WORD_SHAPE,
                                  "<w:t>Shapes need a newer reader</w:t>")
        picture = docx.alternatives(docx.text_box("kept"), "wps", docx.WORD_SHAPE,
                                    docx.inline_picture("rId7").removeprefix("<w:r>")
                                    .removesuffix("</w:r>"))
        for body, warned in ((docx.paragraphs("before") + f"<w:p>{shape}</w:p>", True),
                             (f"<w:p>{picture}</w:p>", False)):
            for command, warnings in self.warnings(f"fallback{warned}", body, "mc:Fallback",
                                                   picture=True):
                with self.subTest(warned=warned, command=command):
                    if warned:
                        self.assertEqual(len(warnings), 1)
                        self.assertIn("1 fallbacks of drawings", warnings[0])
                        self.assertIn("paragraph 2 of /word/document.xml", warnings[0])
                    else:
                        self.assertEqual(warnings, [])

    def test_a_style_keeps_its_own_tracked_change(self):
        styles = part("styles", "styles", "rId23", "styles",
                      '<w:style w:type="character" w:styleId="Loud"><w:name w:val="Loud"/><w:rPr>'
                      '<w:b/><w:rPrChange w:id="4" w:author="Ann" w:date="2026-01-02T03:04:05Z">'
                      "<w:rPr><w:i/></w:rPr></w:rPrChange></w:rPr></w:style>")
        body = '<w:p><w:r><w:rPr><w:rStyle w:val="Loud"/></w:rPr><w:t>loud</w:t></w:r></w:p>'
        for output in self.round_trips(body, parts=[styles]):
            with self.subTest(output=output.name):
                style = next(s for s in read(output, "word/styles.xml").iter(W + "style")
                             if s.find(W + "name").get(W + "val") == "Loud")
                change = style.find(f"{W}rPr/{W}rPrChange")
                self.assertIsNotNone(change)
                self.assertEqual(change.get(W + "author"), "Ann")
                self.assertIsNotNone(change.find(f"{W}rPr/{W}i"))
                self.assertIsNotNone(style.find(f"{W}rPr/{W}b"))

    def test_comments_that_share_an_id_keep_their_ranges(self):
        # Two comments of id 0, each over its own text, and a reply to the second, which makes the
        # import read the comments ahead; and the same without the reply's extended part.
        comments = docx.comments("rId25", ("0", "A", "0000000A", "on first"),
                                 ("0", "B", "0000000B", "on second"),
                                 ("1", "C", "0000000C", "reply"))
        extended = docx.comments_extended("rId26", ("0000000A", None), ("0000000B", None),
                                          ("0000000C", "0000000B"))
        body = "".join(
            f'<w:p><w:r><w:t>before </w:t></w:r><w:commentRangeStart w:id="{number}"/><w:r><w:t>'
            f'{text}</w:t></w:r><w:commentRangeEnd w:id="{number}"/><w:r><w:commentReference '
            f'w:id="{number}"/></w:r></w:p>' for number, text in (("0", "first"), ("0", "second"),
                                                                    ("1", "third")))
        for parts in ([comments], [comments, extended]):
            for output in self.round_trips(body, name=f"comments{len(parts)}", parts=parts):
                with self.subTest(output=output.name, extended=len(parts) > 1):
                    notes = {c.get(W + "id"): "".join(t.text for t in c.iter(W + "t"))
                             for c in read(output, "word/comments.xml").iter(W + "comment")}
                    covered = {notes[comment]: text for comment, text in
                               docx.commented_texts(read(output, "word/document.xml")).items()}
                    self.assertEqual(covered["on first"], "first")
                    self.assertEqual(covered["on second"], "second")

    def test_a_reply_that_marks_text_of_its_own_is_warned_of(self):
        # A reply takes its thread's range. As Word writes one, it marks its comment's text and
        # that comment's reference, and nothing is lost; marking text of its own, it loses that.
        def marks(kind, number):
            return f'<w:commentRange{kind} w:id="{number}"/>'

        def reference(number):
            return f'<w:r><w:commentReference w:id="{number}"/></w:r>'

        parts = [docx.comments("rId25", ("0", "A", "0000000A", "asked"),
                               ("1", "B", "0000000B", "answered")),
                 docx.comments_extended("rId26", ("0000000A", None), ("0000000B", "0000000A"))]
        as_word = (f'<w:p><w:r><w:t>a </w:t></w:r>{marks("Start", 0)}{marks("Start", 1)}'
                   f'<w:r><w:t>asked</w:t></w:r>{marks("End", 0)}{reference(0)}{marks("End", 1)}'
                   f"{reference(1)}</w:p>")
        own = (f'<w:p>{marks("Start", 0)}<w:r><w:t>asked</w:t></w:r>{marks("End", 0)}'
               f'{reference(0)}<w:r><w:t xml:space="preserve"> and </w:t></w:r>{marks("Start", 1)}'
               f'<w:r><w:t>answered</w:t></w:r>{marks("End", 1)}{reference(1)}</w:p>')
        for body, warned in ((as_word, False), (own, True)):
            for command, warnings in self.warnings(f"reply{warned}", body, "replies to comments",
                                                   parts=parts):
                with self.subTest(warned=warned, command=command):
                    self.assertEqual(len(warnings), 1 if warned else 0)
                    if warned:
                        self.assertIn("1 replies to comments marked text of their own",
                                      warnings[0])


if __name__ == "__main__":
    unittest.main()
