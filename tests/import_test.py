"""The word import command, through the real program."""

import json
import pathlib
import shutil
import tempfile
import unittest

import docx
import program
from program import B2J, BYTES, IMPORT, JSON, WORD


def inserted_text(model):
    [command] = model["commands"]
    return "".join(m["s"] for m in command["mutations"] if m.get("ty") == "is")


class ImportTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def import_file(self, source, target, **flags):
        return program.respond(
            {"doc_type": WORD, "cmd_type": IMPORT, "src_path": source, "dst_path": target, **flags}
        )

    def test_a_paragraph_goes_into_the_model_in_both_forms(self):
        source = docx.write(self.folder / "in 中文:1.docx", docx.paragraphs("Hello", "again"))
        as_json = self.folder / "model.json"
        self.assertEqual(self.import_file(source, as_json, out_type=JSON)["retCode"], 0)
        model = json.loads(as_json.read_text())
        self.assertTrue(inserted_text(model).startswith("Hello\ragain\r"))
        as_bytes = self.folder / "model.pb"
        self.assertEqual(self.import_file(source, as_bytes, out_type=BYTES)["retCode"], 0)
        from_bytes = self.folder / "from_bytes.json"
        flags = {"doc_type": WORD, "cmd_type": B2J, "src_path": as_bytes, "dst_path": from_bytes}
        self.assertEqual(program.respond(flags)["retCode"], 0)
        self.assertEqual(json.loads(from_bytes.read_text()), model)

    def test_failures_write_no_model(self):
        good = docx.write(self.folder / "good.docx", docx.paragraphs("x"))
        not_a_package = self.folder / "broken.docx"
        not_a_package.write_bytes(b"PK\x03\x04 not really")
        unknown = self.folder / "notes.odt"
        unknown.write_text("# title")
        cases = [
            (self.folder / "missing.docx", {"out_type": JSON}, None),
            (not_a_package, {"out_type": JSON}, None),
            (unknown, {"out_type": JSON}, 1075),
            (good, {}, 1052),
        ]
        for source, flags, code in cases:
            with self.subTest(source=source.name, flags=flags):
                target = self.folder / "model.json"
                response = self.import_file(source, target, **flags)
                self.assertNotEqual(response["retCode"], 0)
                if code is not None:
                    self.assertEqual(response["retCode"], code)
                self.assertFalse(target.exists())

    def test_a_clean_conversion_logs_no_error(self):
        media = docx.Media("rId8", "media/bullet.png", "image", docx.PICTURE_BYTES)
        numbering, listed = docx.picture_bullets("rId9", media)
        header = docx.header("rId3", "top", media=[docx.Media("rId2", "media/image2.png", "image",
                                                              docx.PICTURE_BYTES)])
        tracked = ('<w:p><w:ins w:id="1" w:author="A"><w:r><w:t>new</w:t></w:r></w:ins>'
                   '<w:del w:id="2" w:author="B"><w:r><w:delText>old</w:delText></w:r></w:del></w:p>')
        documents = {
            "text": {"body": docx.paragraphs("one", "two")},
            "picture": {"body": "<w:p>" + docx.INLINE_PICTURE + "</w:p>", "picture": True},
            "list": {"body": listed, "parts": [numbering]},
            "header": {"body": docx.paragraphs("body"), "parts": [header],
                       "section": '<w:headerReference w:type="default" r:id="rId3"/>'},
            "tracked": {"body": tracked},
        }
        for name, content in documents.items():
            with self.subTest(document=name):
                source = docx.write(self.folder / f"{name}.docx", **content)
                response = self.import_file(source, self.folder / f"{name}.json", out_type=JSON,
                                            img_uri_pattern="img", att_uri_pattern="att",
                                            tmp_path=self.folder)
                self.assertEqual(response["retCode"], 0)
                self.assertNotRegex(response["retMsg"], r"\] [EA]/")


if __name__ == "__main__":
    unittest.main()
