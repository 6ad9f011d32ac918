"""Model files of every kind: the same input gives the same bytes, and b2j and j2b keep them."""

import pathlib
import shutil
import subprocess
import tempfile
import unittest

import docx
import pptx
import program
from program import B2J, BYTES, IMPORT, J2B, JSON, WORD

SHEET, SLIDE = 1, 4
PYTHON = "/usr/bin/python3"

WRITE_WORKBOOK = r"""
import openpyxl, sys
w = openpyxl.Workbook()
s = w.active
s["A1"] = "Ünïcödé"
s["B2"] = 0.1 + 0.2
s["C3"] = "=B2*2"
w.create_sheet("Second")["A1"] = True
w.save(sys.argv[1])
"""


class ModelFormTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def sources(self):
        workbook = self.folder / "in.xlsx"
        subprocess.run([PYTHON, "-W", "ignore", "-c", WRITE_WORKBOOK, workbook], check=True)
        return [
            (WORD, docx.write(self.folder / "in.docx", docx.paragraphs("Hello", "again"))),
            (SHEET, workbook),
            (SLIDE, pptx.write(self.folder / "in.pptx", [[pptx.text_box([["a", "b"]])], []])),
        ]

    def job(self, doc_type, command, source, target, **flags):
        answer = program.respond({"doc_type": doc_type, "cmd_type": command, "src_path": source,
                                  "dst_path": target, "tmp_path": self.folder / "work", **flags})
        self.assertEqual(answer["retCode"], 0, answer)
        return target.read_bytes()

    def test_each_import_gives_the_same_bytes_and_b2j_keeps_them(self):
        for doc_type, source in self.sources():
            with self.subTest(doc_type=doc_type):
                name = f"{doc_type}"
                as_json = self.job(doc_type, IMPORT, source, self.folder / f"{name}.json",
                                   out_type=JSON)
                again = self.job(doc_type, IMPORT, source, self.folder / f"{name} again.json",
                                 out_type=JSON)
                self.assertEqual(as_json, again)
                as_bytes = self.job(doc_type, IMPORT, source, self.folder / f"{name}.pb",
                                    out_type=BYTES)
                self.assertEqual(as_bytes, self.job(doc_type, IMPORT, source,
                                                    self.folder / f"{name} again.pb",
                                                    out_type=BYTES))
                # The b2j of the other kinds is a dump of their revisions, which reads either form:
                # both must hold the same model.
                if doc_type != WORD:
                    dumps = [self.job(doc_type, B2J, self.folder / f"{name}{suffix}",
                                      self.folder / f"{name}{suffix} dump.txt")
                             for suffix in (".pb", ".json")]
                    self.assertEqual(dumps[0], dumps[1])
                    self.assertIn(b"wb:", dumps[0])
                else:
                    from_bytes = self.job(doc_type, B2J, self.folder / f"{name}.pb",
                                          self.folder / f"{name} b2j.json")
                    self.assertEqual(from_bytes, as_json)
                    to_bytes = self.job(doc_type, J2B, self.folder / f"{name}.json",
                                        self.folder / f"{name} j2b.pb")
                    self.assertEqual(to_bytes, as_bytes)


if __name__ == "__main__":
    unittest.main()
