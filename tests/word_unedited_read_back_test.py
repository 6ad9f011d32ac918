"""A package that apply writes from an unedited model, imported again, is that model: the text boxes
of every story keep their order, whatever the order of the parts that hold them, and so do the
shapes of a VML group or picture; each watermark picture of a header keeps its own."""

import json
import pathlib
import shutil
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree
import zipfile

import docx
import read_back

VML = "{" + docx.VML + "}"
SECTION = ('<w:headerReference w:type="default" r:id="rId11"/>'
           '<w:footerReference w:type="default" r:id="rId12"/>')


def story_part(name, kind, rid, body):
    root = "w:hdr" if kind == "header" else "w:ftr"
    return docx.Part(name, f"{kind}+xml", kind, rid,
                     f'<{root} xmlns:w="{docx.MAIN}" xmlns:r="{docx.RELATIONSHIPS}">{body}</{root}>')


def boxed(text):
    return f"<w:p>{docx.text_box(text)}</w:p>"


def noted_and_commented(text):
    return (f'<w:p><w:commentRangeStart w:id="0"/>{docx.text_box(text)}<w:commentRangeEnd w:id="0"/>'
            '<w:r><w:commentReference w:id="0"/></w:r><w:r><w:footnoteReference w:id="1"/></w:r>'
            "</w:p>")


def notes_part(rid, body):
    return docx.Part("footnotes.xml", "footnotes+xml", "footnotes", rid,
                     f'<w:footnotes xmlns:w="{docx.MAIN}"><w:footnote w:id="1">{body}</w:footnote>'
                     "</w:footnotes>")


def comments_part(rid, body):
    return docx.Part("comments.xml", "comments+xml", "comments", rid,
                     f'<w:comments xmlns:w="{docx.MAIN}"><w:comment w:id="0" w:author="A">{body}'
                     "</w:comment></w:comments>")


def vml_box(kind, text):
    return (f'<v:{kind} style="width:9pt;height:9pt"><v:textbox><w:txbxContent><w:p><w:r>'
            f"<w:t>{text}</w:t></w:r></w:p></w:txbxContent></v:textbox></v:{kind}>")


def vml_picture(*shapes):
    return (f'<w:p><w:r><w:pict xmlns:v="{docx.VML}">{"".join(shapes)}</w:pict></w:r></w:p>')


def vml_object(*shapes):
    return (f'<w:p><w:r><w:object xmlns:v="{docx.VML}" w:dxaOrig="180" w:dyaOrig="180">'
            f'{"".join(shapes)}</w:object></w:r></w:p>')


def vml_group(*shapes):
    return (f'<w:p><w:r><w:pict><v:group xmlns:v="{docx.VML}" coordsize="20,20" '
            f'style="width:18pt;height:18pt">{"".join(shapes)}</v:group></w:pict></w:r></w:p>')


# Each case: the body, the parts beside it, the section's references, and the texts of the text
# boxes in the order of their anchors.
CASES = {
    "a footer related before the header": (
        boxed("body"), (story_part("footer1.xml", "footer", "rId12", boxed("footer")),
                        story_part("header1.xml", "header", "rId11", boxed("header"))),
        SECTION, ["body", "header", "footer"]),
    "a header related before the footer": (
        boxed("body"), (story_part("header1.xml", "header", "rId11", boxed("header")),
                        story_part("footer1.xml", "footer", "rId12", boxed("footer"))),
        SECTION, ["body", "header", "footer"]),
    "comments related before the notes": (
        noted_and_commented("body"), (comments_part("rId13", boxed("comment")),
                                      notes_part("rId14", boxed("note"))),
        "", ["body", "note", "comment"]),
    "a group whose shapes stand out of the order of their kinds": (
        vml_group(vml_box("roundrect", "back"), '<v:shapetype id="t" coordsize="21600,21600"/>',
                  vml_box("shape", "front"), vml_box("rect", "middle"), vml_box("shape", "top")),
        (), "", ["back", "front", "middle", "top"]),
    "a picture whose shapes stand out of the order of their kinds": (
        vml_picture(vml_box("oval", "one"), vml_box("shape", "two"), vml_box("rect", "three"),
                    vml_box("shape", "four")),
        (), "", ["one", "two", "three", "four"]),
    "an embedded object whose shape holds a text box": (
        docx.paragraphs("before") + vml_object(vml_box("shape", "inside")), (), "",
        ["inside"]),
    "an embedded object whose shapes stand out of the order of their kinds": (
        vml_object(vml_box("rect", "one"), vml_box("shape", "two")), (), "", ["one", "two"]),
    # The import records the last, and the export put the record in place of the first: the
    # package held the second twice.
    "a header that shows two watermark pictures": (
        docx.paragraphs("body"), (story_part("header1.xml", "header", "rId11", "".join(
            vml_picture(f'<v:shape id="PowerPlusWaterMarkObject{number}" style="position:absolute;'
                        f'width:{width}pt;height:100pt;rotation:315" fillcolor="silver" stroked="f">'
                        f'<v:textpath string="{text}"/></v:shape>')
            for number, width, text in ((1, 400, "DRAFT"), (2, 300, "COPY")))),),
        '<w:headerReference w:type="default" r:id="rId11"/>', []),
    "groups in groups": (
        vml_group(vml_box("oval", "one"),
                  '<v:group coordsize="20,20" style="width:9pt;height:9pt">'
                  f'{vml_box("rect", "two")}{vml_box("shape", "three")}</v:group>',
                  vml_box("shape", "four")),
        (), "", ["one", "two", "three", "four"]),
}


MATH = "http://schemas.openxmlformats.org/officeDocument/2006/math"
EQUATION = f'<m:oMath xmlns:m="{MATH}"><m:r><m:t>x</m:t></m:r></m:oMath>'
# Paragraphs that hold an equation, and whether the model marks each as a math paragraph, which
# the package writes as one: it says so, or an equation that stands in it fills it.
MATH_PARAGRAPHS = {
    "a math paragraph": (f'<w:p><m:oMathPara xmlns:m="{MATH}">{EQUATION}</m:oMathPara></w:p>',
                         True),
    "an equation alone in its paragraph": (f"<w:p>{EQUATION}</w:p>", True),
    "an equation behind a bookmark, alone in its paragraph": (
        f'<w:p><w:bookmarkStart w:id="0" w:name="b"/><w:bookmarkEnd w:id="0"/>{EQUATION}</w:p>',
        True),
    "an equation beside text": (f"<w:p><w:r><w:t>x is </w:t></w:r>{EQUATION}</w:p>", False),
    "two equations in a paragraph": (f"<w:p>{EQUATION}{EQUATION}</w:p>", False),
    "an equation in a tracked insertion, alone in its paragraph": (
        f'<w:p><w:ins w:id="1" w:author="A" w:date="2027-01-01T00:00:00Z">{EQUATION}</w:ins>'
        "</w:p>", False),
}


def math_paragraphs(model):
    """Whether the model marks each paragraph that holds an equation as a math paragraph."""
    text = read_back.text_of(model)
    found, start = [], 0
    flags = {m["ei"]: m["pr"]["paragraph"].get("isOMathPara", False)
             for m in model["commands"][0]["mutations"][1:]
             if m.get("ty") == "mp" and m.get("mt") == "paragraph"}
    for at, unit in enumerate(text):
        if unit == read_back.PARAGRAPH:
            if "\x16" in text[start:at]:
                found.append(bool(flags.get(at + 1)))
            start = at + 1
    return found


def text_boxes(model):
    """The texts of the model's text boxes, in the order of their stories."""
    boxes = read_back.text_of(model).split(read_back.STORY)[6]
    return [box.strip(read_back.SUB_BEGIN + read_back.PARAGRAPH)
            for box in boxes.split(read_back.SUB_END) if box]


class UneditedReadBackTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def test_a_package_written_from_a_model_reads_back_as_that_model(self):
        for name, (body, parts, section, boxes) in CASES.items():
            with self.subTest(name):
                folder = self.folder / name
                folder.mkdir()
                copies = str(folder / "copies")
                source = docx.write(folder / "in.docx", body, parts=parts, section=section)
                model, failure = read_back.import_model(source, folder / "model.json", copies)
                self.assertIsNone(failure)
                self.assertEqual(text_boxes(model), boxes)
                self.assertEqual(read_back.judge(folder / "model.json", [], False, folder, copies),
                                 "accepted")
                written = json.loads((folder / "applied.docx.json").read_text())
                self.assertEqual(text_boxes(written), boxes)

    def test_a_paragraph_is_a_math_paragraph_as_the_package_writes_it(self):
        for name, (body, flagged) in MATH_PARAGRAPHS.items():
            with self.subTest(name):
                folder = self.folder / name
                folder.mkdir()
                copies = str(folder / "copies")
                source = docx.write(folder / "in.docx", body + docx.paragraphs("after"))
                model, failure = read_back.import_model(source, folder / "model.json", copies)
                self.assertIsNone(failure)
                self.assertEqual(math_paragraphs(model), [flagged])
                self.assertEqual(read_back.judge(folder / "model.json", [], False, folder, copies),
                                 "accepted")

    def test_the_shapes_of_a_group_are_written_in_their_order(self):
        body, parts, section, _ = CASES["groups in groups"]
        source = docx.write(self.folder / "in.docx", body, parts=parts, section=section)
        copies = str(self.folder / "copies")
        self.assertIsNone(read_back.import_model(source, self.folder / "model.json", copies)[1])
        response, package = read_back.apply(self.folder / "model.json", [], self.folder, copies)
        self.assertEqual(response["retCode"], 0)
        with zipfile.ZipFile(package) as archive:
            outer = ElementTree.fromstring(archive.read("word/document.xml")).find(
                f".//{VML}group")
        self.assertEqual([child.tag.removeprefix(VML) for child in outer],
                         ["oval", "group", "shape"])
        self.assertEqual([child.tag.removeprefix(VML) for child in outer.find(VML + "group")],
                         ["rect", "shape"])

    def test_a_bookmark_of_no_name_is_given_one(self):
        # The package requires a bookmark's name: one that a file left without was written so.
        source = docx.write(self.folder / "in.docx",
                            '<w:p><w:bookmarkStart w:id="0"/><w:r><w:t>Hello</w:t></w:r>'
                            '<w:bookmarkEnd w:id="0"/></w:p>')
        copies = str(self.folder / "copies")
        model, failure = read_back.import_model(source, self.folder / "model.json", copies)
        self.assertIsNone(failure)
        [bookmark] = [m["pr"]["bookmarkRange"] for m in model["commands"][0]["mutations"]
                      if m.get("ty") == "ir" and "bookmarkRange" in m.get("pr", {})]
        self.assertEqual(bookmark["name"], "_Bookmark" + bookmark["id"])
        response, package = read_back.apply(self.folder / "model.json", [], self.folder, copies)
        self.assertEqual(response["retCode"], 0)
        with zipfile.ZipFile(package) as archive:
            start = ElementTree.fromstring(archive.read("word/document.xml")).find(
                f".//{{{docx.MAIN}}}bookmarkStart")
        self.assertEqual(start.get(f"{{{docx.MAIN}}}name"), "_Bookmark" + bookmark["id"])


if __name__ == "__main__":
    unittest.main()
