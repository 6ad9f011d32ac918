"""A word file into the model and back out, through the real program."""

import json
import pathlib
import re
import shutil
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree
import zipfile

import docx
import program
from program import B2J, BYTES, EXPORT, IMPORT, J2B, JSON, W2W, WORD

W = "{" + docx.MAIN + "}"
MC = "http://schemas.openxmlformats.org/markup-compatibility/2006"


def paragraph_texts(package, part="word/document.xml"):
    with zipfile.ZipFile(package) as archive:
        root = ElementTree.fromstring(archive.read(part))
    return ["".join(t.text or "" for t in p.iter(W + "t")) for p in root.iter(W + "p")]


def related_part(package, relationship_id):
    """The part that the main document's relationship `relationship_id` names."""
    with zipfile.ZipFile(package) as archive:
        root = ElementTree.fromstring(archive.read("word/_rels/document.xml.rels"))
    target = next(r.get("Target") for r in root if r.get("Id") == relationship_id)
    return "word/" + target


def written_comments(archive, w14):
    """Each comment of the comments part of `archive`, in order: its id, the text of its last
    paragraph and that paragraph's paraId."""
    for comment in ElementTree.fromstring(archive.read("word/comments.xml")).iter(W + "comment"):
        last = comment.findall(W + "p")[-1]
        yield (comment.get(W + "id"), "".join(t.text for t in last.iter(W + "t")),
               last.get("{" + w14 + "}paraId"))


class RoundTripTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def run_job(self, command, source, target, **flags):
        return program.respond(
            {"doc_type": WORD, "cmd_type": command, "src_path": source, "dst_path": target, **flags}
        )

    def test_paragraphs_come_back_in_both_model_forms(self):
        texts = ["Hello", "Ünïcödé 中文 😀", "third"]
        source = docx.write(self.folder / "in.docx", docx.paragraphs(*texts))
        for out_type in (JSON, BYTES):
            with self.subTest(out_type=out_type):
                model = self.folder / f"model.{out_type}"
                self.assertEqual(self.run_job(IMPORT, source, model, out_type=out_type)["retCode"], 0)
                package = self.folder / f"out {out_type}.docx"
                self.assertEqual(self.run_job(EXPORT, model, package)["retCode"], 0)
                self.assertEqual(paragraph_texts(package), texts)

    def test_a_model_goes_through_both_forms_to_the_same_bytes(self):
        # Many ranges and styles, so that the model's maps have many entries to order.
        texts = [f"paragraph {i}" for i in range(40)]
        source = docx.write(self.folder / "in.docx", docx.paragraphs(*texts))
        model = self.folder / "model.pb"
        self.assertEqual(self.run_job(IMPORT, source, model, out_type=BYTES)["retCode"], 0)
        as_json = self.folder / "model.json"
        self.assertEqual(self.run_job(B2J, model, as_json)["retCode"], 0)
        again = self.folder / "again.pb"
        self.assertEqual(self.run_job(J2B, as_json, again)["retCode"], 0)
        self.assertEqual(again.read_bytes(), model.read_bytes())
        json_again = self.folder / "again.json"
        self.assertEqual(self.run_job(B2J, again, json_again)["retCode"], 0)
        self.assertEqual(json_again.read_bytes(), as_json.read_bytes())

    def test_w2w_takes_the_package_through_the_model_in_one_job(self):
        texts = ["one", "two"]
        source = docx.write(self.folder / "in.docx", docx.paragraphs(*texts))
        target = self.folder / "out.docx"
        self.assertEqual(self.run_job(W2W, source, target)["retCode"], 0)
        self.assertEqual(paragraph_texts(target), texts)
        broken = self.folder / "broken.docx"
        broken.write_bytes(b"not a package")
        self.assertEqual(self.run_job(W2W, broken, self.folder / "none.docx")["retCode"], 1030)
        self.assertFalse((self.folder / "none.docx").exists())

    def assert_clean(self, response):
        """A job that succeeds logs no error line: an error line means an error."""
        self.assertEqual(response["retCode"], 0, response)
        self.assertEqual(program.error_lines(response), [])

    def round_trip(self, source):
        """`source` through the model file and back, and once through w2w: both outputs."""
        return program.word_round_trips(source, self.folder)

    def test_a_rows_exceptions_to_its_tables_properties_go_into_its_cells(self):
        # The model holds a row's exceptions nowhere but in its cells and its own properties: the
        # outer edges of the table take the exception's outer borders, the others its inside ones,
        # and whatever a cell or the row sets itself stays. What they repeat of the table's own
        # properties (here the inside vertical border and the shading) the table gives the cells.
        def border(value):
            return f'w:val="{value}" w:sz="4" w:space="0" w:color="000000"'
        borders = ("<w:tblBorders>" + "".join(
            f"<w:{side} {border(value)}/>" for side, value in (
                ("top", "double"), ("left", "double"), ("bottom", "double"), ("right", "double"),
                ("insideH", "dashed"), ("insideV", "dotted"))) + "</w:tblBorders>")
        rest = ('<w:tblCellSpacing w:w="40" w:type="dxa"/><w:jc w:val="center"/>'
                '<w:shd w:val="clear" w:color="auto" w:fill="FFFF00"/><w:tblCellMar>'
                '<w:top w:w="200" w:type="dxa"/><w:left w:w="500" w:type="dxa"/></w:tblCellMar>')
        nested = "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>inner</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"
        own = (f'<w:tcPr><w:tcBorders><w:top {border("single")}/></w:tcBorders>'
               '<w:shd w:val="clear" w:color="auto" w:fill="00FFFF"/>'
               '<w:tcMar><w:left w:w="100" w:type="dxa"/></w:tcMar></w:tcPr>')

        def cell(row, column):
            properties = own if (row, column) == (1, 1) else ""
            content = nested if (row, column) == (0, 0) else ""
            return f"<w:tc>{properties}{content}<w:p><w:r><w:t>{row}{column}</w:t></w:r></w:p></w:tc>"
        rows = "".join(
            f"<w:tr><w:tblPrEx>{borders}{rest if row == 1 else ''}</w:tblPrEx>"
            + "".join(cell(row, column) for column in range(3)) + "</w:tr>" for row in range(3))
        table = (f'<w:tblPr><w:tblBorders><w:insideV {border("dotted")}/></w:tblBorders>'
                 '<w:shd w:val="clear" w:color="auto" w:fill="FFFF00"/></w:tblPr>')
        source = docx.write(self.folder / "in.docx", f"<w:tbl>{table}{rows}</w:tbl>")

        def edge(row, column, side):
            if (row, column, side) == (1, 1, "top"):
                return "single"
            outer = {"top": row == 0, "bottom": row == 2, "left": column == 0, "right": column == 2}
            return "double" if outer[side] else side in ("top", "bottom") and "dashed"

        for output in self.round_trip(source):
            with zipfile.ZipFile(output) as archive:
                body = ElementTree.fromstring(archive.read("word/document.xml")).find(W + "body")
            [table] = body.findall(W + "tbl")
            written = table.findall(W + "tr")
            self.assertEqual(len(written), 3)
            for row, tr in enumerate(written):
                for column, tc in enumerate(tr.findall(W + "tc")):
                    with self.subTest(output=output.name, row=row, column=column):
                        properties = tc.find(W + "tcPr")
                        sides = {side: properties.find(f"{W}tcBorders/{W}{side}")
                                 for side in ("top", "bottom", "left", "right")}
                        self.assertEqual({s: b is not None and b.get(W + "val")
                                          for s, b in sides.items()},
                                         {s: edge(row, column, s) for s in sides})
                        shading = properties.find(W + "shd")
                        margins = {side: properties.find(f"{W}tcMar/{W}{side}")
                                   for side in ("top", "left")}
                        self.assertEqual(shading is not None and shading.get(W + "fill"),
                                         (row, column) == (1, 1) and "00FFFF")
                        if row != 1:
                            self.assertEqual(margins, {"top": None, "left": None})
                            continue
                        self.assertEqual({s: m.get(W + "w") for s, m in margins.items()},
                                         {"top": "200", "left": "100" if column == 1 else "500"})
                if row == 1:
                    self.assertEqual(tr.find(f"{W}trPr/{W}tblCellSpacing").get(W + "w"), "40")
                    self.assertEqual(tr.find(f"{W}trPr/{W}jc").get(W + "val"), "center")
            [inner] = table.findall(f".//{W}tbl")
            self.assertIsNone(inner.find(f"{W}tr/{W}tc/{W}tcPr/{W}tcBorders"))

    def test_the_last_section_keeps_its_header(self):
        # Word reads a reference of a type that the schema does not list, or of none, as "default".
        for written, read in (('w:type="default"', "default"), ('w:type="first"', "first"),
                              ('w:type="odd"', "default"), ("", "default")):
            source = docx.write(
                self.folder / "in.docx", docx.paragraphs("body"), parts=[docx.header("rId3", "top")],
                section=f'<w:headerReference {written} r:id="rId3"/>')
            for output in self.round_trip(source):
                with (self.subTest(written=written, output=output.name),
                      zipfile.ZipFile(output) as archive):
                    section = ElementTree.fromstring(archive.read("word/document.xml")).find(
                        f"{W}body/{W}sectPr")
                    [reference] = section.findall(W + "headerReference")
                    self.assertEqual(reference.get(W + "type"), read)
                    part = related_part(output, reference.get("{" + docx.RELATIONSHIPS + "}id"))
                    self.assertEqual(paragraph_texts(output, part), ["top"])

    def test_a_section_ends_on_its_own_last_paragraph(self):
        # The paragraph whose properties hold a section's properties is the last of the section,
        # empty or not; a paragraph added for them would grow the document at every round trip.
        def section(columns):
            return (f'<w:sectPr><w:type w:val="continuous"/><w:cols w:num="{columns}"/>'
                    '</w:sectPr>')
        body = ("<w:p><w:r><w:t>one</w:t></w:r></w:p>"
                f"<w:p><w:pPr>{section(2)}</w:pPr></w:p>"
                f'<w:p><w:pPr><w:jc w:val="center"/>{section(3)}</w:pPr><w:r><w:t>two</w:t></w:r>'
                '</w:p><w:tbl><w:tr><w:tc><w:p><w:r><w:t>cell</w:t></w:r></w:p></w:tc></w:tr>'
                f"</w:tbl><w:p><w:pPr>{section(4)}</w:pPr></w:p>"
                "<w:p><w:r><w:t>three</w:t></w:r></w:p>")

        def paragraphs(package):
            with zipfile.ZipFile(package) as archive:
                body = ElementTree.fromstring(archive.read("word/document.xml")).find(W + "body")
            return [("".join(t.text for t in p.iter(W + "t")),
                     [c.get(W + "num") for c in p.iter(W + "cols")],
                     [j.get(W + "val") for j in p.iter(W + "jc")]) for p in body.iter(W + "p")]

        source = docx.write(self.folder / "in.docx", body)
        expected = [("one", [], []), ("", ["2"], []), ("two", ["3"], ["center"]), ("cell", [], []),
                    ("", ["4"], []), ("three", [], [])]
        self.assertEqual(paragraphs(source), expected)
        for output in self.round_trip(source):
            with self.subTest(output=output.name):
                self.assertEqual(paragraphs(output), expected)
        again = self.folder / "again.docx"
        self.assert_clean(self.run_job(W2W, self.folder / "w2w.docx", again))
        self.assertEqual(paragraphs(again), expected)

    def test_a_field_instruction_keeps_its_breaks(self):
        # The text that a field shows may hold breaks, as a page number's picture or the text of an
        # IF field does; XML text holds none, so they stand beside the instruction's text.
        def instruction(*items):
            return "".join(f"<w:r>{item}</w:r>" for item in items)
        body = ('<w:p><w:r><w:fldChar w:fldCharType="begin"/></w:r>'
                + instruction('<w:instrText xml:space="preserve">IF 1 = 1 "one</w:instrText>',
                              "<w:br/>", "<w:instrText>two</w:instrText>",
                              '<w:br/><w:instrText>three\tfour"</w:instrText>')
                + '<w:r><w:fldChar w:fldCharType="separate"/></w:r><w:r><w:t>one</w:t><w:br/>'
                "<w:t>two</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>")

        def instruction_items(package):
            with zipfile.ZipFile(package) as archive:
                root = ElementTree.fromstring(archive.read("word/document.xml"))
            items, inside = [], False
            for element in root.iter():
                if element.tag == W + "fldChar":
                    inside = element.get(W + "fldCharType") == "begin"
                elif inside and element.tag == W + "instrText":
                    items.append(element.text or "")
                elif inside and element.tag == W + "br":
                    items.append("[br]")
            return "".join(items)

        source = docx.write(self.folder / "in.docx", body)
        self.assertEqual(instruction_items(source), 'IF 1 = 1 "one[br]two[br]three\tfour"')
        for output in self.round_trip(source):
            with self.subTest(output=output.name):
                self.assertEqual(instruction_items(output), instruction_items(source))

    def test_equations_stay_inline_or_displayed_and_keep_their_bookmarks(self):
        # An equation inside a sentence stands in the line of its text; one in a math paragraph
        # is displayed on a line of its own, and so is one that its paragraph holds alone, as an
        # editor makes it.
        m = "http://schemas.openxmlformats.org/officeDocument/2006/math"

        def equation(text):
            return f"<m:oMath><m:r><m:t>{text}</m:t></m:r></m:oMath>"
        # Bookmarks between the runs of an equation and inside an argument of one of its objects
        # stay where they are.
        marked = ('<m:oMath><m:r><m:t>z=</m:t></m:r><w:bookmarkStart w:id="1" w:name="whole"/>'
                  '<m:sSup><m:e><m:r><m:t>r</m:t></m:r><w:bookmarkStart w:id="2" w:name="base"/>'
                  '<m:r><m:t>s</m:t></m:r><w:bookmarkEnd w:id="2"/></m:e><m:sup><m:r><m:t>2</m:t>'
                  '</m:r></m:sup></m:sSup><w:bookmarkEnd w:id="1"/><m:r><m:t>+1</m:t></m:r>'
                  '</m:oMath>')
        body = (f'<w:p xmlns:m="{m}"><w:r><w:t xml:space="preserve">so </w:t></w:r>{equation("x")}'
                f'<w:r><w:t xml:space="preserve"> and </w:t></w:r>{equation("y")}</w:p>'
                f'<w:p xmlns:m="{m}"><m:oMathPara>{marked}</m:oMathPara></w:p>'
                f'<w:p xmlns:m="{m}">{equation("alone")}</w:p>')

        def equations(package):
            with zipfile.ZipFile(package) as archive:
                root = ElementTree.fromstring(archive.read("word/document.xml"))
            return [[(child.tag.split("}")[1], "".join(t.text for t in child.iter(f"{{{m}}}t")))
                     for child in p if child.tag.startswith(f"{{{m}}}")] for p in root.iter(W + "p")]

        source = docx.write(self.folder / "in.docx", body)
        for output in self.round_trip(source):
            with self.subTest(output=output.name):
                self.assertEqual(equations(output), [[("oMath", "x"), ("oMath", "y")],
                                                     [("oMathPara", "z=rs2+1")],
                                                     [("oMathPara", "alone")]])
                with zipfile.ZipFile(output) as archive:
                    root = ElementTree.fromstring(archive.read("word/document.xml"))
                starts = {b.get(W + "id"): b.get(W + "name") for b in root.iter(W + "bookmarkStart")}
                marks, inside = [], set()
                for element in root.iter():
                    if element.tag == W + "bookmarkStart":
                        inside.add(starts[element.get(W + "id")])
                    elif element.tag == W + "bookmarkEnd":
                        inside.discard(starts.get(element.get(W + "id")))
                    elif element.tag == f"{{{m}}}t":
                        marks.append((element.text, sorted(inside)))
                self.assertEqual(marks[2:], [("z=", []), ("r", ["whole"]), ("s", ["base", "whole"]),
                                             ("2", ["whole"]), ("+1", []), ("alone", [])])

    def test_tracked_changes_inside_an_equation_stay_tracked(self):
        # A change may take in a run or an object of an equation, down in an argument too; the
        # deleted run must not come back as text of the equation.
        m = "http://schemas.openxmlformats.org/officeDocument/2006/math"

        def change(kind, change_id, content):
            return (f'<w:{kind} w:id="{change_id}" w:author="Ann" w:date="2024-01-02T03:04:00Z">'
                    f"{content}</w:{kind}>")

        def run(text):
            return f"<m:r><m:t>{text}</m:t></m:r>"

        fraction = (f"<m:f><m:num>{run('a')}{change('ins', 3, run('b'))}</m:num>"
                    f"<m:den>{run('c')}</m:den></m:f>")
        body = (f'<w:p xmlns:m="{m}"><m:oMath>{run("A=")}{change("ins", 1, run("2"))}'
                f'{change("del", 2, run("3"))}{run("π")}{change("ins", 4, fraction)}</m:oMath></w:p>')

        def changes(element, inside=()):
            """(text, the kinds of the changes around it) for each math text, in order."""
            found = []
            for child in element:
                tag = child.tag.split("}")[1]
                if child.tag in (W + "ins", W + "del"):
                    found += changes(child, inside + (tag,))
                elif child.tag == f"{{{m}}}t":
                    found.append((child.text, inside))
                else:
                    found += changes(child, inside)
            return found

        source = docx.write(self.folder / "in.docx", body)
        for output in self.round_trip(source):
            with self.subTest(output=output.name), zipfile.ZipFile(output) as archive:
                root = ElementTree.fromstring(archive.read("word/document.xml"))
                self.assertEqual(changes(root.find(f"{W}body/{W}p")),
                                 [("A=", ()), ("2", ("ins",)), ("3", ("del",)), ("π", ()),
                                  ("a", ("ins",)), ("b", ("ins", "ins")), ("c", ("ins",))])
                authors = {c.get(W + "author") for c in root.iter() if c.tag in (W + "ins", W + "del")}
                self.assertEqual(authors, {"Ann"})

    def test_an_embedded_object_keeps_its_picture(self):
        body = (f'<w:p><w:r><w:object xmlns:v="urn:schemas-microsoft-com:vml"><v:shape id="s1" '
                f'style="width:1pt;height:1pt"><v:imagedata xmlns:r="{docx.RELATIONSHIPS}" '
                'r:id="rId7"/></v:shape></w:object></w:r></w:p>')
        source = docx.write(self.folder / "in.docx", body, picture=True)
        for output in self.round_trip(source):
            with self.subTest(output=output.name), zipfile.ZipFile(output) as archive:
                data = archive.read("word/document.xml")
                reference = ElementTree.fromstring(data).find(
                    ".//{urn:schemas-microsoft-com:vml}imagedata").get("{" + docx.RELATIONSHIPS + "}id")
                self.assertEqual(archive.read(related_part(output, reference)), docx.PICTURE_BYTES)

    def test_vml_shapes_keep_the_pictures_of_their_fill_and_outline(self):
        r = f'xmlns:r="{docx.RELATIONSHIPS}"'
        body = ('<w:p><w:r><w:pict xmlns:v="urn:schemas-microsoft-com:vml"><v:rect id="r1" '
                f'style="width:9pt;height:9pt"><v:fill {r} r:id="rId7" type="tile"/>'
                f'<v:stroke {r} r:id="rId7" filltype="pattern"/></v:rect></w:pict></w:r></w:p>')
        source = docx.write(self.folder / "in.docx", body, picture=True)
        vml = "{urn:schemas-microsoft-com:vml}"
        for output in self.round_trip(source):
            with self.subTest(output=output.name), zipfile.ZipFile(output) as archive:
                shape = ElementTree.fromstring(archive.read("word/document.xml")).find(f".//{vml}rect")
                for name in ("fill", "stroke"):
                    reference = shape.find(vml + name).get("{" + docx.RELATIONSHIPS + "}id")
                    self.assertEqual(archive.read(related_part(output, reference)), docx.PICTURE_BYTES)

    def test_a_content_control_around_paragraphs_holds_them_once(self):
        body = ('<w:sdt><w:sdtPr><w:alias w:val="Name"/></w:sdtPr><w:sdtContent>'
                f'{docx.paragraphs("one", "two")}</w:sdtContent></w:sdt>{docx.paragraphs("after")}')
        source = docx.write(self.folder / "in.docx", body)
        for output in self.round_trip(source):
            with self.subTest(output=output.name):
                self.assertEqual(paragraph_texts(output), ["one", "two", "after"])
                with zipfile.ZipFile(output) as archive:
                    control = ElementTree.fromstring(archive.read("word/document.xml")).find(
                        f"{W}body/{W}sdt/{W}sdtContent")
                self.assertEqual(["".join(p.itertext()) for p in control], ["one", "two"])

    def test_a_content_control_inside_a_paragraph_keeps_its_tracked_changes(self):
        body = ('<w:p><w:sdt><w:sdtPr><w:alias w:val="Name"/></w:sdtPr><w:sdtContent>'
                '<w:r><w:t xml:space="preserve">kept </w:t></w:r>'
                '<w:del w:id="1" w:author="A"><w:r><w:delText>gone</w:delText></w:r></w:del>'
                '<w:ins w:id="2" w:author="B"><w:r><w:t>new</w:t></w:r></w:ins>'
                '</w:sdtContent></w:sdt></w:p>')
        source = docx.write(self.folder / "in.docx", body)
        for output in self.round_trip(source):
            with self.subTest(output=output.name), zipfile.ZipFile(output) as archive:
                content = ElementTree.fromstring(archive.read("word/document.xml")).find(
                    f".//{W}sdt/{W}sdtContent")
                changes = [(c.tag, c.get(W + "author"), "".join(c.itertext()))
                           for c in content if c.tag in (W + "del", W + "ins")]
                self.assertEqual(changes, [(W + "del", "A", "gone"), (W + "ins", "B", "new")])
                self.assertEqual(content.find(f"{W}del/{W}r/{W}delText").text, "gone")

    def test_tracked_changes_keep_their_marks_whatever_their_ids(self):
        date = 'w:date="2021-01-01T00:00:00Z"'
        changes = [("ins", 'w:id="5" w:author="A"', "new"), ("del", f'w:id="5" w:author="B" {date}', "old"),
                   ("ins", 'w:id="5" w:author="A"', "again"), ("del", 'w:id="6"', "bare"),
                   ("ins", f'w:id="7" {date}', "dated")]
        body = "".join(
            f'<w:p><w:{kind} {attributes}><w:r><w:{"delText" if kind == "del" else "t"}>{text}'
            f'</w:{"delText" if kind == "del" else "t"}></w:r></w:{kind}></w:p>'
            for kind, attributes, text in changes)
        header = docx.header("rId3", body='<w:p><w:ins w:id="5" w:author="H"><w:r><w:t>top</w:t>'
                                          '</w:r></w:ins></w:p>')
        source = docx.write(self.folder / "in.docx", body, parts=[header],
                            section='<w:headerReference w:type="default" r:id="rId3"/>')
        expected = [(W + kind, "w:author" in a, "w:date" in a, text) for kind, a, text in changes]
        for output in self.round_trip(source):
            with self.subTest(output=output.name), zipfile.ZipFile(output) as archive:
                marks = [m for part in ("word/document.xml", related_part(output, "rId3"))
                         for m in ElementTree.fromstring(archive.read(part)).iter()
                         if m.tag in (W + "ins", W + "del")]
                found = [(m.tag, W + "author" in m.attrib, W + "date" in m.attrib, "".join(m.itertext()))
                         for m in marks]
                self.assertEqual(found, expected + [(W + "ins", True, False, "top")])
                ids = [m.get(W + "id") for m in marks]
                self.assertEqual(len(set(ids)), len(ids))

    def test_a_paragraph_mark_keeps_each_of_its_changes(self):
        # A mark inserted by one author and deleted by another comes back with both changes:
        # rejecting all of them must take the paragraph back out.
        marks = {"inserted": '<w:ins w:id="1" w:author="A"/>',
                 "deleted": '<w:del w:id="2" w:author="B"/>',
                 "both": '<w:ins w:id="3" w:author="A"/><w:del w:id="4" w:author="B"/>'}
        body = "".join(f"<w:p><w:pPr><w:rPr>{mark}</w:rPr></w:pPr><w:r><w:t>{name}</w:t></w:r></w:p>"
                       for name, mark in marks.items()) + docx.paragraphs("plain")
        source = docx.write(self.folder / "in.docx", body)
        for output in self.round_trip(source):
            with self.subTest(output=output.name), zipfile.ZipFile(output) as archive:
                root = ElementTree.fromstring(archive.read("word/document.xml"))
                found = [["".join(t.text for t in p.iter(W + "t"))]
                         + [(c.tag.removeprefix(W), c.get(W + "author"))
                            for c in p.findall(f"{W}pPr/{W}rPr/*")] for p in root.iter(W + "p")]
                self.assertEqual(found, [["inserted", ("ins", "A")], ["deleted", ("del", "B")],
                                         ["both", ("ins", "A"), ("del", "B")], ["plain"]])

    def test_fonts_keep_their_character_sets_as_written(self):
        fonts = {"Numbered": '<w:charset w:val="00"/>',
                 "Named": '<w:charset w:val="80" w:characterSet="shift_jis"/>',
                 "Only named": '<w:charset w:characterSet="iso-8859-1"/>'}
        table = docx.Part("fontTable.xml", "fontTable+xml", "fontTable", "rId4",
                          f'<w:fonts xmlns:w="{docx.MAIN}">'
                          + "".join(f'<w:font w:name="{n}">{c}</w:font>' for n, c in fonts.items())
                          + "</w:fonts>")
        source = docx.write(self.folder / "in.docx", docx.paragraphs("x"), parts=[table])
        expected = {"Numbered": ("00", None), "Named": ("80", "shift_jis"),
                    "Only named": (None, "iso-8859-1")}
        for output in self.round_trip(source):
            with self.subTest(output=output.name), zipfile.ZipFile(output) as archive:
                root = ElementTree.fromstring(archive.read("word/fontTable.xml"))
                found = {f.get(W + "name"): (f.find(W + "charset").get(W + "val"),
                                             f.find(W + "charset").get(W + "characterSet"))
                         for f in root if f.get(W + "name") in fonts}
                self.assertEqual(found, expected)

    def test_the_styles_with_effects_leave_the_styles_as_they_are(self):
        # Word 2010 writes a copy of the styles for Word 2007 beside them, which later readers
        # ignore: each style comes back once, with the defaults and look of the styles part.
        def styles(root, size, colour):
            return (f'<w:{root} xmlns:w="{docx.MAIN}"><w:docDefaults><w:rPrDefault><w:rPr>'
                    f'<w:sz w:val="{size}"/></w:rPr></w:rPrDefault></w:docDefaults>'
                    '<w:style w:type="paragraph" w:default="1" w:styleId="Normal">'
                    '<w:name w:val="Normal"/></w:style>'
                    '<w:style w:type="paragraph" w:styleId="Quote"><w:name w:val="Quote"/>'
                    f'<w:basedOn w:val="Normal"/><w:rPr><w:color w:val="{colour}"/></w:rPr>'
                    f"</w:style></w:{root}>")

        # As Word 2010 writes the copy, and as its preview did.
        copies = (("application/vnd.ms-word.stylesWithEffects+xml",
                   "http://schemas.microsoft.com/office/2007/relationships/stylesWithEffects"),
                  ("stylesWithEffects+xml",
                   "http://schemas.microsoft.com/office/2006/relationships/stylesWithtEffects"))
        body = '<w:p><w:pPr><w:pStyle w:val="Quote"/></w:pPr><w:r><w:t>quoted</w:t></w:r></w:p>'
        for content_type, relationship in copies:
            parts = [docx.Part("styles.xml", "styles+xml", "styles", "rId2",
                               styles("styles", 24, "FF0000")),
                     docx.Part("stylesWithEffects.xml", content_type, relationship, "rId3",
                               styles("styles", 40, "0000FF"))]
            source = docx.write(self.folder / "in.docx", body, parts=parts)
            for output in self.round_trip(source):
                with (self.subTest(relationship=relationship, output=output.name),
                      zipfile.ZipFile(output) as archive):
                    root = ElementTree.fromstring(archive.read("word/styles.xml"))
                    found = [s for s in root.iter(W + "style") if s.get(W + "type") == "paragraph"]
                    self.assertEqual(sorted((s.find(W + "name").get(W + "val"), s.get(W + "default"))
                                            for s in found), [("Normal", "true"), ("Quote", None)])
                    size = root.find(f"{W}docDefaults/{W}rPrDefault/{W}rPr/{W}sz")
                    self.assertEqual(size.get(W + "val"), "24")
                    [quote] = [s for s in found if s.find(W + "name").get(W + "val") == "Quote"]
                    self.assertEqual(quote.find(f"{W}rPr/{W}color").get(W + "val"), "FF0000")
                    document = ElementTree.fromstring(archive.read("word/document.xml"))
                    self.assertEqual(document.find(f"{W}body/{W}p/{W}pPr/{W}pStyle").get(W + "val"),
                                     quote.get(W + "styleId"))

    def test_extension_markup_is_declared_ignorable(self):
        w15 = "http://schemas.microsoft.com/office/word/2012/wordml"
        numbering = docx.Part(
            "numbering.xml", "numbering+xml", "numbering", "rId6",
            f'<w:numbering xmlns:w="{docx.MAIN}" xmlns:w15="{w15}" xmlns:mc="{MC}" '
            'mc:Ignorable="w15"><w:abstractNum w:abstractNumId="0" '
            'w15:restartNumberingAfterBreak="0"><w:lvl w:ilvl="0"><w:numFmt w:val="decimal"/>'
            '<w:lvlText w:val="%1."/></w:lvl></w:abstractNum>'
            '<w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num></w:numbering>')
        body = '<w:p><w:pPr><w:numPr><w:ilvl w:val="0"/><w:numId w:val="1"/></w:numPr></w:pPr></w:p>'
        source = docx.write(self.folder / "in.docx", body, parts=[numbering])
        for output in self.round_trip(source):
            with self.subTest(output=output.name), zipfile.ZipFile(output) as archive:
                data = archive.read("word/numbering.xml").decode()
                root = ElementTree.fromstring(data)
                self.assertIn("{" + w15 + "}restartNumberingAfterBreak", root.find(W + "abstractNum").attrib)
                prefix = re.search(f'xmlns:([A-Za-z0-9]+)="{re.escape(w15)}"', data)[1]
                self.assertIn(prefix, root.get("{" + MC + "}Ignorable").split())

    def test_a_number_format_of_its_own_is_written_as_a_choice_with_a_fallback(self):
        w14 = "http://schemas.microsoft.com/office/word/2010/wordml"
        numbering = docx.Part(
            "numbering.xml", "numbering+xml", "numbering", "rId6",
            f'<w:numbering xmlns:w="{docx.MAIN}" xmlns:mc="{MC}"><w:abstractNum w:abstractNumId="0">'
            f'<w:lvl w:ilvl="0"><mc:AlternateContent><mc:Choice Requires="w14" xmlns:w14="{w14}">'
            '<w:numFmt w:val="custom" w:format="001, 002, 003, ..."/></mc:Choice><mc:Fallback>'
            '<w:numFmt w:val="decimal"/></mc:Fallback></mc:AlternateContent><w:lvlText w:val="%1."/>'
            '</w:lvl><w:lvl w:ilvl="1"><w:numFmt w:val="lowerRoman"/></w:lvl></w:abstractNum>'
            '<w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num></w:numbering>')
        body = '<w:p><w:pPr><w:numPr><w:ilvl w:val="0"/><w:numId w:val="1"/></w:numPr></w:pPr></w:p>'
        source = docx.write(self.folder / "in.docx", body, parts=[numbering])
        for output in self.round_trip(source):
            with self.subTest(output=output.name), zipfile.ZipFile(output) as archive:
                levels = ElementTree.fromstring(archive.read("word/numbering.xml")).find(
                    W + "abstractNum").findall(W + "lvl")
                self.assertIsNone(levels[0].find(W + "numFmt"))
                alternate = levels[0].find("{" + MC + "}AlternateContent")
                choice = alternate.find("{" + MC + "}Choice")
                self.assertEqual(choice.get("Requires"), "w14")
                self.assertEqual(choice.find(W + "numFmt").attrib,
                                 {W + "val": "custom", W + "format": "001, 002, 003, ..."})
                self.assertEqual(alternate.find(f"{{{MC}}}Fallback/{W}numFmt").attrib,
                                 {W + "val": "decimal"})
                self.assertEqual(levels[1].find(W + "numFmt").get(W + "val"), "lowerRoman")

    def test_a_theme_with_short_style_lists_keeps_its_colours_and_fonts(self):
        # Real themes hold fewer styles than the three of the schema; the output holds three, the
        # last one repeated, and everything else of the theme as it was.
        a = "{" + docx.DRAWING + "/main}"
        lists = ("fillStyleLst", "lnStyleLst", "effectStyleLst", "bgFillStyleLst")
        for styles in (1, 2, 3):
            theme = docx.theme("rTheme", styles=styles, font="Garamond")
            source = docx.write(self.folder / "in.docx", docx.paragraphs("body"), parts=[theme])
            for output in self.round_trip(source):
                with (self.subTest(styles=styles, output=output.name),
                      zipfile.ZipFile(output) as archive):
                    root = ElementTree.fromstring(archive.read("word/theme/theme1.xml"))
                    self.assertEqual(root.get("name"), "Pictured")
                    elements = root.find(a + "themeElements")
                    self.assertEqual(elements.find(f"{a}clrScheme/{a}accent6/{a}srgbClr").get("val"),
                                     "1F497D")
                    self.assertEqual(elements.find(f"{a}fontScheme/{a}minorFont/{a}latin")
                                     .get("typeface"), "Garamond")
                    for name in lists:
                        entries = list(elements.find(f"{a}fmtScheme/{a}{name}"))
                        self.assertEqual(len(entries), 3, name)
                    lines = elements.findall(f"{a}fmtScheme/{a}lnStyleLst/{a}ln")
                    self.assertEqual([line.get("w") for line in lines], ["9525"] * 3)
                    fills = elements.find(f"{a}fmtScheme/{a}fillStyleLst")
                    self.assertEqual([fill.tag for fill in fills], [a + "solidFill"] * 3)

    def test_settings_keep_the_ids_of_the_document(self):
        w14 = "http://schemas.microsoft.com/office/word/2010/wordml"
        w15 = "http://schemas.microsoft.com/office/word/2012/wordml"
        for declared in (w14, "http://schemas.microsoft.com/office/word/2007/5/30/wordml"):
            settings = docx.Part(
                "settings.xml", "settings+xml", "settings", "rId5",
                f'<w:settings xmlns:w="{docx.MAIN}" xmlns:w14="{declared}" xmlns:w15="{w15}" '
                f'xmlns:mc="{MC}" mc:Ignorable="w14 w15"><w14:docId w14:val="135C567C"/>'
                '<w15:docId w15:val="{0549D595-5F3E-9A49-832F-E7DF37783478}"/></w:settings>')
            source = docx.write(self.folder / "in.docx", docx.paragraphs("text"), parts=[settings])
            for output in self.round_trip(source):
                with (self.subTest(declared=declared, output=output.name),
                      zipfile.ZipFile(output) as archive):
                    root = ElementTree.fromstring(archive.read("word/settings.xml"))
                    self.assertEqual(root.find("{" + w14 + "}docId").get("{" + w14 + "}val"),
                                     "135C567C")
                    self.assertEqual(root.find("{" + w15 + "}docId").get("{" + w15 + "}val"),
                                     "{0549D595-5F3E-9A49-832F-E7DF37783478}")

    def test_references_to_comments_the_document_lacks_are_left_out_with_a_warning(self):
        comments = docx.Part("comments.xml", "comments+xml", "comments", "rId3",
                             f'<w:comments xmlns:w="{docx.MAIN}"><w:comment w:id="7" w:author="A">'
                             f'{docx.paragraphs("kept")}</w:comment></w:comments>')
        reference = '<w:r><w:commentReference w:id="{}"/></w:r>'.format
        body = (f'<w:p><w:commentRangeStart w:id="7"/><w:r><w:t>text</w:t></w:r>'
                f'<w:commentRangeEnd w:id="7"/>{reference(7)}<w:commentRangeStart w:id="9"/>'
                f'<w:r><w:t>more</w:t></w:r><w:commentRangeEnd w:id="9"/>{reference(9)}</w:p>')
        for parts, kept in (([comments], 1), ([], 0)):
            source = docx.write(self.folder / "in.docx", body, parts=parts)
            warned = self.run_job(IMPORT, source, self.folder / "model.json", out_type=JSON)
            self.assertIn("comment references name no comment", warned["retMsg"])
            for output in self.round_trip(source):
                with self.subTest(parts=len(parts), output=output.name), \
                        zipfile.ZipFile(output) as archive:
                    root = ElementTree.fromstring(archive.read("word/document.xml"))
                    self.assertEqual(paragraph_texts(output), ["textmore"])
                    for tag in ("commentReference", "commentRangeStart", "commentRangeEnd"):
                        self.assertEqual(len(list(root.iter(W + tag))), kept, tag)
                    if kept:
                        self.assertEqual(paragraph_texts(output, "word/comments.xml"), ["kept"])

    def test_comments_and_notes_keep_their_order(self):
        texts = ["first", "second", "third"]
        comments = docx.Part("comments.xml", "comments+xml", "comments", "rId3",
                             f'<w:comments xmlns:w="{docx.MAIN}">' + "".join(
                                 f'<w:comment w:id="{i}" w:author="A">{docx.paragraphs(text)}'
                                 "</w:comment>" for i, text in enumerate(texts)) + "</w:comments>")
        notes = docx.Part("footnotes.xml", "footnotes+xml", "footnotes", "rId4",
                          f'<w:footnotes xmlns:w="{docx.MAIN}">' + "".join(
                              f'<w:footnote w:id="{i + 1}">{docx.paragraphs(text)}</w:footnote>'
                              for i, text in enumerate(texts)) + "</w:footnotes>")
        body = "<w:p>" + "".join(
            f'<w:commentRangeStart w:id="{i}"/><w:r><w:t>t{i}</w:t></w:r>'
            f'<w:commentRangeEnd w:id="{i}"/><w:r><w:commentReference w:id="{i}"/></w:r>'
            f'<w:r><w:footnoteReference w:id="{i + 1}"/></w:r>' for i in range(3)) + "</w:p>"
        source = docx.write(self.folder / "in.docx", body, parts=[comments, notes])
        for output in self.round_trip(source):
            for part in ("word/comments.xml", "word/footnotes.xml"):
                with self.subTest(output=output.name, part=part):
                    self.assertEqual([text for text in paragraph_texts(output, part) if text],
                                     texts)

    def test_replies_to_comments_keep_their_threads_texts_and_done_states(self):
        # Comment 0 is done and answered by 1, which 3 answers; 2 stands alone. Word names each
        # comment in commentsExtended by the paraId of its last paragraph, and writes that part
        # after the comments, whose relationship comes first here. Files of the preview of Word 2013 write the
        # part in a namespace of their own.
        w14, w15 = (f"http://schemas.microsoft.com/office/word/{year}/wordml" for year in (2010, 2012))
        for written in (w15, "http://schemas.microsoft.com/office/word/2010/11/wordml"):
            with self.subTest(namespace=written):
                self.check_comment_threads(w14, w15, written)

    def check_comment_threads(self, w14, w15, written):
        texts, authors = ["parent", "reply", "other", "answer"], ["A", "B", "C", "D"]
        comments = docx.Part(
            "comments.xml", "comments+xml", "comments", "rId3",
            f'<w:comments xmlns:w="{docx.MAIN}" xmlns:w14="{w14}">' + "".join(
                f'<w:comment w:id="{i}" w:author="{author}"><w:p><w:r><w:t>first</w:t></w:r></w:p>'
                f'<w:p w14:paraId="0000{i}A0b"><w:r><w:t>{text}</w:t></w:r></w:p></w:comment>'
                for i, (text, author) in enumerate(zip(texts, authors))) + "</w:comments>")
        extended = docx.Part(
            "commentsExtended.xml", "commentsExtended+xml",
            "http://schemas.microsoft.com/office/2011/relationships/commentsExtended", "rId4",
            f'<w15:commentsEx xmlns:w15="{written}">'
            '<w15:commentEx w15:paraId="00000A0B" w15:done="1"/>'
            '<w15:commentEx w15:paraId="00001A0B" w15:paraIdParent="00000A0B" w15:done="0"/>'
            '<w15:commentEx w15:paraId="00002A0B" w15:done="0"/>'
            '<w15:commentEx w15:paraId="00003A0B" w15:paraIdParent="00001A0B" w15:done="0"/>'
            "</w15:commentsEx>")
        reference = '<w:r><w:commentReference w:id="{}"/></w:r>'.format
        body = ('<w:p><w:commentRangeStart w:id="0"/><w:commentRangeStart w:id="1"/>'
                '<w:commentRangeStart w:id="3"/>'
                f'<w:r><w:t>text</w:t></w:r><w:commentRangeEnd w:id="0"/>{reference(0)}'
                f'<w:commentRangeEnd w:id="1"/>{reference(1)}<w:commentRangeEnd w:id="3"/>'
                f'{reference(3)}<w:commentRangeStart w:id="2"/>'
                f'<w:r><w:t>more</w:t></w:r><w:commentRangeEnd w:id="2"/>{reference(2)}</w:p>'
                # Paragraph ids of the body that the ids written for the comments could repeat.
                f'<w:tbl xmlns:w14="{w14}"><w:tr w14:paraId="1C000000"><w:tc>'
                '<w:p w14:paraId="1C000001"><w:r><w:t>cell</w:t></w:r></w:p></w:tc></w:tr></w:tbl>'
                f'<w:p xmlns:w14="{w14}" w14:paraId="1C000002"/>')
        source = docx.write(self.folder / "in.docx", body, parts=[comments, extended])
        for output in self.round_trip(source):
            with self.subTest(output=output.name), zipfile.ZipFile(output) as archive:
                written = ElementTree.fromstring(archive.read("word/comments.xml"))
                ids, last_paragraphs = {}, {}
                for number, text, paragraph in written_comments(archive, w14):
                    ids[text], last_paragraphs[text] = number, paragraph
                self.assertEqual(list(ids), texts)
                self.assertEqual(paragraph_texts(output, "word/comments.xml"),
                                 ["first", "parent", "first", "reply", "first", "other",
                                  "first", "answer"])
                self.assertEqual([c.get(W + "author") for c in written.iter(W + "comment")],
                                 authors)
                entries = {e.get(f"{{{w15}}}paraId"): e for e in ElementTree.fromstring(
                    archive.read("word/commentsExtended.xml"))}
                threads = {text: (entries[last_paragraphs[text]].get(f"{{{w15}}}paraIdParent"),
                                  entries[last_paragraphs[text]].get(f"{{{w15}}}done"))
                           for text in texts}
                self.assertEqual(threads, {"parent": (None, "1"),
                                           "reply": (last_paragraphs["parent"], "0"),
                                           "other": (None, "0"),
                                           "answer": (last_paragraphs["reply"], "0")})
                # Each comment keeps one range and one reference, around its own text.
                document = ElementTree.fromstring(archive.read("word/document.xml"))
                for tag in ("commentRangeStart", "commentRangeEnd", "commentReference"):
                    self.assertEqual(sorted(e.get(W + "id") for e in document.iter(W + tag)),
                                     sorted(ids.values()), tag)
                covered = docx.commented_texts(document)
                self.assertEqual({text: covered[ids[text]] for text in texts},
                                 {"parent": "text", "reply": "text", "other": "more",
                                  "answer": "text"})
                # Every paragraph id is written once in the document.
                written_ids = [element.get(f"{{{w14}}}paraId") for name in archive.namelist()
                               if name.startswith("word/") and name.endswith(".xml")
                               for element in ElementTree.fromstring(archive.read(name)).iter()
                               if element.get(f"{{{w14}}}paraId")]
                self.assertEqual(len(written_ids), len(set(written_ids)), written_ids)
                relationships = archive.read("word/_rels/document.xml.rels").decode()
                self.assertIn('Target="commentsExtended.xml"', relationships)
                self.assertIn("commentsExtended+xml",
                              archive.read("[Content_Types].xml").decode())

    def test_replies_keep_their_parents_whatever_the_order_of_the_parts(self):
        # Each case lists the comments in the order of the comments part: text, the comment's
        # w:id, the text of the comment that its paraIdParent names (or a paraId that no comment
        # has) and its done flag; then the order of commentsExtended. What comes back is, by
        # text, the comment that each answers and its done flag. A cycle is broken at the comment
        # of it that the comments part lists first. The import warns of the links it drops.
        w14, w15 = (f"http://schemas.microsoft.com/office/word/{year}/wordml" for year in (2010, 2012))
        cases = (
            ("reply before its parent", [("reply", 1, "parent", 1), ("parent", 0, None, 0)],
             None, {"reply": ("parent", "1"), "parent": (None, "0")}, 0),
            ("only commentsExtended lists the reply first",
             [("parent", 0, None, 0), ("reply", 1, "parent", 0)], [1, 0],
             {"parent": (None, "0"), "reply": ("parent", "0")}, 0),
            ("reply to a reply listed first",
             [("answer", 2, "reply", 0), ("reply", 1, "parent", 0), ("parent", 0, None, 1)], None,
             {"answer": ("reply", "0"), "reply": ("parent", "0"), "parent": (None, "1")}, 0),
            ("reply listed between", [("reply", 1, "parent", 0), ("parent", 0, None, 0),
                                      ("answer", 2, "reply", 0)], None,
             {"reply": ("parent", "0"), "parent": (None, "0"), "answer": ("reply", "0")}, 0),
            ("missing parent", [("reply", 1, "FFFF0000", 0), ("other", 0, None, 0)], None,
             {"reply": (None, "0"), "other": (None, "0")}, 1),
            ("answers itself", [("self", 0, "self", 0)], None, {"self": (None, "0")}, 1),
            ("cycle", [("a", 0, "b", 0), ("b", 1, "a", 0)], None,
             {"a": (None, "0"), "b": ("a", "0")}, 1),
            ("reply into a cycle listed later",
             [("tail", 2, "a", 0), ("b", 1, "a", 0), ("a", 0, "b", 0)], None,
             {"tail": ("a", "0"), "b": (None, "0"), "a": ("b", "0")}, 1),
            # Two comments of one id: each is named by its own place in the part.
            ("shared ids", [("reply", 4, "second", 0), ("first", 4, None, 0),
                            ("second", 4, None, 0)], None,
             {"reply": ("second", "0"), "first": (None, "0"), "second": (None, "0")}, 0),
        )
        for name, comments, extended_order, expected, dropped in cases:
            self.check_reply_order(name, w14, w15, comments, extended_order, expected, dropped)

    def check_reply_order(self, name, w14, w15, comments, extended_order, expected, dropped):
        para_ids = {text: f"{0x100 + i:08X}" for i, (text, *_) in enumerate(comments)}
        part = docx.Part(
            "comments.xml", "comments+xml", "comments", "rId3",
            f'<w:comments xmlns:w="{docx.MAIN}" xmlns:w14="{w14}">' + "".join(
                f'<w:comment w:id="{number}" w:author="A"><w:p w14:paraId="{para_ids[text]}">'
                f"<w:r><w:t>{text}</w:t></w:r></w:p></w:comment>"
                for text, number, _, _ in comments) + "</w:comments>")
        entries = [
            f'<w15:commentEx w15:paraId="{para_ids[text]}"'
            + (f' w15:paraIdParent="{para_ids.get(parent, parent)}"' if parent else "")
            + f' w15:done="{done}"/>' for text, _, parent, done in comments]
        extended = docx.Part(
            "commentsExtended.xml", "commentsExtended+xml",
            "http://schemas.microsoft.com/office/2011/relationships/commentsExtended", "rId4",
            f'<w15:commentsEx xmlns:w15="{w15}">'
            + "".join(entries[i] for i in extended_order or range(len(entries)))
            + "</w15:commentsEx>")
        # Each comment has a range and a reference, in the order of the part; the n-th range of
        # an id is its n-th comment's.
        body = "<w:p>" + "".join(
            f'<w:commentRangeStart w:id="{number}"/><w:r><w:t>on {text}</w:t></w:r>'
            f'<w:commentRangeEnd w:id="{number}"/><w:r><w:commentReference w:id="{number}"/></w:r>'
            for text, number, _, _ in comments) + "</w:p>"
        source = docx.write(self.folder / "in.docx", body, parts=[part, extended])
        message = self.run_job(W2W, source, self.folder / "warned.docx")["retMsg"]
        with self.subTest(name, warning=dropped):
            self.assertEqual(re.findall(r"W/WordImport:(\d+) links of replies", message),
                             [str(dropped)] if dropped else [])
        for output in self.round_trip(source):
            with self.subTest(name, output=output.name), zipfile.ZipFile(output) as archive:
                texts, ids = {}, {}
                for number, text, paragraph in written_comments(archive, w14):
                    texts[paragraph], ids[text] = text, number
                self.assertEqual(list(ids), [text for text, *_ in comments])
                # Without a reply or a done comment, no commentsExtended is written.
                threads = dict.fromkeys(ids, (None, "0"))
                if "word/commentsExtended.xml" in archive.namelist():
                    for entry in ElementTree.fromstring(archive.read("word/commentsExtended.xml")):
                        parent = entry.get(f"{{{w15}}}paraIdParent")
                        threads[texts[entry.get(f"{{{w15}}}paraId")]] = (
                            texts[parent] if parent else None, entry.get(f"{{{w15}}}done"))
                self.assertEqual(threads, expected)
                # Each comment keeps a range and a reference.
                document = ElementTree.fromstring(archive.read("word/document.xml"))
                for tag in ("commentRangeStart", "commentRangeEnd", "commentReference"):
                    self.assertEqual(sorted(e.get(W + "id") for e in document.iter(W + tag)),
                                     sorted(ids.values()), tag)

    def test_comments_that_share_an_id_keep_their_own_ranges(self):
        # Files joined from others give two comments one id. The n-th comment of an id goes with
        # the n-th range start, range end and reference of that id.
        comments = docx.Part("comments.xml", "comments+xml", "comments", "rId3",
                             f'<w:comments xmlns:w="{docx.MAIN}">' + "".join(
                                 f'<w:comment w:id="5" w:author="{author}">'
                                 f"{docx.paragraphs(author)}</w:comment>" for author in "XY")
                             + "</w:comments>")
        start, end = '<w:commentRangeStart w:id="5"/>', '<w:commentRangeEnd w:id="5"/>'
        reference = '<w:r><w:commentReference w:id="5"/></w:r>'
        text = "<w:r><w:t>{}</w:t></w:r>".format
        for name, body, covered in (
                ("one after the other", f"{start}{text('a')}{end}{reference}{start}{text('b')}"
                 f"{end}{reference}", {"X": "a", "Y": "b"}),
                ("overlapping", f"{start}{text('a')}{start}{text('b')}{end}{reference}{text('c')}"
                 f"{end}{reference}", {"X": "ab", "Y": "bc"})):
            source = docx.write(self.folder / "in.docx", f"<w:p>{body}</w:p>", parts=[comments])
            for output in self.round_trip(source):
                with self.subTest(name, output=output.name), zipfile.ZipFile(output) as archive:
                    ids = {c.get(W + "author"): c.get(W + "id") for c in ElementTree.fromstring(
                        archive.read("word/comments.xml")).iter(W + "comment")}
                    self.assertEqual(len(set(ids.values())), 2, ids)
                    document = ElementTree.fromstring(archive.read("word/document.xml"))
                    texts = docx.commented_texts(document)
                    self.assertEqual({author: texts.get(i) for author, i in ids.items()}, covered)
                    self.assertEqual(sorted(e.get(W + "id") for e in
                                            document.iter(W + "commentReference")),
                                     sorted(ids.values()))
                    # Neither answers the other.
                    if "word/commentsExtended.xml" in archive.namelist():
                        self.assertNotIn("paraIdParent",
                                         archive.read("word/commentsExtended.xml").decode())

    def test_text_boxes_of_groups_keep_their_texts_whatever_the_ids_of_their_shapes(self):
        shape = docx.text_box_shape
        for name, runs in (
                ("without ids", docx.group(shape("one"), shape("two"))),
                ("groups without ids", docx.group(shape("one")) + docx.group(shape("two"))),
                ("ids that are no numbers", docx.group(shape("one", "a"), shape("two", "b"))),
                ("the same id", docx.group(shape("one", 4), shape("two", 4))),
                ("ids", docx.group(shape("one", 4), shape("two", 5)))):
            source = docx.write(self.folder / "in.docx", f"<w:p>{runs}</w:p>")
            for output in self.round_trip(source):
                with self.subTest(name, output=output.name), zipfile.ZipFile(output) as archive:
                    root = ElementTree.fromstring(archive.read("word/document.xml"))
                    boxes = [["".join(t.text for t in box.iter(W + "t"))
                              for box in group.iter(W + "txbxContent")]
                             for group in root.iter(W + "drawing")]
                    self.assertEqual(sum(boxes, []), ["one", "two"])

    def test_drawings_keep_the_fallbacks_of_their_alternatives(self):
        # Readers that do not know the namespace that a choice requires show its fallback, and
        # some refuse a canvas without one: each comes back whole, in the body and in a header.
        shape, picture = docx.text_box_shape, docx.inline_picture("rId7")
        fallback_picture = picture.removeprefix("<w:r>").removesuffix("</w:r>")
        for name, run, fallback_texts, fallback_pictures in (
                ("shape", docx.alternatives(docx.text_box("boxed"), "wps", docx.WORD_SHAPE,
                                            docx.vml_text_box("stale")), ["boxed"], 0),
                ("canvas", docx.alternatives(docx.canvas(shape("one", 3), shape("two", 4)), "wpc",
                                             docx.WORD_CANVAS, docx.vml_text_box("stale")),
                 ["one"], 0),
                ("picture", docx.alternatives(docx.group(shape("boxed")), "wpg", docx.WORD_GROUP,
                                              fallback_picture), [], 1),
                # A choice may name a namespace by its Strict URI.
                ("strict name", docx.alternatives(docx.text_box("boxed"), "a",
                                                  docx.STRICT[f"{docx.DRAWING}/main"],
                                                  docx.vml_text_box("stale")), ["boxed"], 0)):
            header = docx.header("rId3", body=f"<w:p>{run}</w:p>",
                                 media=[docx.Media("rId7", "media/image1.png", "image",
                                                   docx.PICTURE_BYTES)])
            source = docx.write(self.folder / "in.docx", f"<w:p>{run}</w:p>", picture=True,
                                parts=[header], section='<w:headerReference w:type="default" '
                                                        'r:id="rId3"/>')
            for output in self.round_trip(source):
                for part in ("word/document.xml", "word/header1.xml"):
                    with (self.subTest(name, output=output.name, part=part),
                          zipfile.ZipFile(output) as archive):
                        root = ElementTree.fromstring(archive.read(part))
                        [alternate] = root.iter(f"{{{MC}}}AlternateContent")
                        choice, fallback = list(alternate)
                        self.assertEqual(choice.tag, f"{{{MC}}}Choice")
                        self.assertEqual([c.tag for c in choice], [W + "drawing"])
                        self.assertEqual(fallback.tag, f"{{{MC}}}Fallback")
                        # No drawing stands outside its alternatives.
                        self.assertEqual(len(list(root.iter(W + "drawing"))),
                                         1 + fallback_pictures)
                        self.assertEqual(["".join(t.text for t in box.iter(W + "t"))
                                          for box in fallback.iter(W + "txbxContent")],
                                         fallback_texts)
                        blips = [b.get("{" + docx.RELATIONSHIPS + "}embed")
                                 for b in fallback.iter("{" + docx.DRAWING + "/main}blip")]
                        self.assertEqual(len(blips), fallback_pictures)
                        rels = part.replace("word/", "word/_rels/") + ".rels"
                        for blip in blips:
                            relations = ElementTree.fromstring(archive.read(rels))
                            target = next(r.get("Target") for r in relations
                                          if r.get("Id") == blip)
                            self.assertEqual(archive.read("word/" + target), docx.PICTURE_BYTES)

    def test_a_strict_cover_page_keeps_its_text_boxes(self):
        # Word's cover pages are a building-block content control whose drawings stand in
        # alternatives with VML fallbacks; Strict names WordprocessingML, DrawingML and the
        # relationships otherwise, but the alternatives by Word's own namespaces. A graphic names
        # its kind by a namespace, which comes back by its transitional name. A box anchored to
        # the page holds a content control bound to a document property, as Word's covers do.
        shape = docx.text_box_shape

        def bound(box):
            return (box.replace("<w:txbxContent><w:p>", '<w:txbxContent><w:sdt><w:sdtPr><w:alias '
                                'w:val="Abstract"/><w:text/></w:sdtPr><w:sdtContent><w:p>')
                    .replace("</w:p></w:txbxContent>", "</w:p></w:sdtContent></w:sdt></w:txbxContent>"))
        cover = ('<w:sdt><w:sdtPr><w:docPartObj><w:docPartGallery w:val="Cover Pages"/>'
                 '<w:docPartUnique/></w:docPartObj></w:sdtPr><w:sdtContent><w:p>'
                 + docx.alternatives(docx.text_box("Title"), "wps", docx.WORD_SHAPE,
                                     docx.vml_text_box("stale"))
                 + docx.alternatives(docx.group(shape("Author"), shape("Date")), "wpg",
                                     docx.WORD_GROUP, docx.vml_text_box("stale"))
                 + docx.alternatives(bound(docx.anchored(docx.text_box("Abstract"))), "wps",
                                     docx.WORD_SHAPE, bound(docx.vml_text_box("Abstract")))
                 + docx.INLINE_PICTURE + '</w:p>' + docx.paragraphs("Subtitle")
                 + '</w:sdtContent></w:sdt>')
        found = {}
        for conformance in ("transitional", "strict"):
            source = docx.write(self.folder / f"{conformance}.docx",
                                cover + docx.paragraphs("body"), picture=True)
            if conformance == "strict":
                docx.strict(source)
            for output in self.round_trip(source):
                with zipfile.ZipFile(output) as archive:
                    root = ElementTree.fromstring(archive.read("word/document.xml"))
                sdt = next(root.iter(W + "sdt"))
                [gallery] = sdt.iter(W + "docPartGallery")
                alternates = list(sdt.iter(f"{{{MC}}}AlternateContent"))
                found[conformance, output.name] = (
                    gallery.get(W + "val"),
                    [["".join(t.text for t in box.iter(W + "t"))
                      for box in branch.iter(W + "txbxContent")]
                     for alternate in alternates for branch in alternate],
                    "".join(t.text for p in sdt.findall(f"{W}sdtContent/{W}p")
                            for t in p.findall(f"{W}r/{W}t")),
                    [data.get("uri") for data in sdt.iter(f"{{{docx.DRAWING}/main}}graphicData")])
        for output in ("out.docx", "w2w.docx"):
            with self.subTest(output=output):
                self.assertEqual(found["strict", output], (
                    "Cover Pages", [["Title"], ["Title"], ["Author", "Date"], ["Author"],
                                    ["Abstract"], ["Abstract"]],
                    "Subtitle", [docx.WORD_SHAPE, docx.WORD_GROUP, docx.WORD_SHAPE,
                                 f"{docx.DRAWING}/picture"]))
                self.assertEqual(found["strict", output], found["transitional", output])

    def test_controls_bound_to_document_properties_find_their_text_in_the_property_parts(self):
        # Readers fill a bound control from its property when they open the file: a cover page
        # whose title, subject, author and company the property parts lacked came back empty.
        core = ("xmlns:ns0='http://purl.org/dc/elements/1.1/' xmlns:ns1='http://schemas."
                "openxmlformats.org/package/2006/metadata/core-properties' ")
        core_id, app_id = ("{6C3C8BC8-F283-45AE-878A-BAB7291924A1}",
                           "{6668398D-A668-4E3E-A5EB-62B293D839F1}")
        app = "xmlns:ns0='{}' "

        def bound(text, mappings, xpath, store, extra=""):
            return (f'<w:sdt><w:sdtPr>{extra}<w:dataBinding w:prefixMappings="{mappings}" '
                    f'w:xpath="{xpath}" w:storeItemID="{store}"/><w:text/></w:sdtPr>'
                    f"<w:sdtContent>{docx.paragraphs(text)}</w:sdtContent></w:sdt>")

        def box(*controls):
            return docx.text_box("x").replace(docx.paragraphs("x"), "".join(controls))

        for conformance, extended in (
                ("transitional", "http://schemas.openxmlformats.org/officeDocument/2006/"
                                 "extended-properties"),
                ("strict", "http://purl.oclc.org/ooxml/officeDocument/extendedProperties")):
            controls = (
                bound("Annual Report", core, "/ns1:coreProperties[1]/ns0:title[1]", core_id),
                # The choice's control and the fallback's hold the same text; the first counts.
                bound("Jane &amp; John", core, "/ns1:coreProperties[1]/ns0:creator[1]",
                      core_id.lower()),
                bound("Harbour Ltd", app.format(extended), "/ns0:Properties[1]/ns0:Company[1]",
                      app_id),
                # A control showing its placeholder holds no value of the property.
                bound("[Subject]", core, "/ns1:coreProperties[1]/ns0:subject[1]", core_id,
                      "<w:showingPlcHdr/>"),
                # Neither do a control of another store, nor one of a property that the export
                # writes itself.
                bound("2026", core, "/ns1:coreProperties[1]/ns0:title[1]",
                      "{55AF091B-3C7A-41E3-B477-F2FDAA23CFDA}"),
                bound("yesterday", "xmlns:ns0='http://purl.org/dc/terms/' xmlns:ns1='http://"
                      "schemas.openxmlformats.org/package/2006/metadata/core-properties'",
                      "/ns1:coreProperties[1]/ns0:created[1]", core_id))
            cover = ('<w:sdt><w:sdtPr><w:docPartObj><w:docPartGallery w:val="Cover Pages"/>'
                     '</w:docPartObj></w:sdtPr><w:sdtContent><w:p>'
                     + docx.alternatives(docx.anchored(box(*controls)), "wps", docx.WORD_SHAPE,
                                         box(*controls).replace("Jane", "Stale"))
                     + "</w:p></w:sdtContent></w:sdt>")
            source = docx.write(self.folder / f"{conformance}.docx", cover + bound(
                "Jane &amp; John", core, "/ns1:coreProperties[1]/ns0:creator[1]", core_id))
            if conformance == "strict":
                docx.strict(source)
            for output in self.round_trip(source):
                with (self.subTest(conformance, output=output.name),
                      zipfile.ZipFile(output) as archive):
                    properties = ElementTree.fromstring(archive.read("docProps/core.xml"))
                    self.assertEqual(
                        [(element.tag, element.text) for element in properties][:-2],
                        [("{http://purl.org/dc/elements/1.1/}title", "Annual Report"),
                         ("{http://purl.org/dc/elements/1.1/}creator", "Jane & John")])
                    application = ElementTree.fromstring(archive.read("docProps/app.xml"))
                    company = "{http://schemas.openxmlformats.org/officeDocument/2006/" \
                              "extended-properties}Company"
                    self.assertEqual([element.text for element in application.iter(company)],
                                     ["Harbour Ltd"])
                    # The exported parts name every namespace by its transitional name, and so
                    # must the bindings, or the company's would find no store.
                    document = ElementTree.fromstring(archive.read("word/document.xml"))
                    mappings = {binding.get(W + "prefixMappings")
                                for binding in document.iter(W + "dataBinding")}
                    self.assertIn(app.format(company.split("}")[0][1:]), mappings)
                    self.assertFalse([m for m in mappings if "purl.oclc.org" in m])

    def test_a_chart_keeps_negative_axis_ids_and_writes_no_empty_extension(self):
        c16 = "http://schemas.microsoft.com/office/drawing/2014/chart"
        point = ('<c:dPt><c:idx val="0"/><c:invertIfNegative val="0"/><c:bubble3D val="0"/>'
                 '<c:extLst><c:ext uri="{C3380CC4-5D6E-409C-BE32-E72D297353CC}" '
                 f'xmlns:c16="{c16}"><c16:uniqueId val="{{00000001-0000-0000-0000-000000000000}}"/>'
                 "</c:ext></c:extLst></c:dPt>")
        axis = ('<c:{0}><c:axId val="{1}"/><c:scaling><c:orientation val="minMax"/></c:scaling>'
                '<c:delete val="0"/><c:axPos val="{2}"/><c:crossAx val="{3}"/></c:{0}>').format
        ids = ("-2139746840", "-2139744536")
        plot = ('<c:barChart><c:barDir val="col"/><c:grouping val="clustered"/><c:ser>'
                f'<c:idx val="0"/><c:order val="0"/>{point}<c:val><c:numRef><c:f>Sheet1!$A$1</c:f>'
                '<c:numCache><c:ptCount val="1"/><c:pt idx="0"><c:v>1</c:v></c:pt></c:numCache>'
                f'</c:numRef></c:val></c:ser><c:axId val="{ids[0]}"/><c:axId val="{ids[1]}"/>'
                f'</c:barChart>{axis("catAx", ids[0], "b", ids[1])}{axis("valAx", ids[1], "l", ids[0])}')
        workbook = docx.Media("rBook", "embeddings/Workbook1.xlsx", "package", b"PK\x03\x04 a book")
        part, run = docx.chart("rChart", workbook)
        part = part._replace(xml=part.xml.replace("<c:layout/>", "<c:layout/>" + plot))
        source = docx.write(self.folder / "in.docx", f"<w:p>{run}</w:p>", parts=[part])
        c = "{" + docx.CHART + "}"
        for output in self.round_trip(source):
            with self.subTest(output=output.name), zipfile.ZipFile(output) as archive:
                root = ElementTree.fromstring(archive.read("word/charts/chart1.xml"))
                found = [(e.tag, e.get("val")) for e in root.iter() if e.tag in (c + "axId", c + "crossAx")]
                self.assertEqual(found, [(c + "axId", ids[0]), (c + "axId", ids[1]),
                                         (c + "axId", ids[0]), (c + "crossAx", ids[1]),
                                         (c + "axId", ids[1]), (c + "crossAx", ids[0])])
                self.assertEqual([e for e in root.iter(c + "ext") if len(e) == 0], [])
                self.assertEqual([e for e in root.iter(c + "extLst") if len(e) == 0], [])

    def test_a_failed_export_keeps_the_earlier_file(self):
        target = self.folder / "out.docx"
        target.write_bytes(b"earlier")
        broken = self.folder / "broken.json"
        broken.write_text('{"commands": [{"type": "DocInsertText", "mutations": '
                          '[{"ty": "is", "bi": 7, "s": "out of range"}]}]}')
        cases = [(self.folder / "missing.json", 1007), (broken, 1022)]
        for source, code in cases:
            with self.subTest(source=source.name):
                self.assertEqual(self.run_job(EXPORT, source, target)["retCode"], code)
                self.assertEqual(target.read_bytes(), b"earlier")


if __name__ == "__main__":
    unittest.main()
