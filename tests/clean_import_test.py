"""A clean import of each text kind says nothing but its timings: a warning names a loss."""

import pathlib
import re
import tempfile
import unittest

import program
from program import IMPORT, JSON, WORD

SHEET = 1
TIMING = re.compile(r"(W/:\w+: \d+ms;|^@TimePointBegin\d+\|\d+@TimePointEnd)")
SOURCES = [
    (WORD, "page.html", "<html><body><p>Plain, <b>bold</b> and <i>italic</i>.</p></body></html>"),
    (WORD, "notes.md", "# Title\n\nPlain, **bold** and *italic*.\n"),
    (WORD, "empty.md", ""),
    (WORD, "notes.txt", "One line\nand another.\n"),
    (SHEET, "table.csv", "name,count\napples,3\n"),
]


class CleanImportTest(unittest.TestCase):
    def test_a_clean_import_prints_only_its_timings(self):
        with tempfile.TemporaryDirectory() as folder:
            for doc_type, name, text in SOURCES:
                with self.subTest(source=name):
                    source = pathlib.Path(folder, name)
                    source.write_text(text)
                    response = program.respond({
                        "doc_type": doc_type, "cmd_type": IMPORT, "out_type": JSON,
                        "src_path": source, "dst_path": pathlib.Path(folder, "model.json")})
                    self.assertEqual(response["retCode"], 0, response)
                    for line in response["retMsg"].splitlines():
                        self.assertRegex(line, TIMING)


if __name__ == "__main__":
    unittest.main()
