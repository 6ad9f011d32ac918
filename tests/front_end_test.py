"""The program's flags, dispatch, responses and C entry point, with no document involved."""

import os
import pathlib
import tempfile
import unittest

import program
from program import B2J, J2B, WORD


class CommandLineTest(unittest.TestCase):
    def test_unknown_kinds_and_commands(self):
        cases = [
            ({}, 1050, "Error:[unknown docs type: --doc_type is missing; --doc_type takes 0 (word "
                       "document), 1 (spreadsheet) or 4 (presentation)]"),
            ({"doc_type": 3, "cmd_type": 2}, 1050, "Error:[unknown docs type: 3; --doc_type takes "
                                                   "0 (word document), 1 (spreadsheet) or 4 "
                                                   "(presentation)]"),
            ({"doc_type": WORD}, 1051, "Error:[unknown cmd type: --cmd_type is missing; doc_type 0 "
                                       "takes --cmd_type 1 (import), 2 (export), 3 (query), 4 "
                                       "(w2w), 5 (att), 6 (convert_ooxml), 10 (apply), 11 (j2b) or "
                                       "12 (b2j)]"),
            ({"doc_type": WORD, "cmd_type": 13}, 1051, "Error:[unknown cmd type: 13; doc_type 0 "),
            ({"doc_type": 1, "cmd_type": 5}, 1051, "Error:[unknown cmd type: 5; doc_type 1 takes "
                                                   "--cmd_type 1 (import), 2 (export), 3 (query), "
                                                   "4 (w2w), 6 (convert_ooxml), 12 (b2j) or 13 "
                                                   "(z2j)]"),
            ({"doc_type": 1, "cmd_type": 10}, 1051, "Error:[unknown cmd type: 10; doc_type 1 "),
            ({"doc_type": 1, "cmd_type": 11}, 1051, "Error:[unknown cmd type: 11; doc_type 1 "),
            ({"doc_type": 4, "cmd_type": 13}, 1051, "Error:[unknown cmd type: 13; doc_type 4 "),
        ]
        for flags, code, message in cases:
            with self.subTest(flags=flags):
                response = program.respond(flags)
                self.assertEqual(list(response), ["retCode", "retMsg"])
                self.assertEqual(response["retCode"], code)
                self.assertTrue(response["retMsg"].startswith(message), response["retMsg"])

    def test_a_spreadsheet_import_needs_its_paths(self):
        response = program.respond({"doc_type": 1, "cmd_type": 1})
        self.assertEqual(response["retCode"], 1053)
        self.assertTrue(response["retMsg"].endswith("Error:[src_path empty]"))

    def test_success_ends_with_the_timing_line(self):
        with tempfile.TemporaryDirectory() as folder:
            source = pathlib.Path(folder, "empty.json")
            source.write_text("{}")
            response = program.respond(
                {"doc_type": WORD, "cmd_type": J2B, "src_path": source, "dst_path": "x"}
            )
        self.assertEqual(response["retCode"], 0)
        self.assertRegex(
            response["retMsg"],
            r"^read json file size: empty\n@TimePointBegin\d{13}\|\d+@TimePointEnd\n$",
        )

    def test_malformed_command_lines_answer_before_any_job(self):
        with tempfile.TemporaryDirectory() as folder:
            folder = pathlib.Path(folder)
            (folder / "not_flags").write_text("# a comment\ndoc_type=0\n")
            (folder / "loop").write_text(f"--flagfile={folder / 'loop'}\n")
            os.mkfifo(folder / "pipe")
            (folder / "long").write_bytes(b"--doc_type=0\n" * 100_000)
            (folder / "long_line").write_bytes(b"--doc_type=0 " + b"x" * (8 << 20) + b"\n")
            (folder / "binary").write_bytes(b"\xff\xfe\x00\x01garbage\x80\n")
            (folder / "unknown").write_bytes(b"--" + b"y" * 100_000 + b"\n")
            cases = [
                (["--bogus"], "--bogus is no flag of the program"),
                (["--doc_type=abc"], '--doc_type takes a whole number, not "abc"'),
                (["--async_switch=true"], '--async_switch takes a whole number, not "true"'),
                (["--doc_type"], "--doc_type needs a value"),
                (["--nodoc_type"], "--nodoc_type is no flag"),
                (["--doc_type=0", "doc_type=0"], "doc_type=0 is no flag: write it --doc_type=0"),
                (["--doc_type=0", "report.docx"], '"report.docx" is no flag'),
                (["--doc_type=0", "--", "--cmd_type=1"], '"--cmd_type=1" is no flag'),
                (["--flagfile=" + str(folder / "missing")], "cannot be opened"),
                (["--flagfile=" + str(folder / "not_flags")], "holds a line that is no flag"),
                (["--flagfile=" + str(folder / "loop")], "include each other endlessly"),
                (["--fromenv=no_such_flag_anywhere"], "the environment has no FLAGS_"),
                (["--tryfromenv=fromenv"], "--tryfromenv cannot name fromenv"),
                (["--doc_type=0", "--bo\x01gus"], "--bo\\x01gus is no flag"),
                # Read without end, or waiting for a writer, as a stop would not end it.
                (["--flagfile=/dev/zero"], "/dev/zero named by --flagfile is no file: it is a device"),
                (["--flagfile=" + str(folder / "pipe")], "is no file: it is a pipe"),
                (["--flagfile=" + str(folder)], "is no file: it is a folder"),
                (["--flagfile=" + str(folder / "long")], "is longer than 1048576 bytes"),
                (["--flagfile=" + str(folder / "long_line")], "is longer than 1048576 bytes"),
                # What the answer quotes of a line or a flag is a short start of it, in characters.
                (["--flagfile=" + str(folder / "binary")],
                 "holds a line that is no flag: \\xFF\\xFE\\x00\\x01garbage\\x80"),
                (["--flagfile=" + str(folder / "unknown")], "--" + "y" * 80 + "... in the flag file"),
            ]
            for arguments, words in cases:
                with self.subTest(arguments=arguments):
                    process = program.run(arguments=arguments)
                    self.assertNotEqual(process.returncode, 0)
                    output = process.stdout.decode()
                    self.assertEqual(output.count("\n"), 1, output)
                    self.assertTrue(output.endswith("\n"), output)
                    response = program.answer(output)
                    self.assertEqual(response["retCode"], 1092)
                    self.assertIn(words, response["retMsg"])
                    self.assertTrue(response["retMsg"].startswith("Error:["))
                    self.assertLess(len(response["retMsg"]), 1000)

    def test_what_the_flag_library_accepts_still_runs(self):
        # Each names a word command that is missing, so the job runs and answers 1051.
        environment = {"FLAGS_doc_type": "0"}
        for arguments in (["--doc_type", "0"], ["-doc_type=0"], ["--fromenv=doc_type"],
                          ["--tryfromenv=doc_type,cmd_type"],
                          ["--doc_type=0", "--undefok=bogus", "--bogus"],
                          ["--doc_type=0", "--undefok=bogus", "--nobogus=1"],
                          ["--doc_type=0", "--"], ["--passwd", "--doc_type=0", "--doc_type=0"]):
            with self.subTest(arguments=arguments):
                process = program.run(arguments=arguments, env=environment)
                self.assertEqual(process.returncode, 0, process.stdout)
                self.assertEqual(program.answer(process.stdout)["retCode"], 1051)

    def test_usage(self):
        for arguments in (["--help"], ["-h"], ["--doc_type=0", "--help"]):
            with self.subTest(arguments=arguments):
                process = program.run(arguments=arguments)
                self.assertEqual(process.returncode, 0)
                usage = process.stdout.decode()
                for text in ("0  word", "1  spreadsheet", "4  presentation", "1  import",
                             "2  export", "13 z2j", "--doc_type", "--cmd_type", "--src_path",
                             "--dst_path", "--out_type", "Example:", "docs/program.md",
                             "Version: 1.", "Commit: "):
                    self.assertIn(text, usage)
                self.assertNotIn("Commit: unknown", usage)
        # With no arguments at all the answer is the one the service knows, and the usage goes to
        # standard error beside it.
        bare = program.run()
        self.assertEqual(bare.returncode, 0)
        self.assertEqual(program.answer(bare.stdout)["retCode"], 1050)
        self.assertEqual(bare.stderr.decode(), program.run(arguments=["--help"]).stdout.decode())

    def test_version_names_the_build(self):
        process = program.run(arguments=["--version"])
        self.assertEqual(process.returncode, 0)
        self.assertRegex(process.stdout.decode(), r"^\d+\.\d+\.\d+ \(commit [0-9a-f]{7,}(-dirty)?\)\n$")

    def test_flag_help_names_the_values(self):
        text = program.run(arguments=["--helpfull"]).stdout.decode()
        self.assertIn("0 word, 1 spreadsheet, 4 presentation", text)
        self.assertIn("1 JSON, 2 protobuf bytes", text)
        self.assertNotIn("refer to", text)

    def test_flags_from_a_file(self):
        with tempfile.TemporaryDirectory() as folder:
            flags = pathlib.Path(folder, "flags")
            flags.write_text("--doc_type=0\n--cmd_type=13\n")
            response = program.respond({"flagfile": flags})
        self.assertEqual(response["retCode"], 1051)

    def test_streamed_way_without_an_event_handler_prints_no_answer(self):
        # A word job has no event handler, and switch 2 makes none for any kind.
        for flags in ({"async_switch": 1, "doc_type": WORD}, {"async_switch": 2, "doc_type": WORD},
                      {"async_switch": 2, "doc_type": 1}):
            with self.subTest(**flags):
                process = program.run({**flags, "cmd_type": 13})
                self.assertEqual(process.returncode, 0)
                bodies, outside = program.frames(process.stdout)
                self.assertEqual(bodies, [])
                # Not even the failure's text: in the streamed way only frames are written.
                self.assertEqual(outside, b"")

    def test_failed_streamed_import_ends_with_one_failure_frame(self):
        with tempfile.TemporaryDirectory() as folder:
            for doc_type, kind in ((1, "kSheet"), (4, "kSlide")):
                with self.subTest(doc_type=doc_type):
                    process = program.run({
                        "async_switch": 1, "doc_type": doc_type, "cmd_type": 1, "out_type": 1,
                        "src_path": pathlib.Path(folder, "missing.xlsx"), "tmp_path": folder,
                        "dst_path": pathlib.Path(folder, "model.json")})
                    self.assertEqual(process.returncode, 0)
                    bodies, outside = program.frames(process.stdout)
                    self.assertEqual(len(bodies), 1, process.stdout)
                    frame = program.answer(bodies[0])
                    self.assertEqual(frame["dataType"], kind)
                    self.assertNotEqual(frame["retCode"], 0)
                    self.assertEqual((frame["chunkIndex"], frame["chunkTotal"], frame["chunks"]),
                                     (0, 0, []))
                    # The failure's message followed directly by the timing line.
                    self.assertRegex(frame["retMsg"], r"^[^\n]+\S@TimePointBegin\d+\|\d+@TimePointEnd$")
                    # No log line comes between the frames.
                    self.assertNotIn(b"\x1b[", outside)


class CEntryTest(unittest.TestCase):
    def test_each_request_is_a_fresh_command_line(self):
        first = "--doc_type=0  --cmd_type=12 --src_path=/nonexistent --dst_path=/nonexistent/x "
        second = " --doc_type=0 --cmd_type=12"
        answers = program.call_c_entry([first, second, ""])
        codes = [code for code, _, _ in answers]
        self.assertEqual(codes, [1004, 1053, 1050])
        for code, length, text in answers:
            self.assertEqual(len(text.encode()), length)
            self.assertEqual(program.answer(text)["retCode"], code)
        # The second request names no src_path and must not inherit the first one's.
        self.assertIn("src_path empty", answers[1][2])
        # Each response carries only its own job's output.
        self.assertNotIn("read pb bytes fail", answers[1][2])

    def test_a_buffer_one_byte_short(self):
        [(code, length, text)] = program.call_c_entry(["--doc_type=0 --cmd_type=13"], short=True)
        self.assertEqual(code, 1079)
        self.assertEqual(text, "untouched")
        [(_, _, whole)] = program.call_c_entry(["--doc_type=0 --cmd_type=13"])
        self.assertTrue(whole.startswith('{"retCode":1051,'), whole)
        self.assertEqual(length, len(whole))

    def test_a_malformed_request_is_answered_and_the_host_goes_on(self):
        answers = program.call_c_entry(["--doc_type=0 --bogus", "doc_type=0", "--doc_type=0"])
        self.assertEqual([program.answer(text)["retCode"] for _, _, text in answers],
                         [1092, 1092, 1051])
        self.assertIn("--bogus is no flag", answers[0][2])


if __name__ == "__main__":
    unittest.main()
