"""Tables, sections, field instructions and equations of a word file, into the model and back out."""

import unittest
import xml.etree.ElementTree as ElementTree
import zipfile

import docx
from program import W2W
from word_trips import W, WordTripTest, paragraph_texts, related_part


class LayoutRoundTripTest(WordTripTest):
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


if __name__ == "__main__":
    unittest.main()
