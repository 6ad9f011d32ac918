"""Random edits of small documents of every structure, applied through the real program with a
fixed seed: apply refuses each, or exports it whole and sound (edit_generator.py says how)."""

import pathlib
import shutil
import tempfile
import unittest

import docx
import edit_generator
from read_back import control, field, row, table

EDITS_PER_DOCUMENT = 40
SEED = 103

MATH = "http://schemas.openxmlformats.org/officeDocument/2006/math"
P = docx.paragraphs

# Each a body, and the parts beside it.
DOCUMENTS = {
    "tables nested in cells and in controls": (
        P("first") + table(row(P("a") + table(row(P("in"))) + P("after"), P("b")),
                           row(P("c"), control(table(row(P("deep"))) + P("tail")))) + P("last"),
        []),
    "controls at block, row, cell and run level": (
        control(P("block one") + P("block two"))
        + table(control(row(P("r1"), P("r2"))),
                "<w:tr>" + control(f"<w:tc>{P('cell')}</w:tc>") + f"<w:tc>{P('plain')}</w:tc></w:tr>")
        + '<w:p><w:r><w:t>run </w:t></w:r>' + control("<w:r><w:t>inline</w:t></w:r>")
        + "<w:r><w:t> text</w:t></w:r></w:p>" + P("end"),
        []),
    "many block controls": (
        control(P("one")) + control(P("two", "three")) + control(control(P("inner")) + P("outer"))
        + control(table(row(P("t1"), P("t2")))) + control(P("before table")) + table(
            row(control(P("in cell")) + control(P("again")), control(P("a")) + P("b")))
        + control(P("after table")) + control(control(control(P("deep")))) + P("end"),
        []),
    "fields in fields": (
        "<w:p><w:r><w:t>see </w:t></w:r>" + field(" IF 1 = 1 ", "yes", field(" PAGE ", "1"))
        + "<w:r><w:t> and </w:t></w:r>" + field(" NUMPAGES ", "2") + "</w:p>" + P("after"),
        []),
    "notes, comments and a text box": (
        '<w:p><w:commentRangeStart w:id="7"/><w:r><w:t>commented</w:t></w:r>'
        '<w:commentRangeEnd w:id="7"/><w:r><w:commentReference w:id="7"/></w:r>'
        '<w:r><w:t>noted</w:t></w:r><w:r><w:footnoteReference w:id="1"/></w:r></w:p>'
        + f"<w:p>{docx.text_box('boxed')}</w:p>" + P("end"),
        [docx.comments("rId3", ("7", "A", "0A1B2C3D", "said")),
         docx.Part("footnotes.xml", "footnotes+xml", "footnotes", "rId4",
                   f'<w:footnotes xmlns:w="{docx.MAIN}"><w:footnote w:id="1">'
                   + P("the note", "its end") + "</w:footnote></w:footnotes>")]),
    "math and several sections": (
        f'<w:p><w:r><w:t>x</w:t></w:r><m:oMath xmlns:m="{MATH}"><m:f><m:num><m:r><m:t>1</m:t>'
        "</m:r></m:num><m:den><m:r><m:t>2</m:t></m:r></m:den></m:f></m:oMath></w:p>"
        '<w:p><w:pPr><w:sectPr/></w:pPr><w:r><w:t>one</w:t></w:r></w:p>'
        + P("two") + '<w:p><w:pPr><w:sectPr/></w:pPr><w:r><w:t>end two</w:t></w:r></w:p>'
        + table(row(P("t"), P("u"))) + P("three"),
        [docx.header("rId5", "head", body=control(P("in header")) + P("head end"))]),
}


class GeneratedEditsTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def test_every_edit_is_refused_or_exported_whole(self):
        for number, (name, (body, parts)) in enumerate(DOCUMENTS.items()):
            with self.subTest(name):
                section = ('<w:headerReference w:type="default" r:id="rId5"/>'
                           if any(part.rid == "rId5" for part in parts) else "")
                source = docx.write(self.folder / f"{number}.docx", body, parts=parts,
                                    section=section)
                model = self.folder / f"{number}.json"
                text = edit_generator.import_model(source, model)
                self.assertIsNotNone(text)
                findings, accepted = edit_generator.run(model, text, SEED + number,
                                                        EDITS_PER_DOCUMENT, self.folder)
                self.assertEqual(findings, [])
                self.assertGreater(accepted, 0)


if __name__ == "__main__":
    unittest.main()
