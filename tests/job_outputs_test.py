"""A job never writes over its own source, through every command that writes a file."""

import base64
import itertools
import json
import os
import pathlib
import random
import shutil
import subprocess
import tempfile
import unittest
import zipfile
from typing import NamedTuple

import docx
import pictured
import pptx
import program
import sheet_drawings_test
import slide_hostile_test
from program import (APPLY, B2J, BYTES, CONVERT_OOXML, EXPORT, IMPORT, J2B, JSON, QUERY, W2W,
                     WORD)

SHEET, SLIDE = 1, 4
Z2J = 13
# Random bytes, which no encoding reads as text.
NOISE = random.Random(1).randbytes(1024)
URLS = {"img_uri_pattern": "https://s/i", "att_uri_pattern": "https://s/a"}

WRITE_WORKBOOK = r"""
import openpyxl, sys
w = openpyxl.Workbook()
w.active["A1"] = "cell"
w.save(sys.argv[1])
"""


class Case(NamedTuple):
    doc_type: int
    command: int
    source: str  # a file of the fixtures
    flags: dict = {}
    output: str = "dst_path"  # the flag that names the file the job would write
    suffix: str = ""  # what the job adds to that flag's value
    code: int = 1008

    def name(self):
        return f"{self.doc_type}/{self.command} {self.source} {self.output}{self.suffix}"


CASES = [
    Case(WORD, IMPORT, "word.docx", {"out_type": JSON}),
    Case(WORD, IMPORT, "text.txt", {"out_type": BYTES}),
    Case(SHEET, IMPORT, "book.xlsx", {"out_type": BYTES}),
    Case(SLIDE, IMPORT, "deck.pptx", {"out_type": JSON}),
    Case(WORD, EXPORT, "word.json"),
    Case(SHEET, EXPORT, "book.pb"),
    Case(SLIDE, EXPORT, "deck.pb"),
    Case(WORD, W2W, "word.docx"),
    Case(SHEET, W2W, "book.xlsx"),
    Case(SLIDE, W2W, "deck.pptx"),
    Case(WORD, W2W, "word.doc"),
    Case(WORD, CONVERT_OOXML, "locked.docx", {"passwd": "s3cret"}),
    Case(SHEET, CONVERT_OOXML, "book.xlsx"),
    Case(WORD, CONVERT_OOXML, "word.doc"),
    Case(WORD, J2B, "word.json"),
    Case(WORD, B2J, "word.pb"),
    Case(SHEET, B2J, "book.pb"),
    Case(SLIDE, B2J, "deck.pb"),
    Case(SHEET, Z2J, "chunk.txt"),
    Case(WORD, APPLY, "revisions.txt", {"out_type": BYTES}),
    # Apply writes the model of what it applied at dst_path and ".json".
    Case(WORD, APPLY, "revisions.json", {"out_type": BYTES}, suffix=".json", code=1009),
    Case(WORD, QUERY, "word.json", output="uid_path", code=1091),
    Case(SHEET, QUERY, "book.pb", output="comment_path", code=1076),
    Case(SHEET, EXPORT, "book.pb", {"local_att_switch": 1}, output="meta_path", code=1009),
]


SOURCES = pathlib.Path(tempfile.mkdtemp())


def succeed(doc_type, command, **flags):
    answer = program.respond({"doc_type": doc_type, "cmd_type": command, **flags})
    if answer["retCode"] != 0:
        raise AssertionError(f"{doc_type}/{command}: {answer}")


def setUpModule():
    """The sources of the jobs: documents of each kind, their models and broken files."""
    made = SOURCES
    docx.write(made / "word.docx", docx.paragraphs("kept"))
    (made / "text.txt").write_text("plain text\n")
    program.judge(WRITE_WORKBOOK, made / "book.xlsx")
    pptx.write(made / "deck.pptx", [[pptx.text_box([["slide"]])]])
    for doc_type, source, model, out_type in ((WORD, "word.docx", "word.json", JSON),
                                              (WORD, "word.docx", "word.pb", BYTES),
                                              (SHEET, "book.xlsx", "book.pb", BYTES),
                                              (SLIDE, "deck.pptx", "deck.pb", BYTES)):
        succeed(doc_type, IMPORT, src_path=made / source, dst_path=made / model,
                out_type=out_type, **URLS)
    succeed(WORD, EXPORT, src_path=made / "word.json", dst_path=made / "locked.docx",
            passwd="s3cret")
    revision = (made / "word.json").read_text()
    (made / "revisions.txt").write_text(revision + "\n")
    (made / "revisions.json").write_text(revision + "\n")
    streamed = program.run({"doc_type": SHEET, "cmd_type": IMPORT, "async_switch": 1,
                            "out_type": JSON, "src_path": made / "book.xlsx",
                            "dst_path": made / "unused", "tmp_path": made / "tmp", **URLS})
    bodies, _ = program.frames(streamed.stdout)
    chunk = json.loads(base64.b64decode(program.answer(bodies[0])["chunks"][0]))
    (made / "chunk.txt").write_text(chunk["relatedSheet"])
    truncated = b"PK\x03\x04" + bytes(26) + b"[Content_Types].xml" + bytes(64)
    for name in ("broken.docx", "broken.xlsx", "broken.pptx"):
        (made / name).write_bytes(truncated)
    (made / "noise.txt").write_bytes(NOISE)
    (made / "broken.json").write_text('{"commands": [')
    (made / "broken.pb").write_bytes(b"\x0a\x03\xff\xff\xff")  # holds no Revision
    (made / "broken.z").write_text("not Base64 of anything")
    # The package is written after the first line, and the second cannot be applied.
    (made / "half.txt").write_text(revision + "\n" + '{"commands": [{"type": 1}' + "\n")
    if shutil.which("soffice"):
        subprocess.run(["soffice", f"-env:UserInstallation=file://{made}/profile", "--headless",
                        "--convert-to", "doc", "--outdir", made, made / "word.docx"],
                       capture_output=True, timeout=240, check=True)


def tearDownModule():
    shutil.rmtree(SOURCES)


class SourceAsOutputTest(unittest.TestCase):
    def test_a_job_refuses_to_write_over_its_source_however_it_is_named(self):
        # Each spelling of the source "same/NAME" that a job may be given as its output, seen from
        # the job's working folder `work`.
        def linked(make, work, name):
            make(name if make is os.symlink else work / "same" / name, work / "same" / f"to-{name}")
            return f"same/to-{name}"

        spellings = {
            "as given": lambda work, name: f"same/{name}",
            "through . and ..": lambda work, name: f"./same/../same/{name}",
            "absolute": lambda work, name: str(work / "same" / name),
            "symbolic link": lambda work, name: linked(os.symlink, work, name),
            "hard link": lambda work, name: linked(os.link, work, name),
            "a linked folder on the way": lambda work, name: (
                os.symlink(".", work / "same" / "here"), f"same/here/{name}")[1],
        }
        for case in CASES:
            if not (SOURCES / case.source).exists():
                continue  # No legacy file without the converter that makes one.
            original = (SOURCES / case.source).read_bytes()
            for spelling, spell in spellings.items():
                with self.subTest(case.name(), spelling=spelling):
                    work = pathlib.Path(tempfile.mkdtemp())
                    self.addCleanup(shutil.rmtree, work)
                    (work / "same").mkdir()
                    source = work / "same" / case.source
                    source.write_bytes(original)
                    output = spell(work, case.source)
                    before = sorted(os.listdir(work / "same"))
                    flags = {"doc_type": case.doc_type, "cmd_type": case.command,
                             "src_path": f"same/{case.source}", "tmp_path": work / "tmp",
                             "dst_path": work / "elsewhere", **case.flags}
                    flags[case.output] = output.removesuffix(case.suffix)
                    answer = program.respond(flags, cwd=work)
                    self.assertEqual(answer["retCode"], case.code, answer)
                    self.assertIn(f"{output} cannot be written: it is the source "
                                  f"same/{case.source}; {case.output} must name another file",
                                  answer["retMsg"])
                    self.assertEqual(source.read_bytes(), original)
                    self.assertEqual(sorted(os.listdir(work / "same")), before)
                    self.assertEqual(sorted(os.listdir(work)), ["same"])

    def test_no_copy_of_a_picture_replaces_the_source(self):
        work = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, work)
        pictured = docx.write(work / "pictured.docx", f"<w:p>{docx.INLINE_PICTURE}</w:p>", picture=True)
        original = pictured.read_bytes()
        answer = program.respond({"doc_type": WORD, "cmd_type": IMPORT, "out_type": JSON,
                                  "src_path": pictured, "dst_path": work / "model.json",
                                  "tmp_path": work / "copies"})
        [copy] = [pathlib.Path(m["from"]) for m in answer["data"]["imageMappings"]]
        # A source named as that copy, in the folder of copies or, with no tmp_path, beside itself.
        for tmp_path in (work / "copies", None):
            with self.subTest(tmp_path=tmp_path):
                copy.write_bytes(original)
                flags = {"doc_type": WORD, "cmd_type": IMPORT, "out_type": JSON,
                         "src_path": copy, "dst_path": work / "model.json"}
                if tmp_path:
                    flags["tmp_path"] = tmp_path
                answer = program.respond(flags)
                self.assertEqual(answer["retCode"], 1070, answer)
                self.assertIn(f"{copy} is the source", answer["retMsg"])
                self.assertEqual(copy.read_bytes(), original)


class InputAsOutputTest(unittest.TestCase):
    def test_a_job_refuses_to_write_over_another_file_it_reads(self):
        # Each case with the flag of a file that its command reads besides the source.
        cases = [
            (Case(WORD, EXPORT, "word.json"), "res_path"),
            (Case(WORD, EXPORT, "word.json"), "wm_path"),
            (Case(WORD, EXPORT, "word.json"), "uid_path"),
            (Case(SHEET, IMPORT, "book.xlsx", {"out_type": BYTES}), "res_path"),
            # The import reads a comment file that is there.
            (Case(SHEET, IMPORT, "book.xlsx", {"out_type": BYTES}), "comment_path"),
            (Case(SHEET, EXPORT, "book.pb", {"local_att_switch": 1}, output="meta_path",
                  code=1009), "comment_path"),
            (Case(WORD, APPLY, "revisions.txt", {"out_type": BYTES}, suffix=".json", code=1009),
             "res_path"),
        ]
        for (case, read), linked in itertools.product(cases, (False, True)):
            with self.subTest(case.name(), read=read, linked=linked):
                work = pathlib.Path(tempfile.mkdtemp())
                self.addCleanup(shutil.rmtree, work)
                (work / "same").mkdir()
                kept = work / "same" / "input.json"
                kept.write_text("{}")
                output = "same/input.json"
                if linked:
                    os.symlink("input.json", work / "same" / "to-input.json")
                    output = "same/to-input.json"
                flags = {"doc_type": case.doc_type, "cmd_type": case.command,
                         "src_path": SOURCES / case.source, "tmp_path": work / "tmp",
                         "dst_path": work / "elsewhere", **case.flags, read: "same/input.json"}
                flags[case.output] = output.removesuffix(case.suffix)
                answer = program.respond(flags, cwd=work)
                self.assertEqual(answer["retCode"], case.code, answer)
                self.assertIn(f"{output} cannot be written: it is the {read} same/input.json; "
                              f"{case.output} must name another file", answer["retMsg"])
                self.assertEqual(kept.read_text(), "{}")
                self.assertEqual(sorted(os.listdir(work)), ["same"])


class ResourcesAsOutputsTest(unittest.TestCase):
    """The copies of an import's pictures, shared with earlier jobs, and the pictures that an
    export reads are files of the job too: none takes the place of another."""

    def test_no_output_or_copy_takes_the_place_of_a_picture_or_an_input(self):
        for kind in pictured.KINDS:
            work = pathlib.Path(tempfile.mkdtemp())
            self.addCleanup(shutil.rmtree, work)
            source = kind.write(work / f"pictured.{kind.extension}")
            tmp, model = work / "copies", work / "model.json"
            base = {"tmp_path": tmp, **URLS}
            succeed(kind.doc_type, IMPORT, out_type=JSON, src_path=source, dst_path=model, **base)
            [copy] = list(tmp.iterdir())
            picture = copy.read_bytes()
            mapped = work / "mapped.png"
            mapped.write_bytes(picture)
            mapping = work / "mapping.json"
            mapping.write_text(json.dumps({"imageMappings": [
                {"from": f"https://s/i/{copy.name}", "to": str(mapped)}]}))
            # Another name of that copy, which the job makes anew.
            linked = tmp / "linked.json"
            os.link(copy, linked)
            cases = [
                # An import whose result is another name of its copy, first: the job makes the
                # copy anew, and the name then leads to the file that was the copy.
                ("hard link", {"cmd_type": IMPORT, "out_type": JSON, "src_path": source,
                               "dst_path": linked}, 1008,
                 f"{linked} cannot be written: it is the copy {copy} of a resource that the job "
                 "writes; dst_path must name another"),
                # An import whose result is where its copy goes, an earlier job's copy.
                ("import", {"cmd_type": IMPORT, "out_type": JSON, "src_path": source,
                            "dst_path": copy}, 1008, f"it is the copy {copy} of a resource that "
                                                     "the job writes; dst_path must name another"),
                # An export whose result is a picture that it reads by the URL patterns.
                ("export", {"cmd_type": EXPORT, "src_path": model, "dst_path": copy}, 1008,
                 f"it is the file {copy} that a URL of the model leads to"),
                # An import whose copy would go where the file of an option is.
                ("option", {"cmd_type": IMPORT, "out_type": JSON, "src_path": source,
                            "dst_path": work / "again.json", "res_path": copy}, 1070,
                 f"{copy} is the res_path {copy}"),
            ]
            if kind.doc_type == WORD:
                # An export whose result is a file that res_path maps a picture to.
                cases.append(("mapped", {"cmd_type": EXPORT, "src_path": model,
                                         "dst_path": mapped, "res_path": mapping,
                                         "tmp_path": tmp}, 1008,
                              f"it is the file {mapped} that res_path maps"))
            for name, flags, code, words in cases:
                with self.subTest(kind.extension, case=name):
                    flags = {**base, **flags}
                    if name == "mapped":
                        flags = {k: v for k, v in flags.items() if not k.endswith("pattern")}
                    answer = program.respond({"doc_type": kind.doc_type, **flags})
                    self.assertEqual(answer["retCode"], code, answer)
                    self.assertIn(words, answer["retMsg"])
                    self.assertEqual(copy.read_bytes(), picture)
                    self.assertEqual(linked.read_bytes(), picture)
                    self.assertEqual(mapped.read_bytes(), picture)
                    self.assertEqual(sorted(os.listdir(work)),
                                     sorted(["copies", source.name, "model.json", "mapped.png",
                                             "mapping.json"]))


class OutputsNamingEachOtherTest(unittest.TestCase):
    def test_a_job_refuses_two_outputs_in_one_place_however_they_are_named(self):
        # The later output of each case names the file that dst_path writes, "out/result". The
        # import reads a comment file that is there, as the source of a refusal of dst_path.
        cases = [Case(SHEET, EXPORT, "book.pb", {"local_att_switch": 1}, output="meta_path",
                      code=1009),
                 Case(SHEET, IMPORT, "book.xlsx", {"out_type": BYTES, **URLS},
                      output="comment_path")]
        read_where_there = {"comment_path"}
        spellings = {
            "as given": lambda work: "out/result",
            "through . and ..": lambda work: "./out/../out/result",
            "absolute": lambda work: str(work / "out" / "result"),
            "symbolic link": lambda work: (os.symlink("result", work / "out" / "to-result"),
                                           "out/to-result")[1],
            "hard link": lambda work: (os.link(work / "out" / "result", work / "out" / "to-result"),
                                       "out/to-result")[1],
        }
        for case, (spelling, spell), exists in itertools.product(cases, spellings.items(),
                                                                  (False, True)):
            if "link" in spelling and not exists:
                continue  # A link to a file that is not there leads nowhere.
            with self.subTest(case.name(), spelling=spelling, exists=exists):
                work = pathlib.Path(tempfile.mkdtemp())
                self.addCleanup(shutil.rmtree, work)
                (work / "out").mkdir()
                if exists:
                    (work / "out" / "result").write_bytes(b"an earlier result")
                output = spell(work)
                before = sorted(os.listdir(work / "out"))
                answer = program.respond({"doc_type": case.doc_type, "cmd_type": case.command,
                                          "src_path": SOURCES / case.source,
                                          "dst_path": "out/result", "tmp_path": work / "tmp",
                                          **case.flags, case.output: output}, cwd=work)
                if exists and case.output in read_where_there:
                    refusal = (f"out/result cannot be written: it is the {case.output} {output}; "
                               "dst_path must name another file")
                else:
                    self.assertEqual(answer["retCode"], case.code, answer)
                    refusal = (f"{output} cannot be written: it is the dst_path out/result; "
                               f"{case.output} must name another file")
                self.assertNotEqual(answer["retCode"], 0, answer)
                self.assertIn(refusal, answer["retMsg"])
                self.assertEqual(sorted(os.listdir(work / "out")), before)
                self.assertEqual(sorted(os.listdir(work)), ["out"])
                if exists:
                    self.assertEqual((work / "out" / "result").read_bytes(), b"an earlier result")


class FolderNameTest(unittest.TestCase):
    def test_an_output_named_as_a_folder_is_refused(self):
        # The file system's paths drop a final slash or dot, so "out/" would have been written as
        # the file "out".
        cases = [Case(WORD, IMPORT, "word.docx", {"out_type": JSON}), Case(WORD, J2B, "word.json"),
                 Case(SHEET, CONVERT_OOXML, "book.xlsx"), Case(SHEET, EXPORT, "book.pb"),
                 Case(WORD, APPLY, "revisions.txt", {"out_type": BYTES}),
                 Case(WORD, QUERY, "word.json", output="uid_path", code=1091)]
        for case in cases:
            for name in ("out/", "out/.", "."):
                with self.subTest(case.name(), name=name):
                    work = pathlib.Path(tempfile.mkdtemp())
                    self.addCleanup(shutil.rmtree, work)
                    flags = {"doc_type": case.doc_type, "cmd_type": case.command,
                             "src_path": SOURCES / case.source, "dst_path": work / "elsewhere",
                             "tmp_path": work / "tmp", **case.flags, case.output: name}
                    answer = program.respond(flags, cwd=work)
                    self.assertEqual(answer["retCode"], case.code, answer)
                    self.assertIn(f"{name} cannot be written: it names a folder; {case.output} "
                                  "must name a file", answer["retMsg"])
                    self.assertEqual(os.listdir(work), [])


class StandardOutputTest(unittest.TestCase):
    def test_no_output_is_written_into_the_answer_or_the_log(self):
        # /dev/stdout, and its file under another name, is where the answer goes; standard error is
        # the caller's log.
        cases = [Case(WORD, IMPORT, "word.docx", {"out_type": JSON}),
                 Case(SHEET, IMPORT, "book.xlsx", {"out_type": BYTES}),
                 Case(SLIDE, EXPORT, "deck.pb"), Case(WORD, W2W, "word.docx"),
                 Case(WORD, J2B, "word.json"), Case(SHEET, B2J, "book.pb"),
                 Case(WORD, APPLY, "revisions.txt", {"out_type": BYTES}),
                 Case(WORD, QUERY, "word.json", output="uid_path", code=1091),
                 Case(SHEET, QUERY, "book.pb", output="comment_path", code=1076)]
        streams = [("/dev/stdout", "standard output, where the answer goes"),
                   ("/proc/self/fd/1", "standard output, where the answer goes"),
                   ("/dev/stderr", "standard error, where its log goes"),
                   ("/proc/self/fd/2", "standard error, where its log goes")]
        for case, (name, stream) in itertools.product(cases, streams):
            with self.subTest(case.name(), name=name):
                work = pathlib.Path(tempfile.mkdtemp())
                self.addCleanup(shutil.rmtree, work)
                flags = {"doc_type": case.doc_type, "cmd_type": case.command,
                         "src_path": SOURCES / case.source, "dst_path": work / "result",
                         "tmp_path": work / "tmp", **case.flags, case.output: name}
                answer = program.respond(flags)
                self.assertEqual(answer["retCode"], case.code, answer)
                self.assertIn(f"{name} cannot be written: it is the program's {stream}; "
                              f"{case.output} must name a file",
                              answer["retMsg"])
                self.assertEqual(os.listdir(work), [])


class WorkFilesTest(unittest.TestCase):
    """What a job makes in tmp_path, the folder and the copies of its pictures, stays only with a
    job that succeeded, and a folder only with what it holds."""

    CASES = [(WORD, IMPORT, {"out_type": JSON}), (SHEET, IMPORT, {"out_type": BYTES}),
             (SLIDE, IMPORT, {"out_type": JSON}), (WORD, W2W, {}), (SHEET, W2W, {}),
             (SLIDE, W2W, {})]

    def job(self, doc_type, command, flags, source, dst_path, tmp_path):
        return program.respond({"doc_type": doc_type, "cmd_type": command, "src_path": source,
                                "dst_path": dst_path, "tmp_path": tmp_path, **flags})

    def test_a_failed_job_leaves_tmp_path_as_it_was(self):
        kinds = {kind.doc_type: kind for kind in pictured.KINDS}
        for (doc_type, command, flags), earlier in itertools.product(self.CASES, (False, True)):
            with self.subTest(doc_type=doc_type, command=command, earlier=earlier):
                work = pathlib.Path(tempfile.mkdtemp())
                self.addCleanup(shutil.rmtree, work)
                kind = kinds[doc_type]
                source = kind.write(work / f"in.{kind.extension}")
                # The pictures are copied before the result is written, in a folder not there.
                tmp_path = work / "tmp" if earlier else work / "made" / "tmp"
                if earlier:
                    tmp_path.mkdir()
                    (tmp_path / "earlier.png").write_bytes(b"a copy of an earlier job")
                # With the patterns an import writes its model rather than answer the copies.
                answer = self.job(doc_type, command, {**flags, **URLS}, source,
                                  work / "nowhere" / "result", tmp_path)
                self.assertNotEqual(answer["retCode"], 0, answer)
                self.assertIn(str(work / "nowhere" / "result"), answer["retMsg"])
                self.assertEqual(sorted(os.listdir(work)),
                                 ["in." + kind.extension] + (["tmp"] if earlier else []))
                if earlier:
                    self.assertEqual(os.listdir(tmp_path), ["earlier.png"])

    def test_a_job_that_succeeds_keeps_its_copies_but_no_empty_folder(self):
        kinds = {kind.doc_type: kind for kind in pictured.KINDS}
        for doc_type, command, flags in self.CASES:
            with self.subTest(doc_type=doc_type, command=command):
                work = pathlib.Path(tempfile.mkdtemp())
                self.addCleanup(shutil.rmtree, work)
                kind = kinds[doc_type]
                source = kind.write(work / f"in.{kind.extension}")
                answer = self.job(doc_type, command, flags, source, work / "result",
                                  work / "made" / "tmp")
                self.assertEqual(answer["retCode"], 0, answer)
                if command == IMPORT:
                    [copy] = [pathlib.Path(m["from"]) for m in answer["data"]["imageMappings"]]
                    self.assertEqual(copy.parent, work / "made" / "tmp")
                    self.assertEqual(os.listdir(work / "made" / "tmp"), [copy.name])
                else:
                    # A round trip works in a folder of its own there, which it removes.
                    self.assertFalse((work / "made").exists())


def write_commented_workbook(path):
    """A workbook with a picture and a comment, beside the workbook without the comment."""
    base = path.with_name(f"base-{path.name}")
    sheet_drawings_test.write_workbook(base)
    with zipfile.ZipFile(base) as archive:
        types = archive.read("[Content_Types].xml").decode()
    comments = "application/vnd.openxmlformats-officedocument.spreadsheetml.comments+xml"
    return slide_hostile_test.rewrite(base, path, {
        "[Content_Types].xml": types.replace(
            "</Types>", f'<Override PartName="/xl/comments1.xml" ContentType="{comments}"/></Types>'),
        "xl/worksheets/_rels/sheet1.xml.rels": sheet_drawings_test.relationships(
            ("rId1", "drawing", "../drawings/drawing1.xml"),
            ("rId2", "comments", "../comments1.xml")),
        "xl/comments1.xml": f'<comments xmlns="{sheet_drawings_test.MAIN}"><authors><author>Ann'
                            '</author></authors><commentList><comment ref="A1" authorId="0"><text>'
                            '<t>note</t></text></comment></commentList></comments>',
    })


class SideFilesTest(unittest.TestCase):
    """The files that a command writes beside its result are put in place with it."""

    def setUp(self):
        self.work = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.work)

    def test_a_failed_import_leaves_no_comment_file(self):
        book = write_commented_workbook(self.work / "noted.xlsx")
        flags = {"doc_type": SHEET, "cmd_type": IMPORT, "out_type": BYTES, "src_path": book,
                 "dst_path": self.work / "model.pb", "tmp_path": self.work / "copies",
                 "comment_path": self.work / "first.comments"}
        answer = program.respond(flags)
        self.assertEqual(answer["retCode"], 0, answer)
        self.assertTrue((self.work / "first.comments").exists())
        # The picture's copy cannot be made, after the comments were taken.
        [copy] = [pathlib.Path(m["from"]) for m in answer["data"]["imageMappings"]]
        copy.unlink()
        copy.mkdir()
        answer = program.respond({**flags, "comment_path": self.work / "second.comments"})
        self.assertEqual(answer["retCode"], 1070, answer)
        self.assertFalse((self.work / "second.comments").exists())
        self.assertFalse([name for name in os.listdir(self.work) if name.endswith(".tmp")])

    def test_a_query_that_finds_no_id_empties_the_file_of_an_earlier_job(self):
        # Left as it was, the earlier job's ids would be read as this job's.
        for case in (Case(WORD, QUERY, "word.json", output="uid_path"),
                     Case(SHEET, QUERY, "book.pb", output="comment_path")):
            with self.subTest(case.name()):
                ids = self.work / f"{case.output}.txt"
                ids.write_text("an id of an earlier job\n")
                answer = program.respond({"doc_type": case.doc_type, "cmd_type": case.command,
                                          "src_path": SOURCES / case.source, case.output: ids})
                self.assertEqual(answer["retCode"], 0, answer)
                self.assertEqual(ids.read_bytes(), b"")
        self.assertEqual(sorted(os.listdir(self.work)), ["comment_path.txt", "uid_path.txt"])

    def test_a_failed_export_leaves_its_meta_file_as_it_was(self):
        (self.work / "mappings.json").write_text('{"imageMappings": [], "attachmentMappings": []}')
        (self.work / "meta.json").write_text("before")
        (self.work / "in the way").mkdir()
        answer = program.respond({"doc_type": SHEET, "cmd_type": EXPORT,
                                  "src_path": SOURCES / "book.pb", "local_att_switch": 1,
                                  "res_path": self.work / "mappings.json",
                                  "meta_path": self.work / "meta.json",
                                  "dst_path": self.work / "in the way"})
        self.assertEqual(answer["retCode"], 10028, answer)
        self.assertEqual((self.work / "meta.json").read_text(), "before")
        self.assertEqual(sorted(os.listdir(self.work)), ["in the way", "mappings.json", "meta.json"])


FAILING = [
    Case(WORD, IMPORT, "broken.docx", {"out_type": JSON}),
    Case(WORD, IMPORT, "noise.txt", {"out_type": BYTES}),
    Case(SHEET, IMPORT, "broken.xlsx", {"out_type": BYTES}),
    Case(SLIDE, IMPORT, "broken.pptx", {"out_type": JSON}),
    Case(WORD, EXPORT, "broken.json"),
    Case(SHEET, EXPORT, "broken.pb"),
    Case(SLIDE, EXPORT, "broken.pb"),
    Case(WORD, W2W, "broken.docx"),
    Case(SHEET, W2W, "broken.xlsx"),
    Case(SLIDE, W2W, "broken.pptx"),
    Case(WORD, CONVERT_OOXML, "locked.docx", {"passwd": "wrong"}),
    Case(SHEET, CONVERT_OOXML, "broken.xlsx"),
    Case(WORD, J2B, "broken.json"),
    Case(WORD, B2J, "broken.pb"),
    Case(SHEET, B2J, "broken.pb"),
    Case(SLIDE, B2J, "broken.pb"),
    Case(SHEET, Z2J, "broken.z"),
    Case(WORD, APPLY, "half.txt", {"out_type": BYTES}, suffix=".json"),
]

SUCCEEDING = [
    Case(WORD, IMPORT, "word.docx", {"out_type": JSON}),
    Case(SHEET, EXPORT, "book.pb"),
    Case(WORD, W2W, "word.docx"),
    Case(WORD, CONVERT_OOXML, "locked.docx", {"passwd": "s3cret"}),
    # Its converter works inside a tmp_path that is not there yet.
    Case(WORD, CONVERT_OOXML, "word.doc"),
    Case(WORD, J2B, "word.json"),
    Case(WORD, APPLY, "revisions.txt", {"out_type": BYTES}, suffix=".json"),
]


class DestinationInPlaceTest(unittest.TestCase):
    """A job writes its result beside it and puts it in place only when the whole job succeeds."""

    OLD = b"what was there before the job"

    def job(self, case, linked, dangling=False):
        """Runs `case` over an existing result, and its ".json" where the command writes one;
        returns the answer and the files that hold the result. With `linked`, dst_path and the
        ".json" are symbolic links to files in another folder, which stay; with `dangling` too,
        links to files that are not there yet."""
        work = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, work)
        (work / "out").mkdir()
        (work / "real").mkdir()
        names = ["result"] + ([f"result{case.suffix}"] if case.suffix else [])
        results = [work / ("real" if linked else "out") / name for name in names]
        for path in results:
            if not dangling:
                path.write_bytes(self.OLD)
                path.chmod(0o640)
            if linked:
                os.symlink(f"../real/{path.name}", work / "out" / path.name)
        answer = program.respond({"doc_type": case.doc_type, "cmd_type": case.command,
                                  "src_path": SOURCES / case.source,
                                  "dst_path": work / "out" / "result", "tmp_path": work / "tmp",
                                  **case.flags})
        made = not dangling or answer["retCode"] == 0
        for folder in ("out", "real"):
            self.assertEqual(sorted(os.listdir(work / folder)),
                             sorted(names) if (linked and made) or folder == "out" else [])
        for name in names:
            self.assertEqual((work / "out" / name).is_symlink(), linked)
        return answer, results

    def test_a_failed_job_leaves_an_existing_result_as_it_was(self):
        for case, linked in itertools.product(FAILING, (False, True)):
            with self.subTest(case.name(), linked=linked):
                answer, results = self.job(case, linked)
                self.assertNotEqual(answer["retCode"], 0, answer)
                self.assertNotIn(".tmp", answer["retMsg"])
                for path in results:
                    self.assertEqual(path.read_bytes(), self.OLD, path.name)

    def test_a_job_whose_result_is_a_folder_fails_and_leaves_no_file(self):
        # Apply writes its ".json" beside the result, which cannot take a folder's place; a folder
        # or a device there is refused before the result beside it is touched.
        apply_beside = Case(WORD, APPLY, "revisions.txt", {"out_type": BYTES}, suffix=".json",
                            code=1009)
        cases = [(Case(WORD, APPLY, "revisions.txt", {"out_type": BYTES}), "a folder"),
                 (Case(WORD, IMPORT, "word.docx", {"out_type": JSON, **URLS}, code=1009),
                  "a folder"),
                 (Case(SHEET, EXPORT, "book.pb", {"local_att_switch": 1}, code=10028), "a folder"),
                 (apply_beside, "a folder"), (apply_beside, "a device")]
        for case, kind in cases:
            with self.subTest(case.name(), kind=kind):
                work = pathlib.Path(tempfile.mkdtemp())
                self.addCleanup(shutil.rmtree, work)
                in_the_way = work / f"result{case.suffix}"
                if kind == "a folder":
                    in_the_way.mkdir()
                else:
                    os.symlink("/dev/null", in_the_way)
                if case.suffix:
                    (work / "result").write_bytes(self.OLD)
                answer = program.respond({"doc_type": case.doc_type, "cmd_type": case.command,
                                          "src_path": SOURCES / case.source,
                                          "dst_path": work / "result", "tmp_path": work / "tmp",
                                          "meta_path": work / "meta.json", **case.flags})
                self.assertEqual(answer["retCode"], case.code, answer)
                # The import's copies of its pictures go to tmp_path before it writes.
                self.assertEqual(sorted(set(os.listdir(work)) - {"tmp"}),
                                 sorted({"result", in_the_way.name}))
                if kind == "a folder":
                    self.assertEqual(os.listdir(in_the_way), [])
                if case.suffix:
                    self.assertIn(f"{in_the_way} cannot be written: it is {kind}; dst_path must "
                                  "name a file", answer["retMsg"])
                    self.assertEqual((work / "result").read_bytes(), self.OLD)

    def test_apply_to_a_pipe_writes_nothing_beside_it(self):
        # Apply writes its ".json" beside the package, which a pipe cannot take beside its draft.
        work = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, work)
        os.mkfifo(work / "result")
        (work / "result.json").write_bytes(self.OLD)
        answer = program.respond({"doc_type": WORD, "cmd_type": APPLY, "out_type": BYTES,
                                  "src_path": SOURCES / "revisions.txt",
                                  "dst_path": work / "result", "tmp_path": work / "tmp"})
        self.assertEqual(answer["retCode"], 1008, answer)
        self.assertIn(f"{work / 'result'} cannot be written: it is a pipe; dst_path must name a "
                      "file", answer["retMsg"])
        self.assertEqual(sorted(os.listdir(work)), ["result", "result.json"])
        self.assertEqual((work / "result.json").read_bytes(), self.OLD)

    def test_a_link_to_no_file_yet_stays_and_the_file_it_leads_to_is_made(self):
        for case, succeeds in [(c, True) for c in SUCCEEDING] + [(c, False) for c in FAILING]:
            if not (SOURCES / case.source).exists():
                continue  # No legacy file without the converter that makes one.
            with self.subTest(case.name(), succeeds=succeeds):
                answer, results = self.job(case, linked=True, dangling=True)
                self.assertEqual(answer["retCode"] == 0, succeeds, answer)
                for path in results:
                    self.assertEqual(path.exists(), succeeds, path.name)

    def test_a_link_to_a_file_that_cannot_be_made_is_refused_and_stays(self):
        # Written in place, the link itself would have become the file.
        cases = [Case(WORD, IMPORT, "word.docx", {"out_type": JSON}),
                 Case(SHEET, EXPORT, "book.pb"),
                 Case(WORD, QUERY, "word.json", output="uid_path", code=1091),
                 Case(SHEET, IMPORT, "book.xlsx", {"out_type": BYTES, **URLS},
                      output="comment_path"),
                 Case(SHEET, QUERY, "book.pb", output="comment_path", code=1076)]
        for case, target in itertools.product(cases, ("missing/result", "/proc/self/no/result")):
            with self.subTest(case.name(), target=target):
                work = pathlib.Path(tempfile.mkdtemp())
                self.addCleanup(shutil.rmtree, work)
                link = work / "link"
                os.symlink(target, link)
                flags = {"doc_type": case.doc_type, "cmd_type": case.command,
                         "src_path": SOURCES / case.source, "dst_path": work / "elsewhere",
                         "tmp_path": work / "tmp", **case.flags, case.output: link}
                answer = program.respond(flags)
                self.assertEqual(answer["retCode"], case.code, answer)
                made = target if target.startswith("/") else f"{work}/{target}"
                self.assertIn(f"{link} cannot be written: it is a symbolic link to {made}, which "
                              "cannot be made: No such file or directory; "
                              f"{case.output} must name a file that can be made", answer["retMsg"])
                self.assertEqual(os.readlink(link), target)
                self.assertEqual(os.listdir(work), ["link"])

    def test_a_path_is_taken_as_given_white_space_included(self):
        # "in.docx" and "model.json" are other files, which are not there.
        work = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, work)
        shutil.copy(SOURCES / "word.docx", work / "in.docx ")
        succeed(WORD, IMPORT, out_type=JSON, src_path=work / "in.docx ",
                dst_path=work / "model.json ", tmp_path=work / "tmp")
        succeed(WORD, EXPORT, src_path=work / "model.json ", dst_path=work / " out.docx\t")
        self.assertEqual(sorted(os.listdir(work)), [" out.docx\t", "in.docx ", "model.json "])

    def test_a_job_that_succeeds_replaces_its_result_whole(self):
        for case, linked in itertools.product(SUCCEEDING, (False, True)):
            if not (SOURCES / case.source).exists():
                continue  # No legacy file without the converter that makes one.
            with self.subTest(case.name(), linked=linked):
                answer, results = self.job(case, linked)
                self.assertEqual(answer["retCode"], 0, answer)
                for path in results:
                    self.assertNotEqual(path.read_bytes(), self.OLD, path.name)
                    self.assertEqual(path.stat().st_mode & 0o777, 0o640, path.name)


if __name__ == "__main__":
    unittest.main()
