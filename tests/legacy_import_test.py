"""Legacy workbooks and presentations, made by LibreOffice from generated files, through the program."""

import base64
import concurrent.futures
import ctypes
import itertools
import json
import os
import pathlib
import re
import resource
import shutil
import signal
import subprocess
import tempfile
import time
import unittest
import zipfile

import docx
import pptx
import program
import sheet_drawings_test
import streamed_import_test
from ended_at_random_test import session_of
from program import BYTES, CONVERT_OOXML, EXPORT, IMPORT, JSON, W2W, WORD

SHEET, SLIDE = 1, 4
# The open files that the legacy converter is given at least (docs/program.md).
CONVERTER_FILES = 64
_SYSCALL = ctypes.CDLL(None, use_errno=True).syscall
_SYS_TGKILL = 234  # x86-64


def end_session(job):
    """Kills every process left in the session of `job`, which leads it; returns their ids."""
    left = session_of(job.pid)
    for pid in left:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    return left


def tgkill(process, thread, sig):
    """Sends `sig` to the thread `thread` of another process alone, as tgkill(2) does."""
    if _SYSCALL(_SYS_TGKILL, process, thread, sig) != 0:
        raise OSError(ctypes.get_errno(), "tgkill")
# How many jobs that each run the office program a test runs at once.
AT_ONCE = 4
PYTHON = "/usr/bin/python3"
PICTURE = bytes.fromhex(  # a 1 x 1 PNG, whole, which LibreOffice keeps as it is in a .ppt
    "89504e470d0a1a0a0000000d4948445200000001000000010802000000907753de0000000c49444154789c63f8cf"
    "c0000003010100c9fe92ef0000000049454e44ae426082")

WRITE_WORKBOOK = r"""
import openpyxl, sys
w = openpyxl.Workbook()
w.active["A1"] = "Legacy cell"
w.active["B2"] = 42
w.save(sys.argv[1])
"""

WRITE_CHARTED = r"""
import openpyxl, sys
from openpyxl.chart import BarChart, LineChart, Reference
w = openpyxl.Workbook()
s = w.active
for r in range(1, 6):
    s.append([f"r{r}", r, r * 2])
bars, line = BarChart(), LineChart()
for chart in (bars, line):
    chart.add_data(Reference(s, min_col=2, min_row=1, max_col=3, max_row=5), titles_from_data=True)
    chart.set_categories(Reference(s, min_col=1, min_row=2, max_row=5))
s.add_chart(bars, "E2")
s.add_chart(line, "E20")
w.save(sys.argv[1])
"""

# Copies a legacy workbook, turning the record after its BOF into a FILEPASS record (0x002F),
# which marks an encrypted workbook.
MARK_ENCRYPTED = r"""
import olefile, shutil, struct, sys
shutil.copyfile(sys.argv[1], sys.argv[2])
with olefile.OleFileIO(sys.argv[2], write_mode=True) as ole:
    data = bytearray(ole.openstream("Workbook").read())
    (length,) = struct.unpack_from("<H", data, 2)
    struct.pack_into("<H", data, 4 + length, 0x002F)
    ole.write_stream("Workbook", bytes(data))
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


def claim_size(data, stream, size):
    """`data`, a compound file, whose directory says that its `stream` (of ASCII letters, in any
    storage) holds `size` bytes, as a damaged file may."""
    data = bytearray(data)
    name = stream.encode("utf-16-le")
    for at in range(512, len(data) - 127, 128):
        entry = data[at:at + 128]
        # The name may begin with a character below 32, as those of the properties do.
        for start in (0, 2):
            if (entry[start:start + len(name)] == name
                    and int.from_bytes(entry[64:66], "little") == start + len(name) + 2):
                data[at + 120:at + 124] = size.to_bytes(4, "little")
    return bytes(data)


@unittest.skipUnless(shutil.which("soffice"), "LibreOffice is not installed")
class LegacyImportTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.sources = pathlib.Path(tempfile.mkdtemp())
        workbook = cls.sources / "book.xlsx"
        subprocess.run([PYTHON, "-W", "ignore", "-c", WRITE_WORKBOOK, workbook], check=True)
        deck = pptx.write(cls.sources / "deck.pptx", [[pptx.text_box([["Legacy slide"]])]])
        pictured = pptx.write(cls.sources / "pictured.pptx", [[pptx.picture("rIdM1")]],
                              media=[("image1.png", PICTURE)])
        document = docx.write(cls.sources / "document.docx", docx.paragraphs("Legacy words"))
        for package, extension in ((workbook, "xls"), (deck, "ppt"), (pictured, "ppt"),
                                   (document, "doc")):
            program.legacy_copy(package, extension)
        cls.cases = [(SHEET, cls.sources / "book.xls", "Legacy cell"),
                     (SLIDE, cls.sources / "deck.ppt", "Legacy slide")]

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.sources)

    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def import_legacy(self, doc_type, source, env=None, model=None):
        work = self.folder / f"work{doc_type}"
        work.mkdir(exist_ok=True)
        model = model or self.folder / f"model{doc_type}.json"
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
                # Nothing was lost, so the answer says nothing but its timings: the converted
                # package is kept for the copying of pictures, and opening it cannot fail.
                for line in answer["retMsg"].splitlines():
                    self.assertRegex(line, r"W/:\w+: \d+ms;|^@TimePointBegin")

    def test_a_legacy_import_into_a_new_tmp_path_leaves_no_folder_of_its_own(self):
        # The sources hold no picture, so the job keeps no copy, and no folder that it made on
        # the way to tmp_path; nor the converted package, whole or streamed.
        for (doc_type, source, _), streamed in itertools.product(self.cases, (False, True)):
            with self.subTest(source=source.name, streamed=streamed):
                work = self.folder / f"work{doc_type}{int(streamed)}"
                work.mkdir()
                job = program.run({"doc_type": doc_type, "cmd_type": IMPORT, "out_type": JSON,
                                   "async_switch": int(streamed), "src_path": source,
                                   "dst_path": self.folder / f"model{doc_type}{int(streamed)}",
                                   "tmp_path": work / "made" / "tmp",
                                   "img_uri_pattern": "https://s/i",
                                   "att_uri_pattern": "https://s/a"})
                self.assertEqual(job.returncode, 0, job.stderr)
                last = program.frames(job.stdout)[0][-1] if streamed else job.stdout
                self.assertEqual(program.answer(last)["retCode"], 0, last)
                self.assertEqual(list(work.iterdir()), [])

    def test_a_legacy_import_ended_after_any_of_its_last_calls_leaves_nothing_behind(self):
        # A stop or a fault right after each of the last file calls of the job, when it keeps the
        # converted package and copies from it: the job leaves no hidden package, nor the folders
        # that it made on the way to tmp_path. Each job converts the file anew, so they run
        # AT_ONCE at a time, each in folders of its own.
        preload = program.BINARY_DIR.resolve() / "bin" / "signal_at_call.so"
        ends = ((signal.SIGTERM, {1093}), (signal.SIGSEGV, {1030, 1031}))
        for doc_type, source in ((WORD, self.sources / "document.doc"),
                                 (SHEET, self.sources / "book.xls")):
            def job(index, **env):
                """Runs the import in folders of the job numbered `index`; returns the process
                and its work folder."""
                work = self.folder / f"ended{doc_type}" / str(index)
                work.mkdir(parents=True)
                flags = {"doc_type": doc_type, "cmd_type": IMPORT, "out_type": JSON,
                         "src_path": source, "dst_path": self.folder / f"model{doc_type}-{index}",
                         "tmp_path": work / "made" / "tmp", "img_uri_pattern": "https://s/i",
                         "att_uri_pattern": "https://s/a"}
                return program.run(flags, env={
                    "LD_PRELOAD": str(preload), "SIGNAL_AT_CALL_UNDER": str(work),
                    "SIGNAL_AT_CALL_AFTER": "1", "SIGNAL_AT_CALL_WAIT_MS": "0",
                    "ASAN_OPTIONS": ":".join(filter(None, (
                        os.environ.get("ASAN_OPTIONS"), "verify_asan_link_order=0"))),
                    **env}), work

            count = self.folder / f"count{doc_type}"
            counted, _ = job(0, SIGNAL_AT_CALL_COUNT=str(count))
            self.assertEqual(program.answer(counted.stdout)["retCode"], 0, counted.stdout)
            calls = int(count.read_text())
            runs = list(itertools.product(ends, range(max(1, calls - 14), calls + 1)))

            def ended(index):
                (sig, _), at = runs[index]
                return job(index + 1, SIGNAL_AT_CALL=str(at), SIGNAL_AT_CALL_SIGNAL=str(int(sig)))

            with concurrent.futures.ThreadPoolExecutor(AT_ONCE) as pool:
                for ((sig, codes), at), (done, work) in zip(runs, pool.map(ended, range(len(runs)))):
                    with self.subTest(source=source.name, signal=sig.name, call=at):
                        self.assertEqual(done.returncode, 0, done.stderr)
                        answer = program.answer(done.stdout)
                        self.assertIn(answer["retCode"], codes | {0}, answer)
                        self.assertEqual(sorted(p.name for p in work.rglob("*")), [], answer)

    def test_a_legacy_import_that_fails_once_converted_leaves_nothing_behind(self):
        # The model's folder is missing, so the job fails only after the conversion and the import.
        for doc_type, source, _ in self.cases:
            with self.subTest(source=source.name):
                model = self.folder / "missing" / f"model{doc_type}.json"
                answer, _ = self.import_legacy(doc_type, source, model=model)
                self.assertNotEqual(answer["retCode"], 0, answer)
                self.assertFalse(model.exists())

    def test_a_streamed_legacy_workbook_names_its_pictures_by_their_copies_as_whole(self):
        # The pictures of the package that the import converts the workbook into: the stream
        # copies them from it, as the whole import does, and names each by its copy's URL.
        workbook = self.folder / "pictured.xlsx"
        sheet_drawings_test.write_workbook(workbook)
        source = program.legacy_copy(workbook, "xls")
        roads = streamed_import_test.both_roads(self.folder, source)
        pictures = []
        for road, found in zip(("whole", "streamed"), roads):
            self.assertNotIsInstance(found, int, road)
            drawings = "".join(found[2]["objects"]["Type_add_drawing"])
            pictures.append(re.findall(r'"embed": "([^"]*)"', drawings))
            # The comparison names each copy by its bytes, where the URL names a copy made.
            (name, digest), = found[2]["copies"].items()
            self.assertRegex(name, r"^[0-9A-F]+\.png$")
            self.assertEqual(pictures[-1], [f"the copy {digest}"])
        self.assertEqual(pictures[1], pictures[0])

    def test_a_legacy_workbook_gives_one_model_on_every_import_and_streams_without_errors(self):
        # The converter draws the axis ids of its charts anew each time; the model numbers them
        # in order, so the same workbook gives the same model. A stream that succeeds logs no
        # error: the legacy file is no package, and its pictures come from the converted one.
        workbook = self.folder / "charted.xlsx"
        subprocess.run([PYTHON, "-W", "ignore", "-c", WRITE_CHARTED, workbook], check=True)
        source = program.legacy_copy(workbook, "xls")
        models = []
        for n in range(2):
            answer, model = self.import_legacy(SHEET, source, model=self.folder / f"{n}.json")
            self.assertEqual(answer["retCode"], 0, answer)
            models.append(model.read_bytes())
        self.assertEqual(models[0], models[1])
        whole, streamed = streamed_import_test.both_roads(self.folder, source, frames := [])
        self.assertNotIsInstance(whole, int, whole)
        self.assertEqual(streamed, whole)
        with zipfile.ZipFile(self.folder / "whole.xlsx") as package:
            charts = [package.read(name).decode() for name in sorted(package.namelist())
                      if name.startswith("xl/charts/chart")]
        self.assertEqual(len(charts), 2)
        for chart in charts:
            self.assertEqual(sorted(set(re.findall(r'<c:axId val="(\d+)"', chart))), ["1", "2"])
        self.assertEqual(frames[-1]["retCode"], 0, frames[-1])
        self.assertNotRegex(frames[-1]["retMsg"], r" E/")

    def test_a_legacy_workbook_whose_volatile_formulas_get_new_results_says_so(self):
        # The converter calculates NOW(), RAND() and the like on load, whatever it is told, so
        # their cached results are the converter's: the import says so, naming the first, and a
        # workbook without them says nothing (above).
        workbook = self.folder / "volatile.xlsx"
        subprocess.run([PYTHON, "-W", "ignore", "-c",
                        "import openpyxl, sys\nw = openpyxl.Workbook()\n"
                        "w.active['A1'] = 'Legacy cell'\nw.active['B2'] = '=ROUND(RAND(),2)'\n"
                        "w.active['C3'] = '=NOW()'\nw.save(sys.argv[1])", workbook], check=True)
        source = program.legacy_copy(workbook, "xls")
        answer, model = self.import_legacy(SHEET, source)
        self.assertEqual(answer["retCode"], 0, answer)
        self.assertTrue(model_holds(model, "Legacy cell"))
        self.assertIn("the converted workbook's volatile formulas got new results, the first "
                      "calling RAND() in xl/worksheets/sheet1.xml", answer["retMsg"])
        # A volatile function in a conditional format or a validation, or a text that spells
        # one, gives no cell a new result: nothing is said.
        workbook = self.folder / "volatile_rules.xlsx"
        subprocess.run([PYTHON, "-W", "ignore", "-c",
                        "import openpyxl, sys\n"
                        "from openpyxl.formatting.rule import FormulaRule\n"
                        "from openpyxl.worksheet.datavalidation import DataValidation\n"
                        "w = openpyxl.Workbook()\ns = w.active\n"
                        "s['A1'] = 'Due NOW() or TODAY()'\ns['A2'] = '=SUM(1,2)'\n"
                        "s.conditional_formatting.add('A1:A9', FormulaRule(formula=['A1<TODAY()'], "
                        "font=openpyxl.styles.Font(bold=True)))\n"
                        "v = DataValidation(type='custom', formula1='B1<NOW()')\n"
                        "s.add_data_validation(v)\nv.add('B1:B9')\nw.save(sys.argv[1])",
                        workbook], check=True)
        answer, model = self.import_legacy(SHEET, program.legacy_copy(workbook, "xls"))
        self.assertEqual(answer["retCode"], 0, answer)
        self.assertTrue(model_holds(model, "Due NOW() or TODAY()"))
        self.assertNotIn("volatile formulas", answer["retMsg"])
        # Nor is one missed far into a large sheet, past the first blocks read.
        workbook = self.folder / "volatile_far.xlsx"
        subprocess.run([PYTHON, "-W", "ignore", "-c",
                        "import openpyxl, sys\nw = openpyxl.Workbook()\ns = w.active\n"
                        "for row in range(1, 20001): s.cell(row, 1, row * 1.25)\n"
                        "s['B20000'] = '=A1+RAND()'\nw.save(sys.argv[1])", workbook], check=True)
        answer, _ = self.import_legacy(SHEET, program.legacy_copy(workbook, "xls"))
        self.assertIn("the first calling RAND() in xl/worksheets/sheet1.xml", answer["retMsg"])

    def test_a_legacy_import_that_cannot_open_its_package_again_for_the_copies_fails(self):
        # The copies come from the package that the presentation was converted into, which the
        # import opens again for them: each opening of it fails in turn, and the job answers 0
        # with its copy or fails without it, rather than answer 0 without the picture.
        preload = program.BINARY_DIR.resolve() / "bin" / "failing_opens.so"
        source = self.sources / "pictured.ppt"
        work = self.folder / "resources"
        flags = {"doc_type": SLIDE, "cmd_type": IMPORT, "out_type": JSON, "src_path": source,
                 "dst_path": self.folder / "deck.json", "tmp_path": work,
                 "img_uri_pattern": "https://s/i", "att_uri_pattern": "https://s/a"}

        def job(after):
            env = {"LD_PRELOAD": str(preload), "FAILING_OPENS_FILE": ".pptx",
                   "FAILING_OPENS_AFTER": str(after),
                   "ASAN_OPTIONS": ":".join(filter(None, (
                       os.environ.get("ASAN_OPTIONS"), "verify_asan_link_order=0")))}
            answer = program.respond({**flags, "tmp_path": work / str(after)}, env=env)
            return answer, sorted(p.name for p in (work / str(after)).rglob("*"))

        with concurrent.futures.ThreadPoolExecutor(AT_ONCE) as pool:
            runs = list(pool.map(job, range(8)))
        codes = set()
        for after, (answer, copies) in enumerate(runs):
            with self.subTest(opens=after):
                codes.add(answer["retCode"])
                if answer["retCode"] == 0:
                    self.assertEqual(len(copies), 1, answer)
                    continue
                self.assertEqual(copies, [], answer)
                if answer["retCode"] == 1083:
                    self.assertIn(f"{source} cannot be opened for its copies: ", answer["retMsg"])
        self.assertIn(1083, codes)
        self.assertIn(0, codes)

    def test_a_legacy_presentation_keeps_its_pictures_byte_for_byte(self):
        work = self.folder / "resources"
        flags = {"doc_type": SLIDE, "tmp_path": work, "img_uri_pattern": work,
                 "att_uri_pattern": work}
        model, package = self.folder / "deck.pb", self.folder / "deck.pptx"
        answer = program.respond({**flags, "cmd_type": IMPORT, "out_type": BYTES,
                                  "src_path": self.sources / "pictured.ppt", "dst_path": model})
        self.assertEqual(answer["retCode"], 0, answer)
        answer = program.respond({**flags, "cmd_type": EXPORT, "src_path": model,
                                  "dst_path": package})
        self.assertEqual(answer["retCode"], 0, answer)
        with zipfile.ZipFile(package) as archive:
            pictures = [archive.read(n) for n in archive.namelist()
                        if n.endswith(".png") and "/media/" in n]
        self.assertEqual(pictures, [PICTURE])

    def test_without_the_converter_a_legacy_file_answers_14034(self):
        for doc_type, source, _ in self.cases:
            with self.subTest(source=source.name):
                answer, model = self.import_legacy(
                    doc_type, source, env={"DOC_CONVERT_SOFFICE": str(self.folder / "none")})
                self.assertEqual(answer["retCode"], 14034, answer)
                self.assertIn(f"{source} cannot be converted: the legacy converter is not "
                              "installed", answer["retMsg"])
                self.assertFalse(model.exists())

    def test_a_password_protected_legacy_file_is_said_to_be_one_that_cannot_be_converted(self):
        # The workbook's second record becomes the record that marks an encrypted one.
        protected = self.folder / "protected.xls"
        program.judge(MARK_ENCRYPTED, self.sources / "book.xls", protected)
        for flags, code in (({}, 14014), ({"passwd": "right"}, 14034)):
            with self.subTest(flags=flags):
                model = self.folder / "model.json"
                answer = program.respond({"doc_type": SHEET, "cmd_type": IMPORT, "out_type": JSON,
                                          "src_path": protected, "dst_path": model,
                                          "tmp_path": self.folder / "work", **flags})
                self.assertEqual(answer["retCode"], code, answer)
                self.assertIn(f"{protected} is password-protected: a password-protected legacy "
                              "file cannot be converted", answer["retMsg"])
                self.assertNotIn("--passwd", answer["retMsg"])
                self.assertFalse(model.exists())

    def test_a_legacy_file_cut_short_is_refused_as_damaged(self):
        # Half or nine tenths of a legacy file of each kind: the office program read what was left
        # of a workbook as text, into one sheet of its raw bytes, and of others what it could. The
        # import, whole or streamed, and the round trip refuse it alike, saying that it is
        # damaged.
        sources = [(WORD, self.sources / "document.doc"), (SHEET, self.sources / "book.xls"),
                   (SLIDE, self.sources / "deck.ppt")]
        failed_imports = {WORD: 1030, SHEET: 1086, SLIDE: 1088}
        for (doc_type, whole), share, command, streamed in itertools.product(
                sources, (0.5, 0.9), (IMPORT, W2W), (False, True)):
            if streamed and (command == W2W or doc_type == WORD):
                continue  # only workbooks and decks are imported streamed
            with self.subTest(source=whole.name, share=share, command=command,
                              streamed=streamed):
                data = whole.read_bytes()
                cut = self.folder / f"cut-{whole.name}"
                cut.write_bytes(data[:int(len(data) * share)])
                result = self.folder / (whole.stem + ("-again" + whole.suffix + "x"
                                                      if command == W2W else ".json"))
                job = program.run({"doc_type": doc_type, "cmd_type": command, "out_type": JSON,
                                   "async_switch": int(streamed), "src_path": cut,
                                   "dst_path": result, "tmp_path": self.folder / "work",
                                   "img_uri_pattern": "https://s/i",
                                   "att_uri_pattern": "https://s/a"})
                last = program.frames(job.stdout)[0][-1] if streamed else job.stdout
                answer = program.answer(last)
                self.assertEqual(answer["retCode"],
                                 failed_imports[doc_type] if command == W2W else 14034, answer)
                self.assertIn(f"{cut} cannot be converted: it is damaged: ", answer["retMsg"])
                self.assertFalse(result.exists())

    def test_a_damaged_stream_that_the_document_does_without_is_told_and_the_rest_converted(self):
        # A whole file whose directory says that a stream holds more than its blocks do: one of
        # the document's properties is read as far as it goes, with a warning that names it; one
        # of its main stream refuses the file, as a file cut short is. (A property stream that
        # claims far more, tens of kilobytes past the file, the office program itself cannot
        # read: that answers 14034, saying that the legacy converter cannot read the file.)
        sources = [(WORD, self.sources / "document.doc", "WordDocument"),
                   (SHEET, self.sources / "book.xls", "Workbook"),
                   (SLIDE, self.sources / "deck.ppt", "PowerPoint Document")]
        failed_imports = {WORD: 1030, SHEET: 1086, SLIDE: 1088}
        for (doc_type, whole, main), stream, command in itertools.product(
                sources, ("SummaryInformation", None), (IMPORT, W2W)):
            stream = stream or main
            with self.subTest(source=whole.name, stream=stream, command=command):
                damaged = self.folder / f"damaged-{whole.name}"
                claimed = 4095 if stream != main else 1 << 20
                damaged.write_bytes(claim_size(whole.read_bytes(), stream, claimed))
                result = self.folder / (f"{whole.stem}-{stream}" + (whole.suffix + "x"
                                                                    if command == W2W else ".json"))
                answer = program.respond({"doc_type": doc_type, "cmd_type": command,
                                          "out_type": JSON, "src_path": damaged,
                                          "dst_path": result, "tmp_path": self.folder / "work",
                                          "img_uri_pattern": "https://s/i",
                                          "att_uri_pattern": "https://s/a"})
                if stream == main:
                    self.assertEqual(answer["retCode"],
                                     failed_imports[doc_type] if command == W2W else 14034, answer)
                    self.assertIn(f"{damaged} cannot be converted: it is damaged: its stream "
                                  f"/{main} runs past its end", answer["retMsg"])
                    self.assertFalse(result.exists())
                else:
                    self.assertEqual(answer["retCode"], 0, answer)
                    self.assertIn(f"the stream /{stream} is damaged: it runs past the end of the "
                                  "file; it is read as far as it goes, and the document's "
                                  "properties that it holds may be lost", answer["retMsg"])
                    self.assertTrue(result.exists())

    def test_a_legacy_file_of_another_kind_says_which_doc_type_imports_it(self):
        for doc_type, source, _ in self.cases:
            for other in {0, SHEET, SLIDE} - {doc_type}:
                with self.subTest(source=source.name, doc_type=other):
                    answer, model = self.import_legacy(other, source)
                    self.assertEqual(answer["retCode"], 14034, answer)
                    self.assertIn(f"Error:[{source} is a legacy ", answer["retMsg"])
                    self.assertIn(f"which doc_type {doc_type} imports]", answer["retMsg"])
                    self.assertFalse(model.exists())

    def test_a_legacy_job_under_any_limit_on_open_files_answers_at_once(self):
        # The office program is given 64 open files at least: under too few it idles until the
        # idle limit ends it, from 20 to 24 by the languages installed with it. A job converts, or
        # fails at once saying why: the converter's need, or the job's own open that failed first.
        # Where the job may not run out of descriptors, the limits start where each job reaches
        # the converter with some to spare; those where the converter would stall on a machine
        # without translations or with them, and the bound, are all tried.
        document = self.sources / "document.doc"
        workbook, deck = (source for _, source, _ in self.cases)
        jobs = [(WORD, IMPORT, document, False), (WORD, CONVERT_OOXML, document, False),
                (WORD, W2W, document, False), (SHEET, IMPORT, workbook, False),
                (SHEET, CONVERT_OOXML, workbook, False), (SHEET, IMPORT, workbook, True),
                (SLIDE, IMPORT, deck, False), (SLIDE, CONVERT_OOXML, deck, False),
                (SLIDE, IMPORT, deck, True)]
        for (doc_type, command, source, streamed), limit in (
                (job, limit) for job in jobs
                for limit in [*range(4 if program.DESCRIPTORS_CAN_RUN_OUT else 14, 26),
                              CONVERTER_FILES - 1, CONVERTER_FILES, CONVERTER_FILES + 1]):
            with self.subTest(doc_type=doc_type, command=command, streamed=streamed,
                              limit=limit):
                work = self.folder / "work"
                shutil.rmtree(work, ignore_errors=True)
                work.mkdir()
                result = work / ("result.docx" if command != IMPORT else "model.json")
                flags = {"doc_type": doc_type, "cmd_type": command, "out_type": JSON,
                         "async_switch": int(streamed), "src_path": source, "dst_path": result,
                         "tmp_path": work / "tmp", "img_uri_pattern": "https://s/i",
                         "att_uri_pattern": "https://s/a"}
                job = subprocess.run(
                    [str(program.PROGRAM.resolve())] + [f"--{k}={v}" for k, v in flags.items()],
                    capture_output=True, timeout=300, env={**os.environ, "TMPDIR": str(work)},
                    preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_NOFILE, (limit, limit)))
                self.assertEqual(job.returncode, 0, job.stderr)
                if streamed:
                    bodies, outside = program.frames(job.stdout)
                    self.assertEqual(outside, b"")
                    answer = program.answer(bodies[-1])
                else:
                    self.assertEqual(job.stdout.count(b"\n"), 1, job.stdout)
                    answer = program.answer(job.stdout)
                if answer["retCode"] == 0:
                    self.assertTrue(result.exists() or streamed, answer)
                    continue
                why = answer["retMsg"].rpartition("Error:[")[2]
                if "Too many open files" not in why:
                    # w2w answers the failure of its import half so.
                    self.assertEqual(answer["retCode"], 1030 if command == W2W else 14034, answer)
                    self.assertIn(f"{source} cannot be converted: the legacy converter needs "
                                  f"{CONVERTER_FILES} open files, and the job's limit on them (ulimit -n) is "
                                  f"{limit}", why)
                self.assertEqual(sorted(p.name for p in work.iterdir()), [], answer)

    @unittest.skipUnless(program.DESCRIPTORS_CAN_RUN_OUT,
                         "the sanitizer's runtime ends a job out of descriptors as its own fault")
    def test_a_legacy_job_that_its_caller_leaks_descriptors_into_says_its_limit(self):
        # Descriptors of the caller's own, under limits about where the job can still read the
        # file but not copy it for the converter: the file is not said to be damaged.
        leaked = [os.open(os.devnull, os.O_RDONLY) for _ in range(CONVERTER_FILES - 4)]
        for descriptor in leaked:
            self.addCleanup(os.close, descriptor)
        source = self.sources / "document.doc"
        said = set()
        for limit in range(CONVERTER_FILES, CONVERTER_FILES + 9):
            with self.subTest(limit=limit):
                flags = {"doc_type": WORD, "cmd_type": IMPORT, "out_type": JSON,
                         "src_path": source, "dst_path": self.folder / "model.json",
                         "tmp_path": self.folder / "tmp"}
                job = subprocess.run(
                    [str(program.PROGRAM.resolve())] + [f"--{k}={v}" for k, v in flags.items()],
                    capture_output=True, timeout=300, pass_fds=leaked,
                    preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_NOFILE, (limit, limit)))
                answer = program.answer(job.stdout)
                why = answer["retMsg"].rpartition("Error:[")[2]
                self.assertNotIn("neither a compound file", why)
                if answer["retCode"] == 14034:
                    self.assertIn(f"{source} cannot be converted: it cannot be ", why)
                    self.assertIn(f"Too many open files, as the job holds all that its limit on "
                                  f"them (ulimit -n) of {limit} lets it open", why)
                    said.add(why.split(": it cannot be ")[1].split(":")[0])
        self.assertIn("copied for the legacy converter", said)

    def test_a_legacy_converter_that_stops_working_is_ended(self):
        # One that waits for nothing, as the office program does once it has failed as it starts.
        idle = self.folder / "idle_soffice"
        idle.write_text("#!/bin/sh\nexec sleep 600\n")
        idle.chmod(0o755)
        for doc_type, source, _ in self.cases:
            with self.subTest(source=source.name):
                answer, model = self.import_legacy(doc_type, source,
                                                   env={"DOC_CONVERT_SOFFICE": str(idle)})
                self.assertEqual(answer["retCode"], 14034, answer)
                self.assertIn(f"Error:[cfb: conversion failure.: {source} cannot be converted: "
                              "the legacy converter stopped working on it, and was ended",
                              answer["retMsg"])
                self.assertFalse(model.exists())

    def test_a_legacy_conversion_stopped_at_any_moment_leaves_no_converter_running(self):
        # A killed converter lives on for a while as the system takes it down: the job ends only
        # once it is gone, whatever moment of the conversion the stop comes at.
        deck = self.sources / "deck.ppt"
        delays = [0.3 + step * 0.02 for step in range(40)]
        for delay, sig in zip(delays, itertools.cycle((signal.SIGINT, signal.SIGTERM))):
            with self.subTest(delay=round(delay, 2), signal=sig.name):
                job = subprocess.Popen(
                    [str(program.PROGRAM.resolve()), f"--doc_type={SLIDE}", f"--cmd_type={W2W}",
                     f"--src_path={deck}", f"--dst_path={self.folder / 'result.pptx'}"],
                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, start_new_session=True)
                try:
                    time.sleep(delay)
                    job.send_signal(sig)
                    output = job.communicate(timeout=120)[0]
                finally:
                    left = end_session(job)
                self.assertIn(program.answer(output)["retCode"], {0, 1093}, output)
                self.assertEqual(left, [], output)

    def test_a_fault_sent_to_another_thread_of_a_legacy_import_leaves_no_converter_folder(self):
        # A fault or the end of the CPU time that comes to the second thread while the converter
        # works leaves the job's own thread running: once the converter is killed it takes down
        # its work folder, profile and all, as the take-down of the fault removes the same tree.
        # The stack passes through no importer there.
        document = self.sources / "document.doc"
        for sig, delay in itertools.product((signal.SIGABRT, signal.SIGXCPU), (0.2, 0.4, 0.6)):
            with self.subTest(signal=sig.name, delay=delay):
                work = self.folder / "work"
                shutil.rmtree(work, ignore_errors=True)
                work.mkdir()
                job = subprocess.Popen(
                    [str(program.PROGRAM.resolve()), f"--doc_type={WORD}", f"--cmd_type={IMPORT}",
                     f"--out_type={JSON}", f"--src_path={document}",
                     f"--dst_path={work / 'model.json'}", f"--tmp_path={work / 'tmp'}"],
                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, start_new_session=True,
                    env={**os.environ, "TMPDIR": str(work)})
                try:
                    time.sleep(delay)
                    second = sorted(int(task) for task in os.listdir(f"/proc/{job.pid}/task"))[1]
                    tgkill(job.pid, second, int(sig))
                    output = job.communicate(timeout=120)[0]
                finally:
                    left = end_session(job)
                answer = program.answer(output)
                self.assertIn(answer["retCode"], {0, 1031}, answer)
                self.assertEqual(left, [], answer)
                self.assertEqual(sorted(p.name for p in work.rglob("*")),
                                 ["model.json"] if answer["retCode"] == 0 else [], answer)


if __name__ == "__main__":
    unittest.main()
