"""A job ended at any moment, by a stop or by a fault: whatever it had got to, it answers once, and a
job that did not answer 0 leaves its folders as they were, with no draft, copy or work folder of
its own, and its side files (a query's, a streamed import's comments) as they were too. A job that
answers 0 leaves its result and its copies, as it does when nothing ends it."""

import fcntl
import itertools
import json
import os
import pathlib
import re
import resource
import shutil
import signal
import struct
import subprocess
import tempfile
import termios
import time
import unittest

import docx
import pptx
import program
from pictured import KINDS
from program import BYTES, CONVERT_OOXML, EXPORT, IMPORT, JSON, QUERY, W2W, WORD

SHEET, SLIDE = 1, 4
URLS = {"img_uri_pattern": "https://s/i", "att_uri_pattern": "https://s/a"}
PRELOAD = program.BINARY_DIR.resolve() / "bin" / "signal_at_call.so"
# How many moments of one job are tried at most, spread over all that it has.
MOMENTS = 60
EARLIER = b"an earlier result"
# The files that a job writes and that may be there before it.
OUTPUTS = ("dst_path", "uid_path", "comment_path")
NOTED = r"""
import openpyxl, sys
from openpyxl.comments import Comment
w = openpyxl.Workbook()
w.active['A1'].comment = Comment('first', 'Ann')
w.active['C3'].comment = Comment('second', 'Bob')
w.save(sys.argv[1])
"""
# A workbook of 400 rows of text that does not compress, so that each slice of 200 rows goes out
# as a frame far longer than a pipe holds, and of two comments.
NOTED_LARGE = r"""
import openpyxl, random, string, sys
from openpyxl.comments import Comment
random.seed(7)
w = openpyxl.Workbook()
for row in range(1, 401):
    w.active.append(["".join(random.choices(string.ascii_letters, k=80)) for _ in range(10)])
w.active['A1'].comment = Comment('first', 'Ann')
w.active['C3'].comment = Comment('second', 'Bob')
w.save(sys.argv[1])
"""


def tree(folder):
    """Every file and folder below `folder`, each file with its bytes."""
    folder = pathlib.Path(folder)
    return {str(path.relative_to(folder)): path.read_bytes() if path.is_file() else None
            for path in sorted(folder.rglob("*"))}


def names(files):
    return sorted(files)


def whole_frames(output):
    """The bodies of the frames of `output` that have arrived whole."""
    bodies = []
    for frame in output.split(program.FRAME_MARKER)[1:]:
        if len(frame) >= 4 and len(frame) >= 4 + int.from_bytes(frame[:4], "little"):
            bodies.append(frame[4:4 + int.from_bytes(frame[:4], "little")])
    return bodies


def write_sources(s, sheet_model="pictured.xlsx"):
    """Writes into the folder `s` the sources of the jobs tried: pictured.docx, pictured.xlsx and
    pictured.pptx, of three pictures (one the workbook), noted.xlsx, of two comments, a bytes model
    of each kind (model0.pb, model1.pb of `sheet_model`, model4.pb) and encrypted.docx, a word
    export under the password "secret". Returns the models by kind."""
    media = [docx.Media(f"rIdP{i}", f"media/image{i}.png", "image",
                        docx.PICTURE_BYTES + bytes([i]) * i) for i in range(1, 4)]
    docx.write(s / "pictured.docx",
               "".join(f"<w:p>{docx.inline_picture(f'rIdP{i}')}</w:p>" for i in range(1, 4)),
               media=media)
    KINDS[1].write(s / "pictured.xlsx")
    program.judge(NOTED, s / "noted.xlsx")
    pptx.write(s / "pictured.pptx", [[pptx.picture(f"rIdM{i}")] for i in range(1, 4)],
               media=[(f"image{i}.png", docx.PICTURE_BYTES + bytes([i]) * i) for i in range(1, 4)])
    models = {}
    for kind, source in ((WORD, docx.write(s / "plain.docx", docx.paragraphs("Kept words"))),
                         (SHEET, s / sheet_model), (SLIDE, s / "pictured.pptx")):
        model = s / f"model{kind}.pb"
        answer = program.respond({"doc_type": kind, "cmd_type": IMPORT, "out_type": BYTES,
                                  "src_path": source, "dst_path": model, "tmp_path": s / "tmp",
                                  **URLS})
        assert answer["retCode"] == 0, answer
        models[kind] = model
    answer = program.respond({"doc_type": WORD, "cmd_type": EXPORT, "passwd": "secret",
                              "src_path": models[WORD], "dst_path": s / "encrypted.docx"})
    assert answer["retCode"] == 0, answer
    return models


def unread(reading):
    """How many bytes wait in the pipe `reading`."""
    return struct.unpack("i", fcntl.ioctl(reading, termios.FIONREAD, b"\0" * 4))[0]


def read_all(reading):
    output = b""
    while more := os.read(reading, 1 << 16):
        output += more
    return output


class EndedAtAnyMomentTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.sources = s = pathlib.Path(tempfile.mkdtemp())
        cls.models = write_sources(s)
        cls.document, cls.workbook = s / "pictured.docx", s / "pictured.xlsx"
        cls.noted, cls.deck = s / "noted.xlsx", s / "pictured.pptx"
        cls.encrypted = s / "encrypted.docx"
        # An answer of some 170 KB, and a model whose query answers as long.
        cls.page = s / "page.html"
        cls.page.write_text("<html><body>" + "".join(
            f'<p><img src="https://pictures.example/{n}.png"></p>' for n in range(3000))
            + "</body></html>")
        cls.pages = s / "pages.pb"
        answer = program.respond({"doc_type": WORD, "cmd_type": IMPORT, "out_type": BYTES,
                                  "src_path": cls.page, "dst_path": cls.pages,
                                  "html_res_switch": 1, **URLS})
        assert answer["retCode"] == 0 and cls.pages.exists(), answer
        cls.table = s / "table.csv"
        cls.table.write_text("".join(f"{n},text {n},{n / 2}\n" for n in range(2000)))
        cls.noted_large = s / "noted_large.xlsx"
        program.judge(NOTED_LARGE, cls.noted_large)
        # Slides of long text, each with a picture of its own.
        cls.long_deck = pptx.write(
            s / "long.pptx",
            [[pptx.text_box([["words " * 2000]]), pptx.picture(f"rIdM{i}")] for i in range(1, 9)],
            media=[(f"image{i}.png", docx.PICTURE_BYTES + bytes([i]) * i) for i in range(1, 9)])

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.sources)

    def jobs(self, work):
        """The jobs tried, each by its name, its flags and whether it streams its answer."""
        def imports(kind, source, streamed=False):
            return {"doc_type": kind, "cmd_type": IMPORT, "out_type": JSON,
                    "async_switch": int(streamed), "src_path": source,
                    "dst_path": work / "result", "tmp_path": work / "made" / "tmp", **URLS}
        def export(kind, extension):
            return {"doc_type": kind, "cmd_type": EXPORT, "passwd": "secret",
                    "src_path": self.models[kind], "dst_path": work / f"result.{extension}"}
        return [
            ("word import", imports(WORD, self.document), False),
            ("sheet import", imports(SHEET, self.workbook), False),
            ("slide import", imports(SLIDE, self.deck), False),
            ("streamed sheet import", imports(SHEET, self.workbook, True), True),
            ("streamed slide import", imports(SLIDE, self.deck, True), True),
            ("streamed sheet import with comments",
             {**imports(SHEET, self.noted, True), "comment_path": work / "result.comments"}, True),
            ("word query", {"doc_type": WORD, "cmd_type": QUERY, "src_path": self.models[WORD],
                            "uid_path": work / "result.users"}, False),
            ("sheet query", {"doc_type": SHEET, "cmd_type": QUERY, "src_path": self.models[SHEET],
                             "comment_path": work / "result.comments"}, False),
            ("encrypted word export", export(WORD, "docx"), False),
            ("encrypted sheet export", export(SHEET, "xlsx"), False),
            ("encrypted slide export", export(SLIDE, "pptx"), False),
            ("word w2w", {"doc_type": WORD, "cmd_type": W2W, "src_path": self.document,
                          "dst_path": work / "result.docx", "tmp_path": work / "made"}, False),
            ("convert_ooxml", {"doc_type": WORD, "cmd_type": CONVERT_OOXML, "passwd": "secret",
                               "src_path": self.encrypted, "dst_path": work / "result.docx"},
             False),
        ]

    def long_jobs(self, work):
        """The jobs tried, and those whose answer or frames are long."""
        return self.jobs(work) + [
            ("HTML import of 3,000 pictures",
             {"doc_type": WORD, "cmd_type": IMPORT, "out_type": JSON, "src_path": self.page,
              "dst_path": work / "result", "tmp_path": work / "made" / "tmp",
              "html_res_switch": 1}, False),
            ("word query of 3,000 pictures",
             {"doc_type": WORD, "cmd_type": QUERY, "src_path": self.pages,
              "uid_path": work / "result.users"}, False),
            ("streamed CSV import",
             {"doc_type": SHEET, "cmd_type": IMPORT, "out_type": JSON, "async_switch": 1,
              "src_path": self.table, "dst_path": work / "result",
              "tmp_path": work / "made" / "tmp", **URLS}, True),
            ("streamed import of a long workbook with comments",
             {"doc_type": SHEET, "cmd_type": IMPORT, "out_type": JSON, "async_switch": 1,
              "src_path": self.noted_large, "dst_path": work / "result",
              "tmp_path": work / "made" / "tmp", "comment_path": work / "result.comments",
              **URLS}, True),
            ("streamed import of long slides",
             {"doc_type": SLIDE, "cmd_type": IMPORT, "out_type": JSON, "async_switch": 1,
              "src_path": self.long_deck, "dst_path": work / "result",
              "tmp_path": work / "made" / "tmp", **URLS}, True),
        ]

    def prepare(self, work, flags):
        """The folder `work` as each job finds it: an earlier result where the job writes its
        own, and a file of the service's. An import finds no file where it writes its comments,
        which it would read."""
        if work.exists():
            shutil.rmtree(work)
        work.mkdir()
        (work / "kept.txt").write_text("the service's own")
        if flags["cmd_type"] != IMPORT:
            for output in OUTPUTS:
                if output in flags:
                    pathlib.Path(flags[output]).write_bytes(EARLIER)
        return tree(work)

    def run_job(self, work, flags, streamed, env):
        """Runs the job; returns its answer, the last frame of a streamed one. What lay in `work`
        as the answer began to go out is in self.at_answer."""
        listing = work.with_name("listing")
        listing.unlink(missing_ok=True)
        job = subprocess.run(
            [str(program.PROGRAM.resolve())] + [f"--{k}={v}" for k, v in flags.items()],
            capture_output=True, timeout=120,
            env={**os.environ, "TMPDIR": str(work), "LD_PRELOAD": str(PRELOAD),
                 "SIGNAL_AT_CALL_UNDER": str(work), "SIGNAL_AT_OUTPUT_LIST": str(listing),
                 "SIGNAL_AT_OUTPUT_FOLDER": str(work), **env,
                 # A sanitized program takes the module after its runtime.
                 "ASAN_OPTIONS": ":".join(filter(None, (
                     os.environ.get("ASAN_OPTIONS"), "verify_asan_link_order=0")))})
        self.assertEqual(job.returncode, 0, job.stderr)
        # One listing for each write that begins an answer or a frame: the last is the answer's.
        listings = listing.read_text().split("--\n")[:-1] if listing.exists() else []
        self.at_answer = sorted(listings[-1].split("\n")[:-1]) if listings else None
        if not streamed:
            self.assertEqual(job.stdout.count(b"\n"), 1, job.stdout)
            return program.answer(job.stdout)
        bodies, outside = program.frames(job.stdout)
        self.assertEqual(outside, b"")
        self.assertTrue(bodies, "no frame")
        frames = [program.answer(body) for body in bodies]
        failed = [f for f in frames if f["retCode"] != 0]
        # A failure is the stream's last frame, and its only failure; no frame before it says that
        # the workbook is whole.
        self.assertIn(failed, ([], [frames[-1]]), frames)
        if failed:
            self.assertEqual((failed[0]["chunkIndex"], failed[0]["chunkTotal"]), (0, 0), failed)
            self.assertRegex(failed[0]["retMsg"], r"\S@TimePointBegin\d+\|\d+@TimePointEnd$")
            self.assertNotIn({"isEnd": True}, [json.loads(f.get("info", "{}")) for f in frames])
        return frames[-1]

    def check_end(self, name, answer, sig, codes, before, done, work):
        """A job that answered 0 left what it leaves when nothing ends it; any other answer is one
        of `codes`, and the job left `work` as it was `before`."""
        if answer["retCode"] == 0:
            self.assertEqual(names(tree(work)), done)
            return
        self.assertIn(answer["retCode"], codes, (name, answer))
        if sig == signal.SIGSEGV:
            self.assertIn("crashed on signal 11", answer["retMsg"])
            # The fault comes on the job's own thread, so nothing else goes on meanwhile: by the
            # time the answer goes out, the job has taken down what it made.
            self.assertEqual(self.at_answer, sorted(name for name in before if "/" not in name),
                             (name, answer))
        self.assertEqual(tree(work), before)

    def test_a_job_ended_at_any_moment_leaves_its_folders_as_they_were(self):
        # A stop or a fault as a call on the job's folders begins, at moments spread over the job,
        # and right after each call, before the job has gone on: a work folder, a copy or a draft
        # that the call has just made goes with the job as the rest of what it made does.
        ends = ((signal.SIGTERM, {1093}), (signal.SIGSEGV, {1030, 1031}))
        after = {"SIGNAL_AT_CALL_AFTER": "1", "SIGNAL_AT_CALL_WAIT_MS": "0"}
        with tempfile.TemporaryDirectory() as folder:
            work = pathlib.Path(folder) / "work"
            count = pathlib.Path(folder) / "count"
            for name, flags, streamed in self.jobs(work):
                before = self.prepare(work, flags)
                answer = self.run_job(work, flags, streamed, {"SIGNAL_AT_CALL_COUNT": str(count)})
                self.assertEqual(answer["retCode"], 0, (name, answer))
                done = names(tree(work))
                calls = int(count.read_text())
                self.assertGreater(calls, 0, name)
                moments = [(at, {}) for at in range(1, calls + 1, max(1, calls // MOMENTS))]
                moments += [(at, after) for at in range(1, calls + 1)]
                for (sig, codes), (at, when) in itertools.product(ends, moments):
                    with self.subTest(job=name, signal=sig.name, call=at, after=bool(when)):
                        self.prepare(work, flags)
                        answer = self.run_job(work, flags, streamed,
                                              {"SIGNAL_AT_CALL": str(at),
                                               "SIGNAL_AT_CALL_SIGNAL": str(int(sig)), **when})
                        self.check_end(name, answer, sig, codes, before, done, work)

    def test_a_fault_just_after_a_result_is_backed_up_or_placed_leaves_what_was_there(self):
        # A fault right after each call on a job's results and side files (all named "result"):
        # the link that keeps an earlier result, the rename that puts a new one in its place,
        # before the job's answer or its end frame is out.
        with tempfile.TemporaryDirectory() as folder:
            work = pathlib.Path(folder) / "work"
            count = pathlib.Path(folder) / "count"
            results = {"SIGNAL_AT_CALL_UNDER": str(work / "result")}
            for name, flags, streamed in self.jobs(work):
                self.prepare(work, flags)
                answer = self.run_job(work, flags, streamed,
                                      {"SIGNAL_AT_CALL_COUNT": str(count), **results})
                self.assertEqual(answer["retCode"], 0, (name, answer))
                done = names(tree(work))
                # A streamed import without comments writes no result.
                calls = int(count.read_text())
                for at in range(1, calls + 1):
                    with self.subTest(job=name, call=at):
                        before = self.prepare(work, flags)
                        answer = self.run_job(work, flags, streamed,
                                              {"SIGNAL_AT_CALL": str(at), "SIGNAL_AT_CALL_AFTER": "1",
                                               "SIGNAL_AT_CALL_SIGNAL": str(int(signal.SIGSEGV)),
                                               **results})
                        self.check_end(name, answer, signal.SIGSEGV, {1030, 1031}, before, done,
                                       work)

    def test_the_end_frame_of_a_streamed_import_comes_once_its_comments_are_in_place(self):
        with tempfile.TemporaryDirectory() as folder:
            work = pathlib.Path(folder)
            comments = work / "comments"
            job = subprocess.Popen(
                [str(program.PROGRAM.resolve()), f"--doc_type={SHEET}", f"--cmd_type={IMPORT}",
                 f"--out_type={JSON}", "--async_switch=1", f"--src_path={self.noted}",
                 f"--dst_path={work / 'result'}", f"--tmp_path={work / 'tmp'}",
                 f"--comment_path={comments}", *[f"--{k}={v}" for k, v in URLS.items()]],
                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            output = b""
            try:
                while True:
                    read = job.stdout.read1(65536)
                    self.assertTrue(read, "the stream ended without its end frame")
                    output += read
                    if any(b"isEnd" in body for body in whole_frames(output)):
                        # The reader takes the comments as the end frame arrives.
                        job.send_signal(signal.SIGSTOP)
                        self.assertTrue(comments.is_file(), sorted(os.listdir(work)))
                        self.assertEqual([n for n in os.listdir(work) if n.startswith(".")], [])
                        break
            finally:
                job.send_signal(signal.SIGCONT)
                rest, errors = job.communicate(timeout=60)
            self.assertEqual(job.returncode, 0, errors)
            self.assertIn(b"first", comments.read_bytes())

    def start(self, work, flags, output, env=None):
        """Starts the job with the descriptor `output` for its standard output."""
        return subprocess.Popen(
            [str(program.PROGRAM.resolve())] + [f"--{k}={v}" for k, v in flags.items()],
            stdout=output, stderr=subprocess.PIPE,
            env={**os.environ, "TMPDIR": str(work), **(env or {})})

    def test_every_answer_and_stream_reaches_a_reader_that_reads_a_non_blocking_pipe_late(self):
        # Some runtimes hand a child the write end of a pipe that does not block: a write then
        # takes what the pipe holds and fails for the rest until the reader makes room. The
        # reader here takes nothing until the pipe is full, as one busy elsewhere does, and a
        # streamed job is also stopped then.
        with tempfile.TemporaryDirectory() as folder:
            work = pathlib.Path(folder) / "work"
            for name, flags, streamed in self.long_jobs(work):
                before = self.prepare(work, flags)
                whole = program.run(flags, env={"TMPDIR": str(work)})
                self.assertEqual(whole.returncode, 0, (name, whole.stderr))
                last = (program.answer(program.frames(whole.stdout)[0][-1]) if streamed
                        else program.answer(whole.stdout))
                self.assertEqual(last["retCode"], 0, (name, last))
                done = names(tree(work))
                for stop in (None, signal.SIGTERM) if streamed else (None,):
                    with self.subTest(job=name, stop=stop and stop.name):
                        self.prepare(work, flags)
                        reading, writing = os.pipe()
                        fcntl.fcntl(writing, fcntl.F_SETPIPE_SZ, 4096)
                        fcntl.fcntl(writing, fcntl.F_SETFL,
                                    fcntl.fcntl(writing, fcntl.F_GETFL) | os.O_NONBLOCK)
                        job = self.start(work, flags, writing)
                        os.close(writing)
                        try:
                            room = fcntl.fcntl(reading, fcntl.F_GETPIPE_SZ)
                            while job.poll() is None and unread(reading) < room:
                                time.sleep(0.001)
                            if stop is not None and job.poll() is None:
                                program.signal_taken(job, stop)
                            output = read_all(reading)
                        finally:
                            os.close(reading)
                        errors = job.communicate(timeout=120)[1]
                        self.assertEqual(job.returncode, 0, errors)
                        if not streamed:
                            self.assertEqual(output.count(b"\n"), 1, output[-200:])
                            self.assertEqual(program.answer(output).get("data"),
                                             program.answer(whole.stdout).get("data"))
                            self.assertEqual(names(tree(work)), done)
                            continue
                        bodies, outside = program.frames(output)
                        self.assertEqual(outside, b"")
                        frames = [program.answer(body) for body in bodies]
                        if frames[-1]["retCode"] == 0:
                            # The stream ended before the stop was answered.
                            self.assertEqual(len(bodies), len(program.frames(whole.stdout)[0]))
                            self.assertEqual(names(tree(work)), done)
                        else:
                            self.assertEqual(frames[-1]["retCode"], 1093, frames[-1])
                            self.assertEqual(tree(work), before)

    def test_a_job_whose_answer_cannot_be_written_ends_unanswered_and_leaves_what_was_there(self):
        # A full disk, and a reader gone before the first byte: the job ends with a status of its
        # own, as a stop does, so that nothing it did outlives the answer that nobody got.
        with tempfile.TemporaryDirectory() as folder:
            work = pathlib.Path(folder) / "work"
            for (name, flags, _), output in itertools.product(self.long_jobs(work),
                                                              ("full", "closed")):
                with self.subTest(job=name, output=output):
                    before = self.prepare(work, flags)
                    if output == "full":
                        writing = os.open("/dev/full", os.O_WRONLY)
                    else:
                        reading, writing = os.pipe()
                        os.close(reading)
                    job = self.start(work, flags, writing)
                    os.close(writing)
                    errors = job.communicate(timeout=120)[1]
                    self.assertEqual(job.returncode, program.ANSWER_LOST, errors)
                    self.assertEqual(tree(work), before)

    def test_a_stop_sent_to_the_main_thread_alone_is_taken(self):
        # As a service that signals the thread it sees, by tgkill, may: as the job opens its
        # source, on its main thread, which then waits for the end of the process. (A call that
        # makes what a stop removes would keep the stop waiting for its end.)
        with tempfile.TemporaryDirectory() as folder:
            work = pathlib.Path(folder) / "work"
            jobs = [job for job in self.jobs(work)
                    if job[0] in ("word import", "streamed sheet import", "encrypted word export")]
            for (name, flags, streamed), stop in itertools.product(
                    jobs, (signal.SIGTERM, signal.SIGQUIT, signal.SIGUSR1)):
                with self.subTest(job=name, stop=stop.name):
                    before = self.prepare(work, flags)
                    answer = self.run_job(work, flags, streamed,
                                          {"SIGNAL_AT_CALL_UNDER": str(flags["src_path"]),
                                           "SIGNAL_AT_CALL": "1", "SIGNAL_AT_CALL_TO_THREAD": "1",
                                           "SIGNAL_AT_CALL_SIGNAL": str(int(stop))})
                    self.assertEqual(answer["retCode"], 1093, answer)
                    self.assertIn(f"stopped by {stop.name} (signal {int(stop)})", answer["retMsg"])
                    self.assertEqual(tree(work), before)

    def test_a_sigpipe_is_a_stop_only_sent_to_the_process(self):
        # The system sends its own SIGPIPE to the thread whose write found the reader gone, so one
        # sent to a thread alone, the one that takes the stops among them, is no stop: the job goes
        # on and answers as it would.
        with tempfile.TemporaryDirectory() as folder:
            work = pathlib.Path(folder) / "work"
            jobs = [job for job in self.jobs(work)
                    if job[0] in ("word import", "streamed sheet import", "encrypted word export")]
            for (name, flags, streamed), (to, code) in itertools.product(
                    jobs, (("the process", 1093), ("the thread that takes the stops", 0))):
                with self.subTest(job=name, to=to):
                    before = self.prepare(work, flags)
                    self.run_job(work, flags, streamed, {})
                    done = names(tree(work))
                    self.prepare(work, flags)
                    answer = self.run_job(work, flags, streamed,
                                          {"SIGNAL_AT_CALL_UNDER": str(flags["src_path"]),
                                           "SIGNAL_AT_CALL": "1",
                                           "SIGNAL_AT_CALL_TO_THREAD": "2" if code == 0 else "0",
                                           "SIGNAL_AT_CALL_SIGNAL": str(int(signal.SIGPIPE))})
                    self.assertEqual(answer["retCode"], code, answer)
                    self.assertEqual(tree(work) if code else names(tree(work)),
                                     before if code else done)

    @unittest.skipUnless(program.DESCRIPTORS_CAN_RUN_OUT,
                         "the sanitizer's runtime ends a job out of descriptors as its own fault")
    def test_a_job_out_of_descriptors_leaves_its_folders_as_they_were(self):
        # Each limit fails the job at another step, the last ones once its work folder holds
        # copies: what it made is removed all the same. A job faulted at one of its calls on top
        # of that, once it has used up its descriptors, takes down the folders that it made inside
        # others, a w2w job's in the system's temporary folder among them, with the one that it
        # keeps in reserve.
        jobs = [(name, flags) for name, flags, _ in self.jobs(pathlib.Path("work"))
                if flags["cmd_type"] in (W2W, CONVERT_OOXML)]
        runs = [(name, flags, limit, None) for (name, flags), limit in
                itertools.product(jobs, range(5, 17))]
        system = ("word w2w in the system's folder",
                  {"doc_type": WORD, "cmd_type": W2W, "src_path": self.document,
                   "dst_path": pathlib.Path("work") / "result.docx"})
        runs += [(*system, limit, at) for limit, at in itertools.product((7, 8, 9), range(1, 16))]
        for name, flags, limit, at in runs:
            with self.subTest(job=name, descriptors=limit, fault_at_call=at), \
                    tempfile.TemporaryDirectory() as folder:
                work = pathlib.Path(folder) / "work"
                flags = {k: str(v).replace("work", str(work), 1) if k in ("dst_path", "tmp_path")
                         else v for k, v in flags.items()}
                before = self.prepare(work, flags)
                def limited(limit=limit):
                    resource.setrlimit(resource.RLIMIT_NOFILE, (limit, limit))
                env = {**os.environ, "TMPDIR": str(work)}
                if at is not None:
                    env.update({"LD_PRELOAD": str(PRELOAD), "SIGNAL_AT_CALL_UNDER": str(work),
                                "SIGNAL_AT_CALL": str(at),
                                "SIGNAL_AT_CALL_SIGNAL": str(int(signal.SIGBUS))})
                job = subprocess.run(
                    [str(program.PROGRAM.resolve())] + [f"--{k}={v}" for k, v in flags.items()],
                    capture_output=True, timeout=120, preexec_fn=limited, env=env)
                # One answer whose log, cut to fit, keeps its lines whole before the words of
                # the failure.
                self.assertEqual(job.stdout.count(b"\n"), 1, job.stdout)
                answer = program.answer(job.stdout)
                if answer["retCode"] != 0:
                    if answer["retCode"] not in (1030, 1031):
                        self.assertIn("Too many open files",
                                      answer["retMsg"].rpartition("Error:[")[2], answer)
                    self.assertEqual(tree(work), before, answer)

    @unittest.skipIf(os.environ.get("BREVANE_SANITIZERS"),
                     "the sanitizers reserve more memory than any such limit")
    def test_an_encrypted_export_out_of_memory_leaves_no_work_folder(self):
        # The plain package lies in a work folder beside the result until it is encrypted. Under
        # the least limits on its memory at which the job succeeds, and some below, memory runs
        # out as the job lists that folder to remove it: it goes all the same, with the package.
        with tempfile.TemporaryDirectory() as folder:
            work = pathlib.Path(folder) / "work"
            for name, flags, _ in self.jobs(work):
                if "passwd" not in flags or flags["cmd_type"] != EXPORT:
                    continue
                before = self.prepare(work, flags)
                self.assertEqual(program.respond(flags)["retCode"], 0, name)
                done = names(tree(work))

                def export(kilobytes):
                    self.prepare(work, flags)
                    def limited():
                        resource.setrlimit(resource.RLIMIT_AS, (kilobytes << 10, kilobytes << 10))
                    job = subprocess.run(
                        [str(program.PROGRAM.resolve())] + [f"--{k}={v}" for k, v in flags.items()],
                        capture_output=True, timeout=120, preexec_fn=limited,
                        env={**os.environ, "TMPDIR": str(work)})
                    return program.answer(job.stdout) if job.stdout.count(b"\n") == 1 else None

                # The least limit under which the job answers 0, to a few kilobytes.
                low, high = 16 << 10, 4 << 20
                while high - low > 4:
                    middle = (low + high) // 2
                    answer = export(middle)
                    low, high = ((low, middle) if answer and answer["retCode"] == 0
                                 else (middle, high))
                for kilobytes in range(high - 768, high + 48, 16):
                    with self.subTest(job=name, kilobytes=kilobytes):
                        answer = export(kilobytes)
                        if answer and answer["retCode"] == 0:
                            self.assertEqual(names(tree(work)), done)
                        else:
                            self.assertEqual(tree(work), before, answer)

    def bare_job(self, work, flags, streamed, env, preexec_fn=None):
        """Runs the job with `env` alone added to the program's; returns its answer, the last
        frame of a streamed one."""
        job = subprocess.run(
            [str(program.PROGRAM.resolve())] + [f"--{k}={v}" for k, v in flags.items()],
            capture_output=True, timeout=120, preexec_fn=preexec_fn,
            env={**os.environ, "TMPDIR": str(work), **env,
                 # A sanitized program takes a module after its runtime.
                 "ASAN_OPTIONS": ":".join(filter(None, (
                     os.environ.get("ASAN_OPTIONS"), "verify_asan_link_order=0")))})
        self.assertEqual(job.returncode, 0, job.stderr)
        bodies = program.frames(job.stdout)[0] if streamed else [job.stdout]
        return program.answer(bodies[-1])

    @unittest.skipUnless(program.DESCRIPTORS_CAN_RUN_OUT,
                         "the sanitizer's runtime ends a job out of descriptors as its own fault")
    def test_an_import_out_of_descriptors_answers_0_only_with_its_copies(self):
        # Under some limits the import can open its package but not open it again for the copies
        # of its pictures: the job fails, where a streamed workbook answered 0 without them.
        with tempfile.TemporaryDirectory() as folder:
            work = pathlib.Path(folder) / "work"
            for name, flags, streamed in self.jobs(work):
                if flags["cmd_type"] != IMPORT:
                    continue
                before = self.prepare(work, flags)
                self.run_job(work, flags, streamed, {})
                done = names(tree(work))
                for limit in range(5, 17):
                    with self.subTest(job=name, descriptors=limit):
                        self.prepare(work, flags)
                        def limited(limit=limit):
                            resource.setrlimit(resource.RLIMIT_NOFILE, (limit, limit))
                        answer = self.bare_job(work, flags, streamed, {}, limited)
                        if answer["retCode"] == 0:
                            self.assertEqual(names(tree(work)), done, answer)
                        else:
                            self.assertEqual(tree(work), before, answer)

    def test_an_import_that_cannot_open_its_package_again_for_the_copies_fails(self):
        # The imports open their package, and open it again for the copies of their pictures;
        # where the later opening fails they answered 0 without the copies. Each opening of the
        # source fails in turn: the job answers 0 with every copy, or fails and leaves nothing.
        preload = program.BINARY_DIR.resolve() / "bin" / "failing_opens.so"
        # The jobs that open their package again; a streamed presentation copies from the
        # package that its import reads.
        again = {"word import", "sheet import", "slide import", "streamed sheet import"}
        with tempfile.TemporaryDirectory() as folder:
            work = pathlib.Path(folder) / "work"
            for name, flags, streamed in self.jobs(work):
                if flags["cmd_type"] != IMPORT:
                    continue
                source = pathlib.Path(flags["src_path"])
                before = self.prepare(work, flags)
                self.bare_job(work, flags, streamed, {})
                done = names(tree(work))
                codes = set()
                for after in range(6):
                    with self.subTest(job=name, opens=after):
                        self.prepare(work, flags)
                        answer = self.bare_job(work, flags, streamed, {
                            "LD_PRELOAD": str(preload), "FAILING_OPENS_FILE": f"/{source.name}",
                            "FAILING_OPENS_AFTER": str(after)})
                        codes.add(answer["retCode"])
                        if answer["retCode"] == 0:
                            self.assertEqual(names(tree(work)), done, answer)
                            continue
                        self.assertEqual(tree(work), before, answer)
                        if answer["retCode"] == 1083:
                            self.assertIn(f"{source} cannot be opened for its copies: ",
                                          answer["retMsg"])
                with self.subTest(job=name):
                    self.assertEqual(1083 in codes, name in again, codes)

    @unittest.skipUnless(program.DESCRIPTORS_CAN_RUN_OUT,
                         "the sanitizer's runtime ends a job out of descriptors as its own fault")
    def test_an_html_import_out_of_descriptors_names_the_page_that_it_cannot_open(self):
        with tempfile.TemporaryDirectory() as folder:
            page = pathlib.Path(folder) / "page.html"
            page.write_text("<html><body><p>Kept words</p></body></html>")
            flags = {"doc_type": WORD, "cmd_type": IMPORT, "out_type": JSON, "src_path": page,
                     "dst_path": pathlib.Path(folder) / "model.json"}
            refused = 0
            for limit in range(5, 17):
                with self.subTest(descriptors=limit):
                    def limited(limit=limit):
                        resource.setrlimit(resource.RLIMIT_NOFILE, (limit, limit))
                    job = subprocess.run(
                        [str(program.PROGRAM.resolve())] + [f"--{k}={v}" for k, v in flags.items()],
                        capture_output=True, timeout=120, preexec_fn=limited)
                    answer = program.answer(job.stdout)
                    if answer["retCode"] == 0:
                        continue
                    refused += 1
                    self.assertEqual(answer["retCode"], 30002, answer)
                    self.assertIn(f"Error:[open file failed: {page} cannot be opened: Too many "
                                  "open files]", answer["retMsg"])
            self.assertGreater(refused, 0)


if __name__ == "__main__":
    unittest.main()
