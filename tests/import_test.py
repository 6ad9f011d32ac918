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
        markdown = self.folder / "notes.md"
        markdown.write_text("# title")
        cases = [
            (self.folder / "missing.docx", {"out_type": JSON}, None),
            (not_a_package, {"out_type": JSON}, None),
            (markdown, {"out_type": JSON}, 1075),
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


if __name__ == "__main__":
    unittest.main()
