"""What everyday word documents hold, through the model and back on both roads, read back from the
written XML: sections that end inside content controls, Strict text boxes, replies, nested fields,
tracked style changes, linked pictures, mail-merge sources, embedded fonts and the document
properties that fields show."""

import pathlib
import posixpath
import shutil
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree
import zipfile

import docx
import program
from program import IMPORT, JSON, WORD

W = "{" + docx.MAIN + "}"
R = "{" + docx.RELATIONSHIPS + "}"
PACKAGE_RELATIONSHIPS = "{http://schemas.openxmlformats.org/package/2006/relationships}"
W14 = "http://schemas.microsoft.com/office/word/2010/wordml"
W15 = "http://schemas.microsoft.com/office/word/2012/wordml"
WNE = "http://schemas.microsoft.com/office/word/2006/wordml"
VT = "{http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes}"


def read(package, part):
    with zipfile.ZipFile(package) as archive:
        return ElementTree.fromstring(archive.read(part))


def relationships(package, part):
    """The relationships of `part` by id: (target, type, target mode)."""
    folder, name = posixpath.split(part)
    with zipfile.ZipFile(package) as archive:
        rels = posixpath.join(folder, "_rels", name + ".rels")
        if rels not in archive.namelist():
            return {}
        root = ElementTree.fromstring(archive.read(rels))
    return {r.get("Id"): (r.get("Target"), r.get("Type").rsplit("/", 1)[-1], r.get("TargetMode"))
            for r in root.iter(PACKAGE_RELATIONSHIPS + "Relationship")}


def content_control(*blocks, depth=1):
    """`blocks` inside `depth` block-level content controls, one in the other."""
    inner = "".join(blocks)
    for level in range(depth):
        inner = (f'<w:sdt><w:sdtPr><w:alias w:val="Chapter"/><w:id w:val="{100 + level}"/>'
                 f"</w:sdtPr><w:sdtContent>{inner}</w:sdtContent></w:sdt>")
    return inner


def section_paragraph(text, width, header_rid=None):
    """A paragraph that ends a section `width` twips wide, with its own margins, note numbering
    and, where `header_rid` is given, its own header."""
    header = f'<w:headerReference w:type="default" r:id="{header_rid}"/>' if header_rid else ""
    return (f"<w:p><w:pPr><w:sectPr>{header}<w:footnotePr><w:numFmt w:val=\"lowerRoman\"/>"
            f'</w:footnotePr><w:pgSz w:w="{width}" w:h="16838"/><w:pgMar w:top="1440" '
            f'w:right="{width // 10}" w:bottom="1440" w:left="1440" w:header="708" w:footer="708" '
            f'w:gutter="0"/></w:sectPr></w:pPr><w:r><w:t>{text}</w:t></w:r></w:p>')


def field_tokens(paragraph):
    """The field characters, codes and texts of `paragraph` in order, neighbouring codes or texts
    joined, their spaces trimmed."""
    tokens = []
    for element in paragraph.iter():
        if element.tag == W + "fldChar":
            tokens.append(("char", element.get(W + "fldCharType")))
        elif element.tag in (W + "instrText", W + "t"):
            kind = "code" if element.tag == W + "instrText" else "text"
            if tokens and tokens[-1][0] == kind:
                tokens[-1] = (kind, tokens[-1][1] + element.text)
            else:
                tokens.append((kind, element.text))
    return [(kind, " ".join(text.split())) for kind, text in tokens]


def shown_field(code, result):
    """A complex field of the instruction `code` that shows `result`."""
    return (f'<w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText '
            f'xml:space="preserve">{code}</w:instrText></w:r><w:r><w:fldChar '
            f'w:fldCharType="separate"/></w:r><w:r><w:t xml:space="preserve">{result}</w:t></w:r>'
            '<w:r><w:fldChar w:fldCharType="end"/></w:r>')


def language_styles(language):
    """A styles part whose default text language is `language`."""
    return docx.Part(
        "styles.xml", "styles+xml", "styles", "rId3",
        f'<w:styles xmlns:w="{docx.MAIN}"><w:docDefaults><w:rPrDefault><w:rPr>'
        f'<w:lang w:val="{language}"/></w:rPr></w:rPrDefault></w:docDefaults></w:styles>')


def written_properties(package):
    """The document properties of `package` by ("core" or "app", local name) and by ("custom",
    name), each with its text, a custom one as (type, text)."""
    found = {}
    with zipfile.ZipFile(package) as archive:
        for part, kind in (("docProps/core.xml", "core"), ("docProps/app.xml", "app")):
            for element in ElementTree.fromstring(archive.read(part)):
                found[kind, element.tag.rsplit("}", 1)[-1]] = element.text
        if "docProps/custom.xml" in archive.namelist():
            for element in ElementTree.fromstring(archive.read("docProps/custom.xml")):
                found["custom", element.get("name")] = tuple(
                    (v.tag.removeprefix(VT), v.text) for v in element)[0]
    return found


def part_text(package, part):
    with zipfile.ZipFile(package) as archive:
        return archive.read(part).decode()


class WordFidelityTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def round_trips(self, body, **parts):
        source = docx.write(self.folder / "in.docx", body, **parts)
        return program.word_round_trips(source, self.folder)

    def test_sections_that_end_inside_content_controls_come_back_where_they_were(self):
        # Each chapter ends with a paragraph inside a content control, at depths 1 to 3; the fourth
        # lies inside a control around a table, and the fifth's control goes on after the break.
        header = docx.header("rId3", "Chapter header")
        cell = '<w:tbl><w:tblGrid><w:gridCol w:w="3000"/></w:tblGrid><w:tr><w:tc><w:p><w:r>' \
               "<w:t>cell</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"
        body = (content_control(docx.paragraphs("one"), section_paragraph("end one", 12000, "rId3"))
                + content_control(section_paragraph("end two", 12100), depth=2)
                + docx.paragraphs("between")
                + content_control(docx.paragraphs("three"), section_paragraph("end three", 12200),
                                  depth=3)
                + content_control(cell, section_paragraph("end four", 12300))
                + content_control(section_paragraph("end five", 12400), docx.paragraphs("more"),
                                  depth=2)
                + docx.paragraphs("last"))
        for output in self.round_trips(body, parts=[header]):
            with self.subTest(output=output.name):
                document = read(output, "word/document.xml")
                sections = []
                for paragraph in document.iter(W + "p"):
                    section = paragraph.find(f"{W}pPr/{W}sectPr")
                    if section is not None:
                        text = "".join(t.text for t in paragraph.iter(W + "t"))
                        sections.append((text, section.find(W + "pgSz").get(W + "w"),
                                         section.find(W + "pgMar").get(W + "right"),
                                         section.find(f"{W}footnotePr/{W}numFmt").get(W + "val"),
                                         len(section.findall(W + "headerReference"))))
                self.assertEqual(sections, [("end one", "12000", "1200", "lowerRoman", 1),
                                            ("end two", "12100", "1210", "lowerRoman", 0),
                                            ("end three", "12200", "1220", "lowerRoman", 0),
                                            ("end four", "12300", "1230", "lowerRoman", 0),
                                            ("end five", "12400", "1240", "lowerRoman", 0)])
                self.assertEqual(document.find(f"{W}body/{W}sectPr/{W}pgSz").get(W + "w"), "11906")
                # The paragraphs stay inside their controls; one that a section break divides
                # comes back as a control on each side of it, with the same properties and id.
                controlled = [t.text for control in document.find(W + "body").findall(W + "sdt")
                              for t in control.iter(W + "t")]
                self.assertEqual(controlled, ["one", "end one", "end two", "three", "end three",
                                              "cell", "end four", "end five", "more"])
                depths = [len(list(control.iter(W + "sdt")))
                          for control in document.find(W + "body").findall(W + "sdt")]
                self.assertEqual(depths, [1, 2, 3, 1, 2, 2])
                halves = [[(inner.find(f"{W}sdtPr/{W}alias").get(W + "val"),
                            inner.find(f"{W}sdtPr/{W}id").get(W + "val"))
                           for inner in control.iter(W + "sdt")]
                          for control in document.find(W + "body").findall(W + "sdt")[-2:]]
                self.assertEqual(halves, [[("Chapter", "101"), ("Chapter", "100")]] * 2)
                header_id = next(
                    s.find(W + "headerReference") for s in document.iter(W + "sectPr")
                    if s.find(W + "headerReference") is not None).get(R + "id")
                target = relationships(output, "word/document.xml")[header_id][0]
                self.assertIn("Chapter header", part_text(output, "word/" + target))

    def test_text_boxes_of_strict_documents_keep_their_text(self):
        # Word writes the shapes, groups and canvases of a Strict file in the Strict drawing
        # namespace of the run's drawing, and their text boxes' content in its own 2006 namespace.
        def shape(text):
            return ('<wp:wsp><wp:cNvSpPr txBox="1"/><wp:spPr><a:prstGeom prst="rect"/></wp:spPr>'
                    f'<wp:txbx><wne:txbxContent xmlns:wne="{WNE}"><w:p><w:r><w:t>{text}</w:t>'
                    "</w:r></w:p></wne:txbxContent></wp:txbx><wp:bodyPr/></wp:wsp>")

        boxes = (docx.drawing(docx.WORD_SHAPE, shape("Title")),
                 docx.drawing(docx.WORD_GROUP, "<wp:wgp><wp:cNvGrpSpPr/><wp:grpSpPr/>"
                               f"{shape('Author')}</wp:wgp>"),
                 docx.drawing(docx.WORD_CANVAS, f"<wp:wpc><wp:bg/><wp:whole/>{shape('Abstract')}"
                               "</wp:wpc>"))
        source = docx.strict(docx.write(self.folder / "in.docx",
                                        "".join(f"<w:p>{box}</w:p>" for box in boxes)))
        for output in program.word_round_trips(source, self.folder):
            with self.subTest(output=output.name):
                document = read(output, "word/document.xml")
                texts = ["".join(t.text for t in content.iter(W + "t"))
                         for content in document.iter(W + "txbxContent")]
                self.assertEqual(texts, ["Title", "Author", "Abstract"])
                for kind, uri in (("wsp", docx.WORD_SHAPE), ("wgp", docx.WORD_GROUP),
                                  ("wpc", docx.WORD_CANVAS)):
                    self.assertTrue(any(document.iter(f"{{{uri}}}{kind}")), kind)
                self.assertNotIn(docx.STRICT[f"{docx.DRAWING}/wordprocessingDrawing"],
                                 part_text(output, "word/document.xml"))

    def test_a_reply_keeps_its_parent_when_two_comments_share_an_id(self):
        comments = docx.comments("rId3", ("0", "A", "0000000A", "first"),
                                 ("0", "B", "0000000B", "second"), ("1", "C", "0000000C", "reply"))
        extended = docx.comments_extended("rId4", ("0000000A", None), ("0000000B", None),
                                          ("0000000C", "0000000B"))
        # The two comments of id 0 lie on points of the text: they have references and no
        # ranges. The reply has a range.
        reference = '<w:r><w:t>{1}</w:t></w:r><w:r><w:commentReference w:id="{0}"/></w:r>'.format
        body = (f"<w:p>{reference(0, 'a')}</w:p><w:p>{reference(0, 'b')}"
                '<w:commentRangeStart w:id="1"/><w:r><w:t>c</w:t></w:r>'
                f'<w:commentRangeEnd w:id="1"/>{reference(1, "")}</w:p>')
        for output in self.round_trips(body, parts=[comments, extended]):
            with self.subTest(output=output.name):
                paragraphs = {}
                for written in read(output, "word/comments.xml").iter(W + "comment"):
                    last = written.findall(W + "p")[-1]
                    text = "".join(t.text for t in last.iter(W + "t"))
                    paragraphs[text] = last.get(f"{{{W14}}}paraId")
                self.assertEqual(sorted(paragraphs), ["first", "reply", "second"])
                parents = {e.get(f"{{{W15}}}paraId"): e.get(f"{{{W15}}}paraIdParent")
                           for e in read(output, "word/commentsExtended.xml")}
                self.assertEqual({text: parents[paragraph] for text, paragraph in paragraphs.items()},
                                 {"first": None, "second": None, "reply": paragraphs["second"]})
                # Each comment keeps its own reference.
                document = read(output, "word/document.xml")
                self.assertEqual(len({e.get(W + "id") for e in document.iter(W + "commentReference")}), 3)

    def test_a_second_reference_to_a_comment_names_it_and_its_replies_stay(self):
        # Comment 0 and its reply 1 mark "anchored"; later text refers to comment 0 again. The
        # second reference was dropped as one that "names no comment".
        comments = docx.comments("rId3", ("0", "A", "0000000A", "first"),
                                 ("1", "A", "0000000B", "reply"))
        extended = docx.comments_extended("rId4", ("0000000A", None), ("0000000B", "0000000A"))
        reference = '<w:r><w:commentReference w:id="{}"/></w:r>'.format
        body = ('<w:p><w:commentRangeStart w:id="0"/><w:commentRangeStart w:id="1"/><w:r><w:t>'
                'anchored</w:t></w:r><w:commentRangeEnd w:id="0"/><w:commentRangeEnd w:id="1"/>'
                f'{reference(0)}{reference(1)}</w:p><w:p><w:r><w:t>again</w:t></w:r>'
                f"{reference(0)}</w:p>")
        source = docx.write(self.folder / "in.docx", body, parts=[comments, extended])
        answer = program.respond({"doc_type": WORD, "cmd_type": IMPORT, "src_path": source,
                                  "dst_path": self.folder / "m.json", "out_type": JSON})
        self.assertNotIn("comment references", answer["retMsg"])
        for output in self.round_trips(body, parts=[comments, extended]):
            with self.subTest(output=output.name):
                written = {c.get(W + "id"): "".join(t.text for t in c.iter(W + "t"))
                           for c in read(output, "word/comments.xml").iter(W + "comment")}
                self.assertEqual(sorted(written.values()), ["first", "reply"])
                first = next(i for i, text in written.items() if text == "first")
                # Each paragraph refers to what it did: both comments, then the first alone.
                self.assertEqual(
                    [[written[r.get(W + "id")] for r in p.iter(W + "commentReference")]
                     for p in read(output, "word/document.xml").iter(W + "p")],
                    [["first", "reply"], ["first"]])
                parents = {e.get(f"{{{W15}}}paraIdParent")
                           for e in read(output, "word/commentsExtended.xml")}
                self.assertEqual(len(parents - {None}), 1, first)

    def test_a_field_in_another_fields_code_keeps_its_code_and_result(self):
        def char(kind):
            return f'<w:r><w:fldChar w:fldCharType="{kind}"/></w:r>'

        def code(text):
            return f'<w:r><w:instrText xml:space="preserve">{text}</w:instrText></w:r>'

        def text(value):
            return f"<w:r><w:t>{value}</w:t></w:r>"

        body = ("<w:p>" + text("Dear ") + char("begin") + code(" IF ") + char("begin")
                + code(" MERGEFIELD Gender ") + char("separate") + text("«Gender»") + char("end")
                + code(' = "F" "Madam" "Sir" ') + char("separate") + text("Sir") + char("end")
                + text(",") + "</w:p>")
        expected = [("text", "Dear"), ("char", "begin"), ("code", "IF"), ("char", "begin"),
                    ("code", "MERGEFIELD Gender"), ("char", "separate"), ("text", "«Gender»"),
                    ("char", "end"), ("code", '= "F" "Madam" "Sir"'), ("char", "separate"),
                    ("text", "Sir"), ("char", "end"), ("text", ",")]
        for output in self.round_trips(body):
            with self.subTest(output=output.name):
                paragraph = read(output, "word/document.xml").find(f"{W}body/{W}p")
                self.assertEqual(field_tokens(paragraph), expected)

    def test_the_old_styles_of_tracked_style_changes_name_styles_of_the_output(self):
        styles = docx.Part(
            "styles.xml", "styles+xml", "styles", "rId3",
            f'<w:styles xmlns:w="{docx.MAIN}">' + "".join(
                f'<w:style w:type="{kind}" w:styleId="{style}"><w:name w:val="{name}"/></w:style>'
                for kind, style, name in (
                    ("paragraph", "Normal", "Normal"), ("paragraph", "Heading1", "heading 1"),
                    ("paragraph", "Quote", "Quote"), ("character", "Strong", "Strong"),
                    ("character", "Emphasis", "Emphasis"))) + "</w:styles>")
        change = 'w:id="{}" w:author="A" w:date="2024-01-02T03:04:05Z"'.format
        body = ('<w:p><w:pPr><w:pStyle w:val="Heading1"/>'
                f'<w:pPrChange {change(1)}><w:pPr><w:pStyle w:val="Quote"/></w:pPr></w:pPrChange>'
                '</w:pPr><w:r><w:rPr><w:rStyle w:val="Strong"/>'
                f'<w:rPrChange {change(2)}><w:rPr><w:rStyle w:val="Emphasis"/></w:rPr>'
                "</w:rPrChange></w:rPr><w:t>changed</w:t></w:r></w:p>")
        for output in self.round_trips(body, parts=[styles]):
            with self.subTest(output=output.name):
                written = {s.get(W + "styleId"): s.find(W + "name").get(W + "val")
                           for s in read(output, "word/styles.xml").iter(W + "style")}
                document = read(output, "word/document.xml")
                named = {tag: [written.get(e.get(W + "val")) for e in document.iter(W + tag)]
                         for tag in ("pStyle", "rStyle")}
                self.assertEqual(named, {"pStyle": ["heading 1", "Quote"],
                                         "rStyle": ["Strong", "Emphasis"]})

    def test_pictures_linked_from_outside_the_package_keep_their_links_and_drawings(self):
        address = "file:///C:/Pictures/photo.png"
        linked = docx.inline_picture("rId8").replace('r:embed="rId8"', 'r:link="rId8"')
        vml = docx.vml_picture("rId9")
        media = [docx.Media("rId8", address, "image", None),
                 docx.Media("rId9", "file:///C:/Pictures/old.png", "image", None)]
        body = f"<w:p>{linked}</w:p><w:p>{vml}</w:p>"
        source = docx.write(self.folder / "in.docx", body, media=media)
        for output in program.word_round_trips(source, self.folder):
            with self.subTest(output=output.name):
                document = read(output, "word/document.xml")
                related = relationships(output, "word/document.xml")
                blips = list(document.iter("{%s/main}blip" % docx.DRAWING))
                self.assertEqual(len(blips), 1)
                self.assertEqual(related[blips[0].get(R + "link")], (address, "image", "External"))
                self.assertEqual(next(document.iter(f"{{{docx.DRAWING}/wordprocessingDrawing}}"
                                                    "extent")).get("cx"), "9525")
                # A VML picture's one reference names its resource, which a link has none of
                # in the package: the shape stays, without it.
                images = list(document.iter(f"{{{docx.VML}}}imagedata"))
                self.assertEqual(len(images), 1)
                self.assertEqual([i.get(R + "id") for i in images if i.get(R + "id") not in related],
                                 [None])
        # Without patterns, the import names the linked pictures as linked.
        answer = program.respond({"doc_type": WORD, "cmd_type": IMPORT, "src_path": source,
                                  "dst_path": self.folder / "m.json", "out_type": JSON,
                                  "tmp_path": self.folder / "copies"})
        self.assertEqual(answer["retCode"], 0, answer)
        self.assertEqual(sorted((m["from"], m["mediaType"])
                                for m in answer["data"]["imageMappings"]),
                         [("file:///C:/Pictures/old.png", 1), (address, 1)])

    def test_a_mail_merge_document_keeps_its_data_source(self):
        source_type = f"{docx.RELATIONSHIPS}/mailMergeSource"
        recipients = "file:///C:/Users/me/recipients.xlsx"
        settings = docx.Part(
            "settings.xml", "settings+xml", "settings", "rId3",
            f'<w:settings xmlns:w="{docx.MAIN}" xmlns:r="{docx.RELATIONSHIPS}"><w:mailMerge>'
            '<w:mainDocumentType w:val="formLetters"/><w:linkToQuery/>'
            '<w:dataType w:val="native"/><w:connectString w:val="Provider=Microsoft.ACE.OLEDB.12.0"/>'
            '<w:query w:val="SELECT * FROM `Sheet1$`"/><w:dataSource r:id="rId1"/><w:odso>'
            '<w:udl w:val="Provider=Microsoft.ACE.OLEDB.12.0"/><w:table w:val="Sheet1$"/>'
            '<w:src r:id="rId2"/><w:colDelim w:val="9"/><w:type w:val="database"/><w:fHdr/>'
            "</w:odso></w:mailMerge></w:settings>",
            (docx.Media("rId1", recipients, source_type, None),
             docx.Media("rId2", recipients, source_type, None)))
        for output in self.round_trips(docx.paragraphs("Dear"), parts=[settings]):
            with self.subTest(output=output.name):
                written = read(output, "word/settings.xml")
                related = relationships(output, "word/settings.xml")
                merge = written.find(W + "mailMerge")
                for path in ("dataSource", f"odso/{W}src"):
                    self.assertEqual(related[merge.find(W + path).get(R + "id")],
                                     (recipients, "mailMergeSource", "External"), path)

    def test_an_embedded_font_is_left_out_with_its_reference_and_a_warning(self):
        # The model has no place for a font's file: the font keeps its name and properties, and
        # its table names no relationship that the output lacks.
        fonts = docx.Part(
            "fontTable.xml", "fontTable+xml", "fontTable", "rId3",
            f'<w:fonts xmlns:w="{docx.MAIN}" xmlns:r="{docx.RELATIONSHIPS}"><w:font w:name="Brand">'
            '<w:charset w:val="00"/><w:family w:val="swiss"/><w:pitch w:val="variable"/>'
            '<w:embedRegular r:id="rId1" w:fontKey="{0F2C5D3A-1B4E-4C6F-9A8B-7D6E5F4A3B2C}"/>'
            '<w:embedBold r:id="rId1" w:fontKey="{0F2C5D3A-1B4E-4C6F-9A8B-7D6E5F4A3B2C}"/>'
            "</w:font></w:fonts>",
            (docx.Media("rId1", "fonts/font1.odttf", "font", bytes(range(256)) * 4),))
        body = '<w:p><w:r><w:rPr><w:rFonts w:ascii="Brand" w:hAnsi="Brand"/></w:rPr>' \
               "<w:t>branded</w:t></w:r></w:p>"
        source = docx.write(self.folder / "in.docx", body, parts=[fonts])
        for output in program.word_round_trips(source, self.folder):
            with self.subTest(output=output.name):
                table = read(output, "word/fontTable.xml")
                (font,) = [f for f in table.iter(W + "font") if f.get(W + "name") == "Brand"]
                self.assertEqual(font.find(W + "family").get(W + "val"), "swiss")
                related = relationships(output, "word/fontTable.xml")
                self.assertEqual([e.get(R + "id") for e in table.iter()
                                  if e.get(R + "id") not in (None, *related)], [])
                self.assertEqual([e.tag for e in font if "embed" in e.tag], [])
        answer = program.respond({"doc_type": WORD, "cmd_type": IMPORT, "src_path": source,
                                  "dst_path": self.folder / "m.json", "out_type": JSON})
        self.assertIn('2 files of embedded fonts (w:embedRegular, w:embedBold, w:embedItalic, '
                      'w:embedBoldItalic), whose names are kept, are left out, the first of "Brand"'
                      " in /word/fontTable.xml", answer["retMsg"])

    def test_fields_that_show_document_properties_find_their_text_in_the_property_parts(self):
        # Readers work a TITLE or DOCPROPERTY field out again from the property parts: a letter
        # template's title in its header came back empty, and Word says a property that the
        # custom part lacks is unknown.
        def field(code, result):
            return (f'<w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText '
                    f'xml:space="preserve">{code}</w:instrText></w:r><w:r><w:fldChar '
                    f'w:fldCharType="separate"/></w:r><w:r><w:t>{result}</w:t></w:r><w:r>'
                    '<w:fldChar w:fldCharType="end"/></w:r>')

        header = docx.header("rId3", body=f"<w:p>{field(' TITLE ', 'Annual &amp; Report')}</w:p>")
        shown = [
            (" AUTHOR \\* MERGEFORMAT ", "Jane Doe"),
            # A field that shows the property as it is wins over one whose switch changed it,
            # wherever it lies (the header's TITLE comes after these).
            (" DOCPROPERTY Company \\* Upper ", "HARBOUR LTD"),
            (' TITLE \\* Upper ', "ANNUAL &amp; REPORT"),
            (' DOCPROPERTY "Company" ', "Harbour Ltd"),
            (" docproperty Keywords \\* CHARFORMAT ", "ships, sea"),
            # A property that the user named goes into the custom part, the first spelling kept.
            (' DOCPROPERTY "Client Name" \\* MERGEFORMAT ', "ACME"),
            (' DOCPROPERTY "client name" ', "Other"),
            # The first that shows a property counts.
            (" AUTHOR ", "Someone else"),
            # A switched field alone shows the property as the switch made it.
            (" COMMENTS \\* Upper ", "SHOUTED"),
            # A custom property keeps the type that its result reads as.
            (" DOCPROPERTY Approved ", "Y"),
            (' DOCPROPERTY "Signed on" \\@ "d MMMM yyyy" ', "4 March 2026"),
            (" DOCPROPERTY Reviewed ", "3/4/2026"),
            (' DOCPROPERTY Total \\# "#,##0.00" \\* MERGEFORMAT ', "1,234.50"),
            (" DOCPROPERTY Copies ", "12"),
            (" DOCPROPERTY Code ", "007"),
            (" DOCPROPERTY Region \\* Caps ", "North Sea"),
            # An instruction that sets its property shows it as its argument gives it, before the
            # simple field below.
            (' SUBJECT "Set here" ', "Set here"),
            # Neither a blank result, nor Word's error for a name the file lacks, nor another
            # property shows what the part holds. A field in the code (below) stands for its
            # result, as Word reads it.
            (" DOCPROPERTY Manager ", ""),
            (" DOCPROPERTY Supplier ", " "),
            (" DOCPROPERTY Supplier ", "Error! Unknown document property name."),
            (" DOCPROPERTY Pages ", "3"),
        ]
        nested = ('<w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText '
                  'xml:space="preserve"> DOCPROPERTY </w:instrText></w:r>'
                  + field(' QUOTE "Category" ', "Category")
                  + '<w:r><w:fldChar w:fldCharType="separate"/></w:r><w:r><w:t>Boats</w:t></w:r>'
                  '<w:r><w:fldChar w:fldCharType="end"/></w:r>')
        body = ("<w:p>" + "".join(field(code, result) for code, result in shown) + nested
                + '</w:p><w:p><w:fldSimple w:instr=" SUBJECT "><w:r><w:t>Ships</w:t></w:r>'
                "</w:fldSimple></w:p>")
        source = docx.write(self.folder / "in.docx", body, parts=[header],
                            section='<w:headerReference w:type="default" r:id="rId3"/>')
        dc = "{http://purl.org/dc/elements/1.1/}"
        cp = "{http://schemas.openxmlformats.org/package/2006/metadata/core-properties}"
        app = "{http://schemas.openxmlformats.org/officeDocument/2006/extended-properties}"
        for output in program.word_round_trips(source, self.folder):
            with self.subTest(output=output.name):
                core = read(output, "docProps/core.xml")
                self.assertEqual([(e.tag, e.text) for e in core if e.tag.startswith((dc, cp))],
                                 [(dc + "title", "Annual & Report"), (dc + "subject", "Set here"),
                                  (dc + "creator", "Jane Doe"), (cp + "keywords", "ships, sea"),
                                  (dc + "description", "SHOUTED"), (cp + "category", "Boats")])
                extended = read(output, "docProps/app.xml")
                self.assertEqual([(e.tag, e.text) for e in extended
                                  if e.tag in (app + "Company", app + "Manager")],
                                 [(app + "Company", "Harbour Ltd")])
                custom = read(output, "docProps/custom.xml")
                self.assertEqual(
                    [(p.get("name"), [(v.tag.removeprefix(VT), v.text) for v in p]) for p in custom],
                    [("Client Name", [("lpwstr", "ACME")]), ("Approved", [("bool", "true")]),
                     ("Signed on", [("filetime", "2026-03-04T00:00:00Z")]),
                     ("Reviewed", [("filetime", "2026-03-04T00:00:00Z")]),
                     ("Total", [("r8", "1234.50")]), ("Copies", [("i4", "12")]),
                     ("Code", [("lpwstr", "007")]), ("Region", [("lpwstr", "North Sea")])])
                self.assertEqual([p.get("pid") for p in custom],
                                 [str(pid) for pid in range(2, 2 + len(custom))])
        # A document whose fields show no custom property has no custom part.
        plain = docx.write(self.folder / "plain.docx", f"<w:p>{field(' TITLE ', 'x')}</w:p>")
        for output in program.word_round_trips(plain, self.folder):
            with self.subTest(output=output.name), zipfile.ZipFile(output) as archive:
                self.assertNotIn("docProps/custom.xml", archive.namelist())
        # A date without a picture reads as the short date of the document's language.
        for language, shown in (("en-GB", "4/3/2026"), ("de-DE", "04.03.2026"),
                                ("en-US", "3/4/2026")):
            styles = docx.Part(
                "styles.xml", "styles+xml", "styles", "rId3",
                f'<w:styles xmlns:w="{docx.MAIN}"><w:docDefaults><w:rPrDefault><w:rPr>'
                f'<w:lang w:val="{language}"/></w:rPr></w:rPrDefault></w:docDefaults></w:styles>')
            dated = docx.write(self.folder / f"{language}.docx",
                               f"<w:p>{field(' DOCPROPERTY Reviewed ', shown)}</w:p>", parts=[styles])
            for output in program.word_round_trips(dated, self.folder):
                with self.subTest(language=language, output=output.name):
                    self.assertEqual(
                        [[(v.tag.removeprefix(VT), v.text) for v in p]
                         for p in read(output, "docProps/custom.xml")],
                        [[("filetime", "2026-03-04T00:00:00Z")]])

    def test_fields_that_show_properties_are_read_as_word_reads_them(self):
        # (language, instruction, result, property, what it holds), a document for each language.
        cases = [
            # A number by its picture, with the marks of the document's language.
            ("de-DE", ' DOCPROPERTY Grouped \\# "#.##0" ', "1.234", ("custom", "Grouped"),
             ("i4", "1234")),
            ("de-DE", ' DOCPROPERTY Total \\# "#.##0,00" ', "1.234,50", ("custom", "Total"),
             ("r8", "1234.50")),
            ("de-DE", ' DOCPROPERTY Rate \\# "0,00" ', "3,50", ("custom", "Rate"), ("r8", "3.50")),
            ("de-DE", " DOCPROPERTY Plain ", "-2,5", ("custom", "Plain"), ("r8", "-2.5")),
            # Marks that the language does not give cannot be told: the result stays text.
            ("de-DE", ' DOCPROPERTY Foreign \\# "#,##0.00" ', "1,234.50", ("custom", "Foreign"),
             ("lpwstr", "1,234.50")),
            ("en-US", ' DOCPROPERTY Rate \\# "0.00" ', "3,50", ("custom", "Rate"),
             ("lpwstr", "3,50")),
            # A negative section in brackets keeps the sign.
            ("en-US", ' DOCPROPERTY Balance \\# "#,##0;(#,##0)" ', "(1,234)",
             ("custom", "Balance"), ("i4", "-1234")),
            ("de-DE", ' DOCPROPERTY Balance \\# "#.##0;(#.##0)" ', "(1.234.567)",
             ("custom", "Balance"), ("i4", "-1234567")),
            ("en-US", ' DOCPROPERTY Owed \\# "#,##0.00;#,##0.00-" ', "1,234.50-",
             ("custom", "Owed"), ("r8", "-1234.50")),
            # Digits grouped by no-break spaces; an x among the whole places drops the digits
            # before it, so what it shows cannot be told.
            ("fr-FR", ' DOCPROPERTY Net \\# "# ##0,00" ', "1\u00a0234,50", ("custom", "Net"),
             ("r8", "1234.50")),
            ("en-US", ' DOCPROPERTY Tail \\# "x##" ', "34", ("custom", "Tail"), ("lpwstr", "34")),
            # Switches without a space after them.
            ("en-US", ' DOCPROPERTY Weight \\#"#,##0.0" ', "1,234.5", ("custom", "Weight"),
             ("r8", "1234.5")),
            ("en-US", ' DOCPROPERTY Signed \\@"dd/MM/yyyy" ', "04/03/2026", ("custom", "Signed"),
             ("filetime", "2026-03-04T00:00:00Z")),
            ("en-US", " TITLE \\*Upper ", "ANNUAL REPORT", ("core", "title"), "ANNUAL REPORT"),
            # Fields that set their property by an argument, with or without switches.
            ("en-US", ' AUTHOR "Bob" ', "Bob", ("core", "creator"), "Bob"),
            ("de-DE", ' TITLE "New title" \\* Upper ', "NEW TITLE", ("core", "title"),
             "New title"),
            ("en-US", ' SUBJECT "S" \\* MERGEFORMAT ', "S", ("core", "subject"), "S"),
            ("en-US", ' KEYWORDS "k" ', "k", ("core", "keywords"), "k"),
            # A quote or a backslash in a quoted argument stands behind a backslash.
            ("fr-FR", ' AUTHOR "Jane \\"JD\\" Doe" ', 'Jane "JD" Doe', ("core", "creator"),
             'Jane "JD" Doe'),
            ("en-US", ' COMMENTS "c" ', "c", ("core", "description"), "c"),
            # The other built-in properties that a field shows.
            ("en-US", " LASTSAVEDBY ", "Ann", ("core", "lastModifiedBy"), "Ann"),
            ("de-DE", " DOCPROPERTY LastSavedBy ", "Eva", ("core", "lastModifiedBy"), "Eva"),
            ("en-US", " REVNUM ", "7", ("core", "revision"), "7"),
            ("en-US", " DOCPROPERTY HyperlinkBase ", "https://example.com/docs/",
             ("app", "HyperlinkBase"), "https://example.com/docs/"),
            ("en-US", " TEMPLATE ", "Normal.dotm", ("app", "Template"), "Normal.dotm"),
            ("de-DE", " TEMPLATE \\p ", "C:\\Vorlagen\\Brief.dotx", ("app", "Template"),
             "Brief.dotx"),
        ]
        for language in dict.fromkeys(language for language, *_ in cases):
            rows = [row for row in cases if row[0] == language]
            body = "".join(f"<w:p>{shown_field(code, result)}</w:p>" for _, code, result, *_ in rows)
            source = docx.write(self.folder / f"{language}.docx", body,
                                parts=[language_styles(language)])
            for output in program.word_round_trips(source, self.folder):
                written = written_properties(output)
                for _, code, result, key, value in rows:
                    with self.subTest(language=language, code=code, output=output.name):
                        self.assertEqual(written.get(key), value)

    def test_a_thread_on_a_point_takes_the_range_of_its_first_reply_that_marks_text(self):
        # Comment 0 lies on a point of the text: it has a reference and no range. Its first reply
        # marks nothing either, its second marks "this", its third "that".
        comments = docx.comments("rId3", ("0", "A", "0000000A", "asked"),
                                 ("1", "B", "0000000B", "first"), ("2", "C", "0000000C", "second"),
                                 ("3", "D", "0000000D", "third"))
        extended = docx.comments_extended("rId4", ("0000000A", None), ("0000000B", "0000000A"),
                                          ("0000000C", "0000000A"), ("0000000D", "0000000A"))
        reference = '<w:r><w:commentReference w:id="{}"/></w:r>'.format

        def marked(number, text):
            return (f'<w:commentRangeStart w:id="{number}"/><w:r><w:t>{text}</w:t></w:r>'
                    f'<w:commentRangeEnd w:id="{number}"/>{reference(number)}')

        body = (f'<w:p><w:r><w:t xml:space="preserve">Look </w:t></w:r>{reference(0)}'
                f'<w:commentRangeStart w:id="1"/><w:commentRangeEnd w:id="1"/>{reference(1)}'
                f'<w:r><w:t xml:space="preserve"> at </w:t></w:r>{marked(2, "this")}'
                f'<w:r><w:t xml:space="preserve"> and </w:t></w:r>{marked(3, "that")}</w:p>')
        for output in self.round_trips(body, parts=[comments, extended]):
            with self.subTest(output=output.name):
                notes = {c.get(W + "id"): "".join(t.text for t in c.iter(W + "t"))
                         for c in read(output, "word/comments.xml").iter(W + "comment")}
                covered = {notes[comment]: text for comment, text in
                           docx.commented_texts(read(output, "word/document.xml")).items()}
                self.assertEqual(covered, dict.fromkeys(["asked", "first", "second", "third"],
                                                        "this"))

    def test_a_thread_referred_to_from_a_header_and_the_body_keeps_its_replies_once(self):
        comments = docx.comments("rId4", ("0", "A", "0000000A", "first"),
                                 ("1", "B", "0000000B", "reply"))
        extended = docx.comments_extended("rId5", ("0000000A", None), ("0000000B", "0000000A"))
        reference = '<w:r><w:commentReference w:id="{}"/></w:r>'.format

        def marked(text, *numbers):
            return ("".join(f'<w:commentRangeStart w:id="{n}"/>' for n in numbers)
                    + f"<w:r><w:t>{text}</w:t></w:r>"
                    + "".join(f'<w:commentRangeEnd w:id="{n}"/>' for n in numbers)
                    + "".join(reference(n) for n in numbers))

        # (the header's paragraph, the body's, the text that the thread marks): the thread's range
        # lies in the body or in the header, its second reference in the other part.
        cases = [(f"<w:r><w:t>top</w:t></w:r>{reference(0)}", marked("anchored", 0, 1), "anchored"),
                 (marked("top", 0), reference(0) + reference(1), "top")]
        for number, (header_text, body_text, covered) in enumerate(cases):
            folder = self.folder / str(number)
            folder.mkdir()
            header = docx.header("rId3", body=f"<w:p>{header_text}</w:p>")
            source = docx.write(folder / "source.docx", f"<w:p>{body_text}</w:p>",
                                parts=[header, comments, extended],
                                section='<w:headerReference w:type="default" r:id="rId3"/>')
            for output in program.word_round_trips(source, folder):
                with self.subTest(covered=covered, output=output.name):
                    notes = {c.get(W + "id"): "".join(t.text for t in c.iter(W + "t"))
                             for c in read(output, "word/comments.xml").iter(W + "comment")}
                    with zipfile.ZipFile(output) as archive:
                        stories = [read(output, n) for n in sorted(archive.namelist())
                                   if n == "word/document.xml" or n.startswith("word/header")]
                    references = [notes[r.get(W + "id")] for story in stories
                                  for r in story.iter(W + "commentReference")]
                    self.assertEqual(sorted(references), ["first", "first", "reply"])
                    marks = {notes[c]: text for story in stories
                             for c, text in docx.commented_texts(story).items()}
                    self.assertEqual(marks, {"first": covered, "reply": covered})

if __name__ == "__main__":
    unittest.main()
