"""A clean import of each input kind says nothing but its timings: a warning names a loss."""

import pathlib
import re
import subprocess
import tempfile
import unittest

import pptx
import program
from program import IMPORT, JSON, WORD

SHEET, SLIDE = 1, 4
PYTHON = "/usr/bin/python3"
TIMING = re.compile(r"(W/:\w+: \d+ms;|^@TimePointBegin\d+\|\d+@TimePointEnd)")
TEXTS = [
    (WORD, "page.html", "<html><body><p>Plain, <b>bold</b> and <i>italic</i>.</p></body></html>"),
    (WORD, "notes.md", "# Title\n\nPlain, **bold** and *italic*.\n"),
    (WORD, "empty.md", ""),
    (WORD, "notes.txt", "One line\nand another.\n"),
    (SHEET, "table.csv", "name,count\napples,3\n"),
]
# Packages as the office libraries write them, with their own styles, themes and settings.
WRITERS = [
    (WORD, "letter.docx", """
import docx, sys
d = docx.Document()
d.add_heading("Title", 1)
p = d.add_paragraph("Plain, ")
p.add_run("bold").bold = True
p.add_run(" and ")
p.add_run("italic").italic = True
d.add_table(rows=2, cols=2).cell(0, 0).text = "cell"
d.save(sys.argv[1])
"""),
    (SHEET, "book.xlsx", """
import openpyxl, sys
w = openpyxl.Workbook()
w.active["A1"] = "name"
w.active["B1"] = 3
w.active["B2"] = "=B1*2"
w.create_sheet("Second")["A1"] = "more"
w.save(sys.argv[1])
"""),
]
# Legacy files (.xls, .ppt) are checked the same way where they are made, in legacy_import_test.


class CleanImportTest(unittest.TestCase):
    def assert_clean(self, doc_type, source, folder):
        response = program.respond({
            "doc_type": doc_type, "cmd_type": IMPORT, "out_type": JSON, "src_path": source,
            "dst_path": pathlib.Path(folder, "model.json"),
            "tmp_path": pathlib.Path(folder, "tmp")})
        self.assertEqual(response["retCode"], 0, response)
        for line in response["retMsg"].splitlines():
            self.assertRegex(line, TIMING)

    def test_a_clean_import_prints_only_its_timings(self):
        with tempfile.TemporaryDirectory() as folder:
            sources = []
            for doc_type, name, text in TEXTS:
                pathlib.Path(folder, name).write_text(text)
                sources.append((doc_type, name))
            for doc_type, name, script in WRITERS:
                subprocess.run([PYTHON, "-W", "ignore", "-c", script, pathlib.Path(folder, name)],
                               check=True, cwd=folder)  # away from our own docx module
                sources.append((doc_type, name))
            pptx.write(pathlib.Path(folder, "deck.pptx"),
                       [[pptx.text_box([["Title"], ["Plain", " and more"]])]])
            sources.append((SLIDE, "deck.pptx"))
            for doc_type, name in sources:
                with self.subTest(source=name):
                    self.assert_clean(doc_type, pathlib.Path(folder, name), folder)


if __name__ == "__main__":
    unittest.main()
