"""The filters around spreadsheet imports and exports: comment threads and the importing user."""

import json
import pathlib
import re
import shutil
import subprocess
import tempfile
import unittest
import zipfile

import docx
import program
from program import B2J, BYTES, EXPORT, IMPORT, JSON, QUERY

SHEET = 1
SOFFICE = shutil.which("soffice")

# Links to local files, as an earlier export with local attachments wrote them.
WRITE_LINKS = r"""
import openpyxl, sys
w = openpyxl.Workbook()
s = w.active
s["A1"] = "report"
s["A1"].hyperlink = "./report.pdf"
s["A2"] = "photo"
s["A2"].hyperlink = "./photo.png"
s["A3"] = "web"
s["A3"].hyperlink = "https://example.com/"
s["B1"] = 42
w.save(sys.argv[1])
"""

READ_LINKS = r"""
import openpyxl, sys
s = openpyxl.load_workbook(sys.argv[1]).active
print([(c.coordinate, c.value, c.hyperlink.target if c.hyperlink else None)
       for row in s.iter_rows() for c in row if c.value is not None])
"""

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

    @unittest.skipIf(SOFFICE is None, "LibreOffice is not installed")
    def test_libreoffice_opens_workbooks_with_attached_files_and_pictures(self):
        links = self.folder / "links.xlsx"
        program.judge(WRITE_LINKS, links)
        # The side file of that export turns the links back into an attached file and a picture
        # in a cell.
        meta = self.folder / "meta.json"
        meta.write_text(json.dumps({
            "att_links": {"./report.pdf": {"url": {"value": "https://att/1"},
                                           "type": "STSheetHyperlinkType_attachmentPdf"}},
            "ext_pictures": {"./photo.png": '["https://img/2",120,80]'}}))
        model = self.folder / "model.pb"
        self.assertEqual(self.job(IMPORT, src_path=links, dst_path=model, out_type=BYTES,
                                  meta_path=meta)["retCode"], 0)
        answer = self.job(QUERY, src_path=model)
        self.assertEqual([m["from"] for m in answer["data"]["imageMappings"]], ["https://img/2"])
        self.assertEqual([m["type"] for m in answer["data"]["attachmentMappings"]],
                         ["Attachment"])
        picture = self.folder / "photo.png"
        picture.write_bytes(docx.PICTURE_BYTES)
        resources = self.folder / "res.json"
        resources.write_text(json.dumps({
            "imageMappings": [{"from": "https://img/2", "to": str(picture)}],
            "attachmentMappings": [{"from": answer["data"]["attachmentMappings"][0]["from"],
                                    "to": "report.pdf"}]}))
        # The attached file keeps its address, marked as local; the picture's cell has no link.
        cells = program.judge(READ_LINKS, links).replace("'./report.pdf'",
                                                         "'https://att/1&source=local'")
        cells = cells.replace("'./photo.png'", "None")
        # With local attachments the attached file's own link leads to the local file again.
        local_cells = cells.replace("'https://att/1&source=local'", "'./report.pdf'")
        out_meta = self.folder / "out_meta.json"
        for name, flags, expected, pictures in (
                ("pictures", {"res_path": resources}, cells, 1),
                ("local", {"res_path": resources, "local_att_switch": 1, "meta_path": out_meta},
                 local_cells, 1),
                ("embedded", {"res_path": resources, "att_image_embedded_switch": 1}, cells, 1),
                # Without the resource list the picture has no file, and is left out.
                ("unmapped", {}, cells, 0)):
            with self.subTest(name):
                package = self.folder / f"{name}.xlsx"
                answer = self.job(EXPORT, src_path=model, dst_path=package, **flags)
                self.assertEqual(answer["retCode"], 0, answer)
                self.assertEqual(program.error_lines(answer), [])
                target = self.folder / name
                subprocess.run([SOFFICE, f"-env:UserInstallation={(self.folder / 'lo').as_uri()}",
                                "--headless", "--convert-to", "xlsx:Calc Office Open XML",
                                "--outdir", target, package], check=True, capture_output=True,
                               timeout=300)
                again = target / package.name
                self.assertEqual(program.judge(READ_LINKS, package), expected)
                # LibreOffice writes a link to a file beside the workbook as "../" followed by its
                # name, whoever wrote the workbook.
                self.assertEqual(program.judge(READ_LINKS, again),
                                 expected.replace("'./report.pdf'", "'../report.pdf'"))
                # The picture goes out whole, and LibreOffice keeps it (in a form of its own). It
                # names its file by an embedded relationship, and links to no file outside.
                with zipfile.ZipFile(package) as archive:
                    media = [n for n in archive.namelist() if n.endswith(".png")]
                    self.assertEqual([archive.read(n) for n in media],
                                     [docx.PICTURE_BYTES] * pictures)
                    for part in archive.namelist():
                        if part.startswith("xl/drawings/drawing"):
                            drawing = archive.read(part).decode()
                            self.assertEqual(drawing.count('r:embed="rId'), pictures, drawing)
                            self.assertNotIn('r:embed=""', drawing)
                            self.assertNotIn("r:link", drawing)
                with zipfile.ZipFile(again) as archive:
                    self.assertEqual(len([n for n in archive.namelist() if n.endswith(".png")]),
                                     pictures)
        replaced = json.dumps(json.loads(out_meta.read_text())["attLinks"]["./report.pdf"])
        self.assertIn("https://att/1&source=local", replaced)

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
        # A file the import cannot use says what it must hold, and quotes none of its bytes: the
        # respond helper refuses a message with control characters.
        for content, code in (("", 0), ('{"commentMaps": {}, "extra": 1}', 1001), ("{", 1001),
                              ('{"commentMaps": {"a\\u0001": "x\\u0002"}}', 1001),
                              (side.read_bytes(), 1001)):
            with self.subTest(content=content):
                maps.write_bytes(content if isinstance(content, bytes) else content.encode())
                renamed.unlink(missing_ok=True)
                answer = self.job(IMPORT, src_path=self.source, dst_path=renamed, out_type=JSON,
                                  comment_path=maps)
                self.assertEqual(answer["retCode"], code, answer)
                self.assertEqual(renamed.exists(), code == 0)
                if code:
                    self.assertIn(f"{maps} cannot be used: ", answer["retMsg"])
                    self.assertIn('a CommentMaps, {"commentMaps": {"<comment group id>": <the '
                                  'number that becomes its id>}}', answer["retMsg"])
                    self.assertNotIn("first note", answer["retMsg"])
        # Among them the comments that an import wrote, which the next one does not read back.
        self.assertIn("it is not JSON (the comments that an earlier import wrote are not read "
                      "back)", answer["retMsg"])

    def test_an_import_refuses_a_meta_file_that_is_no_meta_attr(self):
        # Read as no links at all, each would have cost the workbook its links to local files.
        meta = self.folder / "meta.json"
        model = self.folder / "model.json"
        for name, content in (("random bytes", bytes(range(256)) * 4),
                              ("nested", b"[" * 1_000_000), ("not JSON", b"{"),
                              ("repeated key", b'{"attLinks": {}, "attLinks": {}}'),
                              ("unknown member", b'{"links": {}}')):
            with self.subTest(name):
                meta.write_bytes(content)
                model.unlink(missing_ok=True)
                answer = self.job(IMPORT, src_path=self.source, dst_path=model, out_type=JSON,
                                  meta_path=meta)
                self.assertEqual(answer["retCode"], 1001, answer)
                self.assertIn(f"{meta} cannot be used: ", answer["retMsg"])
                self.assertFalse(model.exists())
        meta.write_bytes(b"")
        answer = self.job(IMPORT, src_path=self.source, dst_path=model, out_type=JSON,
                          meta_path=meta)
        self.assertEqual(answer["retCode"], 0, answer)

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
        # A list in place of an anchor, or a key written twice, is no Anchors either, though the
        # protobuf library reads past both.
        for content, code in ((None, 1005), ("", 1085), ('{"anchors": 3}', 1001), ("{}", 0),
                              ('{"anchors": [[]]}', 1001),
                              ('{"anchors": [{"anchor": "A", "anchor": "B"}]}', 1001)):
            with self.subTest(content=content):
                anchors.unlink(missing_ok=True)
                if content is not None:
                    anchors.write_text(content)
                answer = self.job(EXPORT, src_path=model, dst_path=package, comment_path=anchors)
                self.assertEqual(answer["retCode"], code, answer)

    def test_a_notes_bold_author_run_is_its_author_not_its_text(self):
        # As spreadsheet programs write a note: "Author:" in bold, then the words on a line below.
        with zipfile.ZipFile(self.source) as archive:
            parts = {name: archive.read(name) for name in archive.namelist()}
        [name] = [n for n in parts if re.fullmatch(r"xl/comments/comment\d+\.xml", n)]
        runs = {"first note": ('<r><rPr><b/><sz val="9"/></rPr><t>Ann:</t></r>'
                               '<r><t xml:space="preserve">\nfirst note</t></r>'),
                # A bold run that is not the author's name stays words.
                "second": '<r><rPr><b/></rPr><t>Note:</t></r><r><t> second</t></r>'}
        text = parts[name].decode()
        for words, rich in runs.items():
            text = text.replace(f"<text><t>{words}</t></text>", f"<text>{rich}</text>")
        parts[name] = text.encode()
        noted = self.folder / "authored.xlsx"
        with zipfile.ZipFile(noted, "w") as archive:
            for part, data in parts.items():
                archive.writestr(part, data)
        side = self.folder / "authored.comments"
        answer = self.job(IMPORT, src_path=noted, dst_path=self.folder / "m.pb", out_type=BYTES,
                          comment_path=side)
        self.assertEqual(answer["retCode"], 0, answer)
        found = comments_of(side.read_bytes())
        self.assertEqual(sorted((a, c) for a, _, c, _ in found),
                         [("Ann", "first note"), ("Bob", "Note: second")])
        # Exported, the note shows what it showed: the author's line, then the words.
        anchors = self.folder / "authored.json"
        anchors.write_text(json.dumps({"anchors": [
            {"anchor": anchor, "comments": [{"authorName": author, "anchor": anchor,
                                             "content": content, "ctime": ctime}]}
            for author, anchor, content, ctime in found]}))
        package = self.folder / "authored out.xlsx"
        answer = self.job(EXPORT, src_path=self.folder / "m.pb", dst_path=package,
                          comment_path=anchors)
        self.assertEqual(answer["retCode"], 0, answer)
        self.assertIn("Ann:\nfirst note", dict(eval(program.judge(READ_COMMENTS, package))).values())

    def test_a_note_whose_author_is_blanks_has_no_author_line(self):
        # LibreOffice writes a blank author for each note it saves. A note comes back with its
        # author's line only where the author has a name.
        notes = {" ": "first note", "": "first note", "\t ": "first note", "Ann": "Ann:\nfirst note"}
        for n, (author, shown) in enumerate(notes.items()):
            with self.subTest(author=author):
                folder = self.folder / f"note{n}"
                folder.mkdir()
                source = folder / "blank.xlsx"
                program.judge("import openpyxl, sys\nfrom openpyxl.comments import Comment\n"
                              "w = openpyxl.Workbook()\n"
                              "w.active['A1'].comment = Comment('first note', sys.argv[2])\n"
                              "w.save(sys.argv[1])", source, author)
                side, model = folder / "blank.comments", folder / "blank.pb"
                answer = self.job(IMPORT, src_path=source, dst_path=model, out_type=BYTES,
                                  comment_path=side)
                self.assertEqual(answer["retCode"], 0, answer)
                anchors = folder / "blank.json"
                anchors.write_text(json.dumps({"anchors": [
                    {"anchor": anchor, "comments": [{"authorName": name, "anchor": anchor,
                                                     "content": content, "ctime": ctime}]}
                    for name, anchor, content, ctime in comments_of(side.read_bytes())]}))
                package = folder / "blank out.xlsx"
                answer = self.job(EXPORT, src_path=model, dst_path=package, comment_path=anchors)
                self.assertEqual(answer["retCode"], 0, answer)
                self.assertEqual(eval(program.judge(READ_COMMENTS, package)), [("A1", shown)])

    def test_comments_travel_from_the_import_to_the_export_through_the_comment_files(self):
        # As docs/program.md shows a caller: the import's Comments, grouped by anchor, are the
        # export's Anchors. An export without them writes no comment.
        side, model = self.folder / "comments.pb", self.folder / "model.pb"
        answer = self.job(IMPORT, src_path=self.source, dst_path=model, out_type=BYTES,
                          comment_path=side)
        self.assertEqual(answer["retCode"], 0, answer)
        threads = {}
        for author, anchor, content, ctime in comments_of(side.read_bytes()):
            threads.setdefault(anchor, []).append(
                {"authorName": author, "anchor": anchor, "content": content, "ctime": ctime})
        anchors = self.folder / "anchors.json"
        anchors.write_text(json.dumps({"anchors": [{"anchor": anchor, "comments": comments}
                                                   for anchor, comments in threads.items()]}))
        # A reader without threads shows each comment below its author.
        expected = [(ref, f"{author}:\n{text}") for (ref, text), author in
                    zip(eval(program.judge(READ_COMMENTS, self.source)), ("Ann", "Bob"))]
        for comment_path, comments in ((anchors, expected), (None, [])):
            with self.subTest(comment_path=comment_path):
                package = self.folder / "out.xlsx"
                flags = {"comment_path": comment_path} if comment_path else {}
                answer = self.job(EXPORT, src_path=model, dst_path=package, **flags)
                self.assertEqual(answer["retCode"], 0, answer)
                self.assertEqual(eval(program.judge(READ_COMMENTS, package)), comments)


if __name__ == "__main__":
    unittest.main()
