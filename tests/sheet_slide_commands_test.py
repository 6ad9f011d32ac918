"""The commands of spreadsheets and presentations besides import and export, through the program."""

import base64
import json
import pathlib
import shutil
import struct
import tempfile
import unittest
import zipfile
import zlib

import pptx
import program
from program import B2J, BYTES, CONVERT_OOXML, EXPORT, IMPORT, JSON, QUERY, W2W

SHEET, SLIDE = 1, 4
# A PNG of one pixel, and another of a different colour.
PNG = base64.b64decode("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9a"
                       "wAAAABJRU5ErkJggg==")
OTHER_PNG = PNG.replace(b"\xf9\x0f", b"\xf9\x1f")
Z2J = 13

WRITE_WORKBOOK = r"""
import openpyxl, sys
w = openpyxl.Workbook()
s = w.active
s.title = "Data"
s["A1"] = "Ünïcödé"
s["B2"] = 2.5
w.create_sheet("Other")["C3"] = "other"
w.save(sys.argv[1])
"""

READ_WORKBOOK = r"""
import openpyxl, sys
w = openpyxl.load_workbook(sys.argv[1])
for s in w:
    print(s.title, [(c.coordinate, c.value) for row in s.iter_rows() for c in row if c.value])
"""

WRITE_NOTES = r"""
import openpyxl, sys
from openpyxl.comments import Comment
w = openpyxl.Workbook()
s = w.active
s["A1"] = 1
s["A1"].comment = Comment("first note", "Ann")
s["C3"].comment = Comment("second note", "Bob")
w.save(sys.argv[1])
"""

READ_NOTES = r"""
import openpyxl, sys
s = openpyxl.load_workbook(sys.argv[1]).active
print("\n".join(f"{c.coordinate} {c.comment.text}" for row in s.iter_rows() for c in row if c.comment))
"""


class SheetSlideCommandsTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)
        self.workbook = self.folder / "in.xlsx"
        program.judge(WRITE_WORKBOOK, self.workbook)
        self.deck = pptx.write(self.folder / "in.pptx",
                               [[pptx.text_box([["first"]])], [pptx.text_box([["second"]])]])

    def job(self, doc_type, command, **flags):
        return program.respond({"doc_type": doc_type, "cmd_type": command,
                                "tmp_path": self.folder / "tmp", **flags})

    def model(self, doc_type, source, out_type=BYTES):
        path = self.folder / f"model {doc_type}.{out_type}"
        answer = self.job(doc_type, IMPORT, src_path=source, dst_path=path, out_type=out_type,
                          img_uri_pattern="https://s/i", att_uri_pattern="https://s/a")
        self.assertEqual(answer["retCode"], 0, answer)
        return path

    def test_commands_that_no_kind_has_answer_1051(self):
        for doc_type in (SHEET, SLIDE):
            for command in (5, 10, 11) + ((13,) if doc_type == SLIDE else ()):
                with self.subTest(doc_type=doc_type, command=command):
                    answer = self.job(doc_type, command)
                    self.assertEqual(answer["retCode"], 1051)
                    self.assertIn(f"unknown cmd type: {command}; doc_type {doc_type} takes ",
                                  answer["retMsg"])

    def test_each_sheet_command_asks_for_the_paths_it_needs(self):
        model = self.model(SHEET, self.workbook)
        for command in (IMPORT, EXPORT, QUERY, W2W, CONVERT_OOXML, B2J, Z2J):
            for flags, code, text in (({"dst_path": self.folder / "never"}, 1053, "src_path empty"),
                                      ({"src_path": model}, 1054, "dst_path empty")):
                if command == QUERY and code == 1054:
                    continue  # A query answers in its response.
                with self.subTest(command=command, code=code):
                    answer = self.job(SHEET, command, **flags)
                    self.assertEqual(answer["retCode"], code, answer)
                    self.assertIn(text, answer["retMsg"])
        self.assertFalse((self.folder / "never").exists())

    def test_b2j_writes_every_revision_a_line_and_the_same_each_time(self):
        for doc_type, source, label, pages in ((SHEET, self.workbook, "sheet:", 2),
                                               (SLIDE, self.deck, "page:", None)):
            for out_type in (JSON, BYTES):
                with self.subTest(doc_type=doc_type, out_type=out_type):
                    model = self.model(doc_type, source, out_type)
                    dumps = []
                    for n in range(2):
                        target = self.folder / f"dump {n}.txt"
                        answer = self.job(doc_type, B2J, src_path=model, dst_path=target)
                        self.assertEqual(answer["retCode"], 0, answer)
                        dumps.append(target.read_text())
                    self.assertEqual(dumps[0], dumps[1])
                    lines = dumps[0].splitlines()
                    self.assertTrue(lines[0].startswith("wb:{\"commands\":["), lines[0][:40])
                    labels = [line.split("{", 1)[0] for line in lines[1:]]
                    self.assertEqual(set(labels), {label})
                    if pages:
                        self.assertEqual(len(labels), pages)
                    for line in lines:
                        json.loads(line.split(":", 1)[1])
        broken = self.folder / "broken.pb"
        broken.write_bytes(b"\x0a\x03\xff\xff\xff")  # A model whose revision is no Revision.
        for doc_type in (SHEET, SLIDE):
            target = self.folder / "never.txt"
            answer = self.job(doc_type, B2J, src_path=broken, dst_path=target)
            self.assertEqual(answer["retCode"], 1003, answer)
            self.assertFalse(target.exists())

    def test_z2j_prints_a_chunk_revision_and_refuses_what_is_not_one(self):
        process = program.run({
            "doc_type": SHEET, "cmd_type": IMPORT, "async_switch": 1, "out_type": JSON,
            "src_path": self.workbook, "dst_path": self.folder / "x", "tmp_path": self.folder / "t",
            "img_uri_pattern": "https://s/i", "att_uri_pattern": "https://s/a"})
        bodies, _ = program.frames(process.stdout)
        chunk = json.loads(base64.b64decode(program.answer(bodies[0])["chunks"][0]))
        text = self.folder / "chunk.txt"
        text.write_text(chunk["relatedSheet"])
        target = self.folder / "revision.json"
        self.assertEqual(self.job(SHEET, Z2J, src_path=text, dst_path=target)["retCode"], 0)
        revision = json.loads(target.read_text())
        self.assertEqual([c["type"] for c in revision["commands"]], ["Keyframe"])
        compressed = base64.b64decode(chunk["relatedSheet"])
        cases = [
            ("not Base64 of anything", 1003),
            (base64.b64encode(b"plain bytes, not zlib").decode(), 1003),
            (base64.b64encode(compressed[:-6]).decode(), 1003),  # cut short
            (base64.b64encode(compressed + b"more").decode(), 1003),  # followed by more
            (base64.b64encode(zlib.compress(b"\xff" * 64)).decode(), 1003),  # not a Revision
        ]
        for content, code in cases:
            with self.subTest(content=content[:30]):
                text.write_text(content)
                target.unlink(missing_ok=True)
                answer = self.job(SHEET, Z2J, src_path=text, dst_path=target)
                self.assertEqual(answer["retCode"], code, answer)
                self.assertFalse(target.exists())
        answer = self.job(SHEET, Z2J, src_path=self.folder / "missing", dst_path=target)
        self.assertEqual(answer["retCode"], 1005)

    def test_w2w_sends_a_package_through_the_model(self):
        target = self.folder / "w2w.xlsx"
        self.assertEqual(self.job(SHEET, W2W, src_path=self.workbook, dst_path=target)["retCode"], 0)
        self.assertEqual(program.judge(READ_WORKBOOK, target),
                         program.judge(READ_WORKBOOK, self.workbook))
        # The notes, which live beside the model, come through too, after their authors.
        noted = self.folder / "noted.xlsx"
        program.judge(WRITE_NOTES, noted)
        target = self.folder / "w2w noted.xlsx"
        self.assertEqual(self.job(SHEET, W2W, src_path=noted, dst_path=target)["retCode"], 0)
        self.assertEqual(program.judge(READ_NOTES, target),
                         "A1 Ann:\nfirst note\nC3 Bob:\nsecond note\n")
        target = self.folder / "w2w.pptx"
        self.assertEqual(self.job(SLIDE, W2W, src_path=self.deck, dst_path=target)["retCode"], 0)
        self.assertEqual(pptx.paragraphs(target, "ppt/slides/slide2.xml"), ["second"])
        text = self.folder / "not.pptx"
        text.write_text("not a package")
        for doc_type, code in ((SHEET, 1086), (SLIDE, 1088)):
            answer = self.job(doc_type, W2W, src_path=text, dst_path=self.folder / "never")
            self.assertEqual(answer["retCode"], code, answer)

    def test_convert_ooxml_gives_a_plain_package_and_trusts_no_old_file(self):
        model = self.model(SHEET, self.workbook)
        locked = self.folder / "locked.xlsx"
        answer = self.job(SHEET, EXPORT, src_path=model, dst_path=locked, passwd="s3cret")
        self.assertEqual(answer["retCode"], 0, answer)
        for doc_type, source, name in ((SHEET, locked, "plain.xlsx"),
                                       (SHEET, self.workbook, "copy.xlsx"),
                                       (SLIDE, self.deck, "copy.pptx")):
            with self.subTest(source=source.name):
                target = self.folder / name
                target.write_text("an old file")
                answer = self.job(doc_type, CONVERT_OOXML, src_path=source, dst_path=target,
                                  passwd="s3cret")
                self.assertEqual(answer["retCode"], 0, answer)
                with zipfile.ZipFile(target) as archive:
                    self.assertIsNone(archive.testzip())
        self.assertEqual((self.folder / "copy.pptx").read_bytes(), self.deck.read_bytes())
        self.assertEqual(program.judge(READ_WORKBOOK, self.folder / "plain.xlsx"),
                         program.judge(READ_WORKBOOK, self.workbook))
        text = self.folder / "in.txt"
        text.write_text("plain text")
        old = self.folder / "old.xlsx"
        old.write_text("an old file")
        answer = self.job(SHEET, CONVERT_OOXML, src_path=text, dst_path=old)
        self.assertEqual(answer["retCode"], 1075, answer)
        self.assertEqual(old.read_text(), "an old file")
        answer = self.job(SHEET, CONVERT_OOXML, src_path=locked, dst_path=old, passwd="wrong")
        self.assertEqual(answer["retCode"], 14015, answer)

    def test_a_slide_query_lists_the_pictures_that_pages_use(self):
        deck = pptx.write(self.folder / "pictures.pptx",
                          [[pptx.picture("rIdM1")], [pptx.text_box([["no picture"]])],
                           [pptx.picture("rIdM1", 4)]],
                          media=[("used.png", PNG), ("unused.png", OTHER_PNG)])
        model = self.model(SLIDE, deck)
        answer = self.job(SLIDE, QUERY, src_path=model)
        self.assertEqual(answer["retCode"], 0, answer)
        images = answer["data"]["imageMappings"]
        self.assertEqual(len(images), 1, images)
        self.assertEqual(images[0]["type"], "Image")
        self.assertTrue(images[0]["from"].startswith("https://s/i/"), images[0])
        self.assertEqual(answer["data"]["attachmentMappings"], [])
        # Nothing in use: no data at all.
        answer = self.job(SLIDE, QUERY, src_path=self.model(SLIDE, self.deck))
        self.assertEqual(answer["retCode"], 0, answer)
        self.assertNotIn("data", answer)
        for flags, code in (({}, 1053), ({"src_path": self.folder / "missing"}, 1007)):
            with self.subTest(**flags):
                self.assertEqual(self.job(SLIDE, QUERY, **flags)["retCode"], code)

    def test_a_sheet_query_reports_links_and_writes_the_comment_groups(self):
        program.judge(r"""
import openpyxl, sys
from openpyxl.comments import Comment
w = openpyxl.Workbook()
s = w.active
s["B2"].comment = Comment("b", "Ann")
s["A1"].comment = Comment("a", "Bob")
s["C3"] = "site"
s["C3"].hyperlink = "https://example.com/"
w.save(sys.argv[1])
""", self.workbook)
        model = self.model(SHEET, self.workbook)
        ids = self.folder / "ids.txt"
        answer = self.job(SHEET, QUERY, src_path=model, comment_path=ids)
        self.assertEqual(answer["retCode"], 0, answer)
        # An ordinary web link is no resource.
        self.assertEqual(answer["data"]["imageMappings"], [])
        self.assertEqual(answer["data"]["attachmentMappings"], [])
        lines = ids.read_text().splitlines()
        self.assertEqual(lines, sorted(lines))
        self.assertEqual(len(lines), 2)
        answer = self.job(SHEET, QUERY, src_path=model, comment_path=self.folder / "no" / "ids")
        self.assertEqual(answer["retCode"], 1076, answer)
        self.assertEqual(self.job(SHEET, QUERY)["retCode"], 1053)


if __name__ == "__main__":
    unittest.main()
