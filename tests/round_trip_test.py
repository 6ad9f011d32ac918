"""A word file into the model and back out, through the real program."""

import json
import pathlib
import shutil
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree
import zipfile

import docx
import program
from program import BYTES, EXPORT, IMPORT, JSON, W2W, WORD

W = "{" + docx.MAIN + "}"


def paragraph_texts(package):
    with zipfile.ZipFile(package) as archive:
        root = ElementTree.fromstring(archive.read("word/document.xml"))
    return ["".join(t.text or "" for t in p.iter(W + "t")) for p in root.iter(W + "p")]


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
