"""The word commands that work on model files, through the real program."""

import json
import pathlib
import shutil
import tempfile
import unittest
import zipfile

import docx
import program
from program import APPLY, ATT, B2J, CONVERT_OOXML, EXPORT, IMPORT, J2B, JSON, QUERY, WORD

# The model of the README's query and att examples.
FIELDS = pathlib.Path(__file__).parent.parent / "examples" / "fields.json"

HELLO = {"commands": [{"type": "DocInsertText", "mutations": [{"ty": "is", "bi": 0, "s": "Hello"}]}]}
WORLD = {"commands": [{"type": "DocInsertText", "mutations": [{"ty": "is", "bi": 5, "s": " 世界"}]}]}


def job(command, **flags):
    return program.respond({"doc_type": WORD, "cmd_type": command, **flags})


class WordCommandsTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def write(self, name, content):
        path = self.folder / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(content if isinstance(content, bytes) else content.encode())
        return path

    def test_json_to_bytes_to_json_keeps_the_revision(self):
        for name in ("plain", "with space", "colon:and 中文"):
            with self.subTest(folder=name):
                source = self.write(f"{name}/model.json", json.dumps(HELLO))
                source.write_text("\ufeff  " + json.dumps(HELLO), encoding="utf-8")
                as_bytes = source.with_name("model.pb")
                self.assertEqual(job(J2B, src_path=source, dst_path=as_bytes)["retCode"], 0)
                again = source.with_name("again.json")
                self.assertEqual(job(B2J, src_path=as_bytes, dst_path=again)["retCode"], 0)
                self.assertEqual(json.loads(again.read_text()), HELLO)

    def test_relative_paths_are_taken_from_the_working_folder(self):
        self.write("in/model.json", json.dumps(HELLO))
        flags = {"doc_type": WORD, "cmd_type": J2B, "src_path": "in/model.json", "dst_path": "m.pb"}
        self.assertEqual(program.respond(flags, cwd=self.folder)["retCode"], 0)
        self.assertTrue((self.folder / "m.pb").exists())

    def test_errors_that_callers_meet(self):
        missing = self.folder / "missing.json"
        empty = self.write("empty.json", "")
        unknown = self.write("unknown.json", '{"commands": [], "extra": 1}')
        broken = self.write("broken.pb", b"\xff\xff\xff")
        no_commands = self.write("none.json", "{}")
        model = self.write("model.json", json.dumps(HELLO))
        no_folder = self.folder / "no" / "such" / "out"
        cases = [
            (J2B, {}, 1053, "src_path empty"),
            (J2B, {"src_path": model}, 1054, "dst_path empty"),
            (QUERY, {}, 1053, "src_path empty"),
            (J2B, {"src_path": missing, "dst_path": "x"}, 1005, "read pb json fail"),
            (B2J, {"src_path": missing, "dst_path": "x"}, 1004, "read pb bytes fail"),
            (J2B, {"src_path": unknown, "dst_path": "x"}, 1001, "Cannot find field"),
            (B2J, {"src_path": broken, "dst_path": "x"}, 1003, ""),
            (QUERY, {"src_path": missing}, 1007, ""),
            (QUERY, {"src_path": empty}, 1085, ""),
            (ATT, {"src_path": unknown}, 1001, "Cannot find field"),
            (J2B, {"src_path": model, "dst_path": no_folder}, 1008, "write pb bytes fail"),
            (APPLY, {"src_path": missing, "dst_path": "x"}, 1005, ""),
            (CONVERT_OOXML, {"src_path": model, "dst_path": "x"}, 1075, "unknown file type: 0"),
        ]
        for command, flags, code, message in cases:
            with self.subTest(command=command, flags=flags):
                response = job(command, **flags)
                self.assertEqual(response["retCode"], code)
                self.assertIn(message, response["retMsg"])
        # A revision without commands writes nothing, and says so.
        target = self.folder / "nothing.pb"
        response = job(J2B, src_path=no_commands, dst_path=target)
        self.assertEqual(response["retCode"], 0)
        self.assertIn("read json file size: empty", response["retMsg"])
        self.assertFalse(target.exists())

    def test_query_and_att_report_what_the_model_refers_to(self):
        model = FIELDS
        attachments = job(ATT, src_path=model)["data"]["attachmentMappings"]
        self.assertEqual([mapping["from"] for mapping in attachments], ["abc", "def"])
        for switch, count in ((0, 2), (1, 1)):
            with self.subTest(res_filter_switch=switch):
                data = job(QUERY, src_path=model, res_filter_switch=switch)["data"]
                self.assertEqual(
                    [mapping["from"] for mapping in data["imageMappings"]],
                    ["https://host/a.png"] * count,
                )

    def test_a_job_meeting_an_empty_deletion_still_answers_one_line_of_json(self):
        # The note on the deletion is printed while the job runs; it belongs in the message.
        package = self.folder / "hello.docx"
        docx.write(package, "<w:p><w:r><w:t>Hello</w:t></w:r></w:p>")
        source = self.folder / "empty_deletion.json"
        self.assertEqual(job(IMPORT, src_path=package, dst_path=source, out_type=JSON)["retCode"], 0)
        revision = json.loads(source.read_text())
        revision["commands"][0]["mutations"].insert(1, {"ty": "ds", "bi": 2, "ei": 2})
        source.write_text(json.dumps(revision))
        as_bytes = self.folder / "empty_deletion.pb"
        self.assertEqual(job(J2B, src_path=source, dst_path=as_bytes)["retCode"], 0)
        for model in (source, as_bytes):
            for command, flags in ((EXPORT, {"dst_path": self.folder / "out.docx"}), (QUERY, {})):
                with self.subTest(model=model.name, command=command):
                    response = job(command, src_path=model, **flags)
                    self.assertEqual(response["retCode"], 0)
                    self.assertIn("error delete mutation data:2\n", response["retMsg"])

    def test_apply_replays_lines_onto_one_document(self):
        # The first line is a whole document, so that the package can be written too.
        model = self.folder / "hello.json"
        docx.write(self.folder / "hello.docx", docx.paragraphs("Hello"))
        job(IMPORT, src_path=self.folder / "hello.docx", dst_path=model, out_type=JSON)
        lines = "prefix," + model.read_text() + "\n\n" + json.dumps(WORLD) + "\n"
        source = self.write("revisions.txt", lines)
        target = self.folder / "applied.docx"
        self.assertEqual(job(APPLY, src_path=source, dst_path=target)["retCode"], 0)
        snapshot = json.loads(target.with_name("applied.docx.json").read_text())
        [command] = snapshot["commands"]
        self.assertTrue(command["mutations"][0]["s"].startswith("Hello 世界\r"))
        with zipfile.ZipFile(target) as package:
            self.assertIn("Hello 世界", package.read("word/document.xml").decode())


if __name__ == "__main__":
    unittest.main()
