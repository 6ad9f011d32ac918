"""A job that crashes midway, as a fault would end it: it answers as a crash answers and removes
what it made, its work folders and its copies in tmp_path, as a stop does."""

import fcntl
import itertools
import os
import pathlib
import resource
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
from program import IMPORT, JSON, W2W, WORD

SHEET, SLIDE = 1, 4
URLS = {"img_uri_pattern": "https://s/i", "att_uri_pattern": "https://s/a"}
CRASHES = (1030, 1031)
# Faults of the program's own code, and the end of the CPU time that a limit gives it.
FAULTS = (signal.SIGSEGV, signal.SIGABRT, signal.SIGBUS, signal.SIGFPE, signal.SIGILL,
          signal.SIGTRAP, signal.SIGSYS, signal.SIGXCPU)


# The signals that a fault is sent with from outside (as a service's limit or an operator sends
# them), each to a job whose answer waits for a reader that has stalled.
SENT = (signal.SIGBUS, signal.SIGABRT, signal.SIGXCPU)
# Far more than a pipe holds (64 KiB), so that its writer waits for the reader midway.
PICTURES = 3000
PRELOAD = program.BINARY_DIR.resolve() / "bin" / "signal_at_call.so"
# A sanitized program takes the module after its runtime.
ASAN = {"ASAN_OPTIONS": ":".join(filter(None, (os.environ.get("ASAN_OPTIONS"),
                                                 "verify_asan_link_order=0")))}
# The thread sanitizer's runtime holds back a signal that the code does not cause until the thread
# reaches a call where it may take it, and then runs the handler with every signal blocked: a real
# fault in that handler is then the system's, which ends the process unanswered.
HANDLERS_BLOCK_FAULTS = "thread" in os.environ.get("BREVANE_SANITIZERS", "")
# Writes a workbook of 400 rows of text that does not compress, so that each slice of 200 rows
# goes out as a frame of well over 64 KiB.
WRITE_LARGE = r"""
import openpyxl, random, string, sys
random.seed(7)
w = openpyxl.Workbook()
for row in range(1, 401):
    w.active.append(["".join(random.choices(string.ascii_letters, k=80)) for _ in range(10)])
w.save(sys.argv[1])
"""


# How the tests end a job whose answer waits for its reader: each signal sent from outside, and a
# fault of the thread that writes the answer, 70,000 bytes into it, a real one (SIGSEGV) or one
# that it raises.
ENDS = [(sig.name, sig, None) for sig in SENT] + [
    (f"{sig.name} of the writer", None,
     {"LD_PRELOAD": str(PRELOAD), "SIGNAL_AT_OUTPUT": "70000",
      "SIGNAL_AT_CALL_SIGNAL": str(int(sig)), **ASAN})
    for sig in (signal.SIGSEGV, signal.SIGBUS)]


def files_below(folder):
    return sorted(str(p.relative_to(folder)) for p in pathlib.Path(folder).rglob("*"))


def stalled(flags, sig=None, env=None):
    """Runs the job of `flags` for a reader that takes the first byte of its answer and then stalls
    while the rest waits, sending `sig` to the job once its writer waits for that reader; returns
    the process and all that it wrote."""
    job = subprocess.Popen(
        [str(program.PROGRAM.resolve())] + [f"--{k}={v}" for k, v in flags.items()],
        stdout=subprocess.PIPE, stderr=subprocess.PIPE, env={**os.environ, **(env or {})}, bufsize=0)
    first = job.stdout.read(1)
    if sig is not None:
        # Until the pipe is full, but for the page that the first byte was read from.
        room = fcntl.fcntl(job.stdout, fcntl.F_GETPIPE_SZ) - 4096
        deadline = time.monotonic() + 60
        while struct.unpack("i", fcntl.ioctl(job.stdout, termios.FIONREAD, b"\0" * 4))[0] < room:
            if time.monotonic() > deadline:
                raise AssertionError("the job's writer never filled the pipe")
            time.sleep(0.001)
        # The reader goes on once a thread of the job has taken the signal.
        program.signal_taken(job, sig)
    rest, errors = job.communicate(timeout=120)
    job.stderr_text = errors
    return job, first + rest


class CrashedJobTest(unittest.TestCase):
    def crash(self, flags, folder, after, sig=signal.SIGSEGV):
        """Runs the job of `flags` with the system's temporary folder in `folder`, crashing by `sig`
        as it puts a picture in place after `after` others; returns its answer, checked to be a
        crash answer."""
        preload = program.BINARY_DIR.resolve() / "bin" / "crash_on_rename.so"
        job = subprocess.run(
            [str(program.PROGRAM.resolve())] + [f"--{k}={v}" for k, v in flags.items()],
            capture_output=True, timeout=60,
            env={**os.environ, "TMPDIR": str(folder), "LD_PRELOAD": str(preload),
                 "CRASH_ON_RENAME_SUFFIX": ".png", "CRASH_ON_RENAME_AFTER": str(after),
                 "CRASH_ON_RENAME_SIGNAL": str(int(sig)),
                 # A sanitized program takes the module after its runtime.
                 "ASAN_OPTIONS": ":".join(filter(None, (
                     os.environ.get("ASAN_OPTIONS"), "verify_asan_link_order=0")))})
        self.assertEqual(job.returncode, 0, job.stderr)
        self.assertEqual(job.stdout.count(b"\n"), 1, job.stdout)
        answer = program.answer(job.stdout)
        self.assertIn(answer["retCode"], CRASHES, answer)
        self.assertIn(f"catch signal: {int(sig)}\n#0:", answer["retMsg"])
        words = ("the job used up the CPU time that a limit gives it (signal 24)"
                 if sig == signal.SIGXCPU else f"the program crashed on signal {int(sig)}")
        self.assertIn(f"Error:[{words}", answer["retMsg"])
        return answer

    def streamed(self, flags, folder, env=None, file_size_limit=None):
        """Runs the streamed job of `flags` with the system's temporary folder in `folder`; returns
        its frames, checked to end with one failure frame, chunk 0 of 0, whose message ends with the
        timing line."""
        def limit():
            resource.setrlimit(resource.RLIMIT_FSIZE, (file_size_limit, file_size_limit))
        job = subprocess.run(
            [str(program.PROGRAM.resolve())] + [f"--{k}={v}" for k, v in flags.items()],
            capture_output=True, timeout=60, env={**os.environ, "TMPDIR": str(folder), **(env or {})},
            preexec_fn=limit if file_size_limit is not None else None)
        self.assertEqual(job.returncode, 0, job.stderr)
        bodies, outside = program.frames(job.stdout)
        self.assertEqual(outside, b"")
        frames = [program.answer(body) for body in bodies]
        self.assertTrue(frames, job.stderr)
        last = frames[-1]
        self.assertEqual([f for f in frames if f["retCode"] != 0], [last], frames)
        self.assertEqual((last["chunkIndex"], last["chunkTotal"]), (0, 0), last)
        # The log, the trace and the words of the failure, followed by the timing line.
        self.assertRegex(last["retMsg"], r"\S@TimePointBegin\d+\|\d+@TimePointEnd$")
        return frames

    def test_a_streamed_import_answers_a_fault_and_a_file_size_limit_in_its_last_frame(self):
        preload = program.BINARY_DIR.resolve() / "bin" / "crash_on_rename.so"
        for kind, sig in ((kind, sig) for kind in KINDS[1:] for sig in FAULTS):
            with self.subTest(kind=kind.extension, signal=sig.name), \
                    tempfile.TemporaryDirectory() as folder:
                work = pathlib.Path(folder)
                source = kind.write(work / f"pic.{kind.extension}")
                flags = {"doc_type": kind.doc_type, "cmd_type": IMPORT, "out_type": JSON,
                         "async_switch": 1, "src_path": source, "dst_path": work / "result",
                         "tmp_path": work / "made" / "tmp", **URLS}
                last = self.streamed(flags, work, env={
                    "LD_PRELOAD": str(preload), "CRASH_ON_RENAME_SUFFIX": ".png",
                    "CRASH_ON_RENAME_AFTER": "0", "CRASH_ON_RENAME_SIGNAL": str(int(sig)),
                    "ASAN_OPTIONS": ":".join(filter(None, (
                        os.environ.get("ASAN_OPTIONS"), "verify_asan_link_order=0")))})[-1]
                self.assertIn(last["retCode"], CRASHES, last)
                self.assertIn(f"catch signal: {int(sig)}\n#0:", last["retMsg"])
                words = ("the job used up the CPU time that a limit gives it (signal 24)"
                         if sig == signal.SIGXCPU else f"the program crashed on signal {int(sig)}")
                self.assertIn(words, last["retMsg"])
                self.assertEqual(files_below(work), [source.name])
        # A picture larger than a file may grow fails its copy, as in the whole import.
        for kind in KINDS[1:]:
            with self.subTest(kind=kind.extension, limit="file size"), \
                    tempfile.TemporaryDirectory() as folder:
                work = pathlib.Path(folder)
                source = kind.write(work / f"pic.{kind.extension}",
                                    docx.PICTURE_BYTES + bytes(200_000))
                flags = {"doc_type": kind.doc_type, "cmd_type": IMPORT, "out_type": JSON,
                         "async_switch": 1, "src_path": source, "dst_path": work / "result",
                         "tmp_path": work / "made" / "tmp", **URLS}
                last = self.streamed(flags, work, file_size_limit=100_000)[-1]
                self.assertEqual(last["retCode"], 1070, last)
                self.assertIn("File too large", last["retMsg"])
                self.assertEqual(files_below(work), [source.name])

    def test_a_fault_while_a_long_answer_waits_for_its_reader_leaves_one_answer_that_parses(self):
        # A fault sent from outside, or a real one of the thread that writes, once part of the
        # answer is out: the line goes out whole, and the job has answered.
        with tempfile.TemporaryDirectory() as folder:
            work = pathlib.Path(folder)
            page = work / "page.html"
            page.write_text("<html><body>" + "".join(
                f'<p><img src="https://pictures.example/{n}.png"></p>' for n in range(PICTURES))
                + "</body></html>")
            flags = {"doc_type": WORD, "cmd_type": IMPORT, "out_type": JSON, "src_path": page,
                     "dst_path": work / "model.json", "tmp_path": work / "tmp",
                     "html_res_switch": 1}
            line = program.run(flags).stdout
            self.assertGreater(len(line), 1 << 17)
            whole = program.answer(line)
            for name, sig, env in ENDS:
                with self.subTest(end=name):
                    job, output = stalled(flags, sig, env)
                    self.assertEqual(job.returncode, 0, job.stderr_text)
                    self.assertEqual(output.count(b"\n"), 1, output[-300:])
                    answer = program.answer(output)
                    self.assertEqual(answer["retCode"], 0, answer["retMsg"])
                    self.assertEqual(answer["data"], whole["data"])

    def test_a_fault_while_a_long_frame_waits_for_its_reader_follows_that_frame(self):
        with tempfile.TemporaryDirectory() as folder:
            work = pathlib.Path(folder)
            source = work / "large.xlsx"
            program.judge(WRITE_LARGE, source)
            flags = {"doc_type": SHEET, "cmd_type": IMPORT, "out_type": JSON, "async_switch": 1,
                     "src_path": source, "dst_path": work / "result",
                     "tmp_path": work / "made" / "tmp", **URLS}
            for name, sig, env in ENDS:
                with self.subTest(end=name):
                    job, output = stalled(flags, sig, env)
                    self.assertEqual(job.returncode, 0, job.stderr_text)
                    bodies, outside = program.frames(output)
                    self.assertEqual(outside, b"")
                    frames = [program.answer(body) for body in bodies]
                    self.assertGreater(len(bodies[0]), 1 << 16)
                    last = frames[-1]
                    self.assertEqual([f for f in frames if f["retCode"] != 0], [last])
                    self.assertIn(last["retCode"], CRASHES, last)
                    self.assertEqual(files_below(work), [source.name])

    def test_a_fault_while_the_failure_frame_is_written_adds_no_answer(self):
        # The frame that ends a failed stream answers the job, as the end frame of one that went
        # well does: a fault of the thread that writes it, 20 bytes into it, lets it out whole and
        # adds no crash frame after it. One source fails before the import reads it, one as it
        # reads it.
        with tempfile.TemporaryDirectory() as folder:
            work = pathlib.Path(folder)
            (work / "words.bin").write_text("no workbook and no deck")
            for kind, source, sig in itertools.product(KINDS[1:], ("missing", "words.bin"),
                                                       (signal.SIGSEGV, signal.SIGBUS)):
                with self.subTest(kind=kind.extension, source=source, signal=sig.name):
                    flags = {"doc_type": kind.doc_type, "cmd_type": IMPORT, "out_type": JSON,
                             "async_switch": 1, "src_path": work / source,
                             "dst_path": work / "result", "tmp_path": work / "tmp", **URLS}
                    whole = program.frames(program.run(flags).stdout)[0]
                    job = subprocess.run(
                        [str(program.PROGRAM.resolve())] + [f"--{k}={v}" for k, v in flags.items()],
                        capture_output=True, timeout=60,
                        env={**os.environ, "LD_PRELOAD": str(PRELOAD), "SIGNAL_AT_OUTPUT": "20",
                             "SIGNAL_AT_CALL_SIGNAL": str(int(sig)), **ASAN})
                    self.assertEqual(job.returncode, 0, job.stderr)
                    bodies, outside = program.frames(job.stdout)
                    self.assertEqual(outside, b"")
                    self.assertEqual(len(bodies), 1, bodies)
                    self.assertEqual(len(whole), 1, whole)
                    answer, expected = program.answer(bodies[0]), program.answer(whole[0])
                    self.assertNotIn(answer["retCode"], CRASHES + (0,), answer)
                    self.assertEqual(answer["retCode"], expected["retCode"], answer)
                    self.assertEqual(files_below(work), ["words.bin"])

    def test_a_crashed_import_removes_the_folders_and_copies_it_made(self):
        for earlier in (False, True):
            with self.subTest(earlier=earlier), tempfile.TemporaryDirectory() as folder:
                work = pathlib.Path(folder)
                deck = pptx.write(
                    work / "pictured.pptx", [[pptx.picture(f"rIdM{i}")] for i in range(1, 9)],
                    media=[(f"image{i}.png", docx.PICTURE_BYTES + bytes([i]) * i)
                           for i in range(1, 9)])
                tmp = work / "made" / "tmp"
                if earlier:
                    tmp.mkdir(parents=True)
                    (tmp / "earlier.png").write_bytes(b"a copy of an earlier job")
                self.crash({"doc_type": SLIDE, "cmd_type": IMPORT, "out_type": JSON,
                            "src_path": deck, "dst_path": work / "result",
                            "tmp_path": tmp, **URLS}, work, after=3)
                made = ["made", "made/tmp", "made/tmp/earlier.png"] if earlier else []
                self.assertEqual(files_below(work), made + [deck.name])

    def test_every_fault_and_the_end_of_cpu_time_answer_as_a_crash_does(self):
        for sig in FAULTS:
            with self.subTest(signal=sig.name), tempfile.TemporaryDirectory() as folder:
                work = pathlib.Path(folder)
                source = KINDS[0].write(work / f"pic.{KINDS[0].extension}")
                self.crash({"doc_type": KINDS[0].doc_type, "cmd_type": IMPORT, "out_type": JSON,
                            "src_path": source, "dst_path": work / "result",
                            "tmp_path": work / "made" / "tmp", **URLS}, work, after=0, sig=sig)
                self.assertEqual(files_below(work), [source.name])

    def test_a_crashed_round_trip_removes_its_work_folder(self):
        for kind in KINDS:
            for temporary in (False, True):
                with self.subTest(kind=kind.extension, tmp_path=temporary), \
                        tempfile.TemporaryDirectory() as folder:
                    work = pathlib.Path(folder)
                    source = kind.write(work / f"pic.{kind.extension}")
                    flags = {"doc_type": kind.doc_type, "cmd_type": W2W, "src_path": source,
                             "dst_path": work / f"out.{kind.extension}"}
                    if temporary:
                        flags["tmp_path"] = work / "tmp"
                    self.crash(flags, work, after=0)
                    self.assertEqual(files_below(work), [source.name])

    def test_a_fault_while_a_stop_or_a_crash_is_answered_ends_that_answer(self):
        # The answer of a stop or of the end of the job's CPU time, 20 bytes into it, meets a real
        # fault of the thread that writes it: the rest of it goes out, and nothing after it.
        with tempfile.TemporaryDirectory() as folder:
            work = pathlib.Path(folder)
            source = docx.write(work / "long.docx", docx.paragraphs(
                *(f"Paragraph {i} of a document that takes a while" for i in range(40_000))))
            flags = {"doc_type": WORD, "cmd_type": IMPORT, "out_type": JSON, "src_path": source,
                     "dst_path": work / "result", "tmp_path": work / "made" / "tmp", **URLS}
            for sig, codes in ((signal.SIGTERM, (1093,)), (signal.SIGXCPU, CRASHES)):
                with self.subTest(signal=sig.name):
                    # The stop is taken on a thread of its own, the end of the CPU time by a
                    # handler.
                    if sig == signal.SIGXCPU and HANDLERS_BLOCK_FAULTS:
                        self.skipTest("the sanitizer's runtime blocks faults in a signal handler")
                    job = subprocess.Popen(
                        [str(program.PROGRAM.resolve())] + [f"--{k}={v}" for k, v in flags.items()],
                        stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                        env={**os.environ, "LD_PRELOAD": str(PRELOAD), "SIGNAL_AT_OUTPUT": "20",
                             "SIGNAL_AT_CALL_SIGNAL": str(int(signal.SIGSEGV)), **ASAN})
                    # Once the job has its handlers, which it sets before its work begins: the
                    # stops are held from its first instruction, but a fault that comes earlier
                    # ends it unanswered.
                    program.await_handler(job, signal.SIGXCPU)
                    job.send_signal(sig)
                    output, errors = job.communicate(timeout=60)
                    self.assertEqual(job.returncode, 0, errors)
                    self.assertEqual(output.count(b"\n"), 1, output)
                    self.assertIn(program.answer(output)["retCode"], codes)
                    self.assertEqual(files_below(work), [source.name])

    def test_a_limit_on_cpu_time_that_a_shell_sets_is_answered(self):
        # `ulimit -t` sets the soft and the hard limit alike, and at the hard limit the system ends
        # the job unanswered: the job answers the soft limit a second before. The import takes
        # far longer than the limit.
        with tempfile.TemporaryDirectory() as folder:
            work = pathlib.Path(folder)
            source = docx.write(work / "long.docx", docx.paragraphs(
                *(f"Paragraph {i} of a document far too long for its time" for i in range(400_000))))
            flags = {"doc_type": KINDS[0].doc_type, "cmd_type": IMPORT, "out_type": JSON,
                     "src_path": source, "dst_path": work / "result",
                     "tmp_path": work / "made" / "tmp", **URLS}
            job = subprocess.run(
                [str(program.PROGRAM.resolve())] + [f"--{k}={v}" for k, v in flags.items()],
                capture_output=True, timeout=120, env={**os.environ, "TMPDIR": str(work)},
                preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_CPU, (2, 2)))
            self.assertEqual(job.returncode, 0, job.stderr)
            self.assertEqual(job.stdout.count(b"\n"), 1, job.stdout)
            answer = program.answer(job.stdout)
            self.assertIn(answer["retCode"], CRASHES, answer)
            self.assertIn("Error:[the job used up the CPU time that a limit gives it (signal 24)",
                          answer["retMsg"])
            self.assertEqual(files_below(work), [source.name])


if __name__ == "__main__":
    unittest.main()
