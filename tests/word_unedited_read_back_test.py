"""A package that apply writes from an unedited model, imported again, is that model: the text boxes
of every story keep their order, whatever the order of the parts that hold them."""

import json
import pathlib
import shutil
import tempfile
import unittest

import docx
import read_back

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
}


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


if __name__ == "__main__":
    unittest.main()
