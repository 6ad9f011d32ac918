"""The filters around spreadsheet imports and exports: comment threads and the importing user."""

import json
import pathlib
import re
import shutil
import tempfile
import unittest

import program
from program import B2J, EXPORT, IMPORT, JSON

SHEET = 1

WRITE_COMMENTS = r"""
import openpyxl, sys
from openpyxl.comments import Comment
w = openpyxl.Workbook()
s = w.active
s["A1"] = "x"
s["A1"].comment = Comment("first note", "Ann")
s["B2"].comment = Comment("second", "Bob")
w.save(sys.argv[1])
"""

READ_COMMENTS = r"""
import openpyxl, sys
s = openpyxl.load_workbook(sys.argv[1]).active
print([(c.coordinate, c.comment.text) for row in s.iter_rows() for c in row if c.comment])
"""


def comments_of(data):
    """(author, anchor, content, ctime) of each Comment in the bytes of a Comments message."""
    found = []
    for _, comment in program.protobuf_fields(data):
        values = dict(program.protobuf_fields(comment))
        text = {k: v.decode() for k, v in values.items() if isinstance(v, bytes)}
        found.append((text.get(1), text.get(2), text.get(3), values.get(5, 0)))
    return found


class SheetFiltersTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)
        self.source = self.folder / "in.xlsx"
        program.judge(WRITE_COMMENTS, self.source)

    def job(self, command, **flags):
        return program.respond({"doc_type": SHEET, "cmd_type": command,
                                "tmp_path": self.folder / "tmp", **flags})

    def group_ids(self, model):
        dump = self.folder / "dump.txt"
        self.assertEqual(self.job(B2J, src_path=model, dst_path=dump)["retCode"], 0)
        return sorted(re.findall(r'"groupId":"([^"]*)"', dump.read_text()))

    def test_an_import_writes_its_threads_or_renames_their_groups(self):
        side = self.folder / "comments.pb"
        model = self.folder / "model.json"
        answer = self.job(IMPORT, src_path=self.source, dst_path=model, out_type=JSON,
                          comment_path=side)
        self.assertEqual(answer["retCode"], 0, answer)
        written = comments_of(side.read_bytes())
        self.assertEqual([(a, c) for a, _, c, _ in written],
                         [("Ann", "first note"), ("Bob", "second")])
        anchors = [anchor for _, anchor, _, _ in written]
        self.assertEqual(self.group_ids(model), sorted(anchors))

        # A file that exists maps group ids to numbers.
        maps = self.folder / "maps.json"
        maps.write_text(json.dumps({"commentMaps": {anchors[0]: 42, "no such group": 7}}))
        renamed = self.folder / "renamed.json"
        answer = self.job(IMPORT, src_path=self.source, dst_path=renamed, out_type=JSON,
                          comment_path=maps)
        self.assertEqual(answer["retCode"], 0, answer)
        self.assertEqual(self.group_ids(renamed), sorted(["42", anchors[1]]))
        for content, code in (("", 0), ('{"commentMaps": {}, "extra": 1}', 1001), ("{", 1001)):
            with self.subTest(content=content):
                maps.write_text(content)
                answer = self.job(IMPORT, src_path=self.source, dst_path=renamed, out_type=JSON,
                                  comment_path=maps)
                self.assertEqual(answer["retCode"], code, answer)

    def test_an_export_takes_the_threads_of_the_side_file(self):
        side = self.folder / "comments.pb"
        model = self.folder / "model.json"
        self.job(IMPORT, src_path=self.source, dst_path=model, out_type=JSON, comment_path=side)
        first, second = [anchor for _, anchor, _, _ in comments_of(side.read_bytes())]
        anchors = self.folder / "anchors.json"
        anchors.write_text(json.dumps({"anchors": [
            {"anchor": first, "comments": [
                {"authorName": "Zed", "anchor": first, "content": "late", "ctime": 20},
                {"author_name": "Amy", "anchor": first, "content": "early", "ctime": 10}]},
            {"anchor": second, "comments": [
                {"authorName": "Bob", "anchor": second, "content": "kept", "ctime": 5}]},
            {"anchor": second, "comments": [
                {"authorName": "Bob", "anchor": second, "content": "dropped", "ctime": 1}]},
        ]}))
        package = self.folder / "out.xlsx"
        answer = self.job(EXPORT, src_path=model, dst_path=package, comment_path=anchors)
        self.assertEqual(answer["retCode"], 0, answer)
        texts = dict(eval(program.judge(READ_COMMENTS, package)))
        self.assertLess(texts["A1"].index("early"), texts["A1"].index("late"))
        self.assertIn("kept", texts["B2"])
        self.assertNotIn("dropped", texts["B2"])
        for content, code in ((None, 1005), ("", 1085), ('{"anchors": 3}', 1001), ("{}", 0)):
            with self.subTest(content=content):
                anchors.unlink(missing_ok=True)
                if content is not None:
                    anchors.write_text(content)
                answer = self.job(EXPORT, src_path=model, dst_path=package, comment_path=anchors)
                self.assertEqual(answer["retCode"], code, answer)


if __name__ == "__main__":
    unittest.main()
