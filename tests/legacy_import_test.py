"""Legacy workbooks and presentations, made by LibreOffice from generated files, through the program."""

import base64
import json
import pathlib
import shutil
import subprocess
import tempfile
import unittest

import pptx
import program
from program import IMPORT, JSON

SHEET, SLIDE = 1, 4
PYTHON = "/usr/bin/python3"

WRITE_WORKBOOK = r"""
import openpyxl, sys
w = openpyxl.Workbook()
w.active["A1"] = "Legacy cell"
w.active["B2"] = 42
w.save(sys.argv[1])
"""


def model_holds(model, text):
    """Whether a model file holds `text` in one of its serialised parts."""
    def values(node):
        if isinstance(node, dict):
            for value in node.values():
                yield from values(value)
        elif isinstance(node, list):
            for value in node:
                yield from values(value)
        elif isinstance(node, str):
            yield node
    wanted = text.encode()
    return any(wanted in base64.b64decode(value + "==", validate=False)
               for value in values(json.loads(model.read_text(encoding="utf-8"))))


@unittest.skipUnless(shutil.which("soffice"), "LibreOffice is not installed")
class LegacyImportTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.sources = pathlib.Path(tempfile.mkdtemp())
        workbook = cls.sources / "book.xlsx"
        subprocess.run([PYTHON, "-W", "ignore", "-c", WRITE_WORKBOOK, workbook], check=True)
        deck = pptx.write(cls.sources / "deck.pptx", [[pptx.text_box([["Legacy slide"]])]])
        for package, extension in ((workbook, "xls"), (deck, "ppt")):
            subprocess.run(
                ["soffice", f"-env:UserInstallation=file://{cls.sources}/profile", "--headless",
                 "--convert-to", extension, "--outdir", cls.sources, package],
                capture_output=True, timeout=240, check=True,
            )
        cls.cases = [(SHEET, cls.sources / "book.xls", "Legacy cell"),
                     (SLIDE, cls.sources / "deck.ppt", "Legacy slide")]

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.sources)

    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def import_legacy(self, doc_type, source, env=None):
        work = self.folder / f"work{doc_type}"
        work.mkdir(exist_ok=True)
        model = self.folder / f"model{doc_type}.json"
        answer = program.respond(
            {"doc_type": doc_type, "cmd_type": IMPORT, "src_path": source, "dst_path": model,
             "tmp_path": work, "out_type": JSON},
            env=env,
        )
        # The converted package and the converter's own files are gone, whatever the outcome.
        self.assertEqual(list(work.iterdir()), [], answer)
        return answer, model

    def test_legacy_files_import_and_leave_nothing_behind(self):
        for doc_type, source, text in self.cases:
            with self.subTest(source=source.name):
                answer, model = self.import_legacy(doc_type, source)
                self.assertEqual(answer["retCode"], 0, answer)
                self.assertTrue(model_holds(model, text), text)

    def test_without_the_converter_a_legacy_file_answers_14034(self):
        for doc_type, source, _ in self.cases:
            with self.subTest(source=source.name):
                answer, model = self.import_legacy(
                    doc_type, source, env={"DOC_CONVERT_SOFFICE": str(self.folder / "none")})
                self.assertEqual(answer["retCode"], 14034, answer)
                self.assertFalse(model.exists())


if __name__ == "__main__":
    unittest.main()
