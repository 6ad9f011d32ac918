"""A job stopped by a signal, as a service times one out: it ends the converter that it runs,
removes its work folders, leaves dst_path as it was and answers once."""

import csv
import itertools
import json
import os
import pathlib
import select
import shutil
import signal
import struct
import subprocess
import tempfile
import time
import zipfile
import unittest

import docx
import pptx
import program
from program import BYTES, EXPORT, IMPORT, JSON, W2W, WORD

SHEET = 1

# Runs the office program, then stays as long as a converter that hangs would: the stop comes while
# it runs, after it has filled its profile in the job's work folder.
SLOW_CONVERTER = """#!/bin/sh
echo $$ > "{pid_file}"
"{soffice}" "$@"
touch "{pid_file}.converted"
exec sleep 300
"""


def read_exactly(stream, size):
    """The next `size` bytes of an unbuffered stream, or fewer where it ends."""
    data = b""
    while len(data) < size and (more := stream.read(size - len(data))):
        data += more
    return data


def ended(pid):
    """Whether the process is gone, or dead and waiting to be reaped."""
    try:
        state = pathlib.Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()[0]
    except FileNotFoundError:
        return True
    return state in ("Z", "X")


@unittest.skipUnless(shutil.which("soffice"), "LibreOffice is not installed")
class StoppedJobTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.sources = pathlib.Path(tempfile.mkdtemp())
        package = cls.sources / "legacy.docx"
        docx.write(package, docx.paragraphs("Stopped"))
        cls.source = program.legacy_copy(package, "doc")
        # A legacy workbook whose stream is far longer than a pipe holds.
        table = cls.sources / "table.csv"
        table.write_text("".join(f"{row},text {row},{row / 2},more words\n" for row in range(6000)))
        model, workbook = cls.sources / "table.pb", cls.sources / "table.xlsx"
        for command, flags in ((IMPORT, {"src_path": table, "dst_path": model, "out_type": BYTES}),
                               (EXPORT, {"src_path": model, "dst_path": workbook})):
            answer = program.respond({"doc_type": SHEET, "cmd_type": command, **flags})
            assert answer["retCode"] == 0, answer
        cls.workbook = program.legacy_copy(workbook, "xls")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.sources)

    def test_a_stopped_legacy_round_trip_answers_and_leaves_nothing(self):
        for stop in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal=stop.name), tempfile.TemporaryDirectory() as folder:
                folder = pathlib.Path(folder)
                work = folder / "work"
                work.mkdir()
                (work / "kept.txt").write_text("the service's own")
                destination = folder / "out.docx"
                destination.write_bytes(b"an earlier result")
                pid_file = folder / "converter.pid"
                converter = folder / "slow_soffice"
                converter.write_text(SLOW_CONVERTER.format(pid_file=pid_file,
                                                           soffice=shutil.which("soffice")))
                converter.chmod(0o755)
                job = subprocess.Popen(
                    [str(program.PROGRAM.resolve()), f"--doc_type={WORD}", f"--cmd_type={W2W}",
                     f"--src_path={self.source}", f"--dst_path={destination}",
                     f"--tmp_path={work}"],
                    stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                    env={**os.environ, "DOC_CONVERT_SOFFICE": str(converter)},
                )
                # Until the office program has converted the file into the work folder, then a
                # second more.
                deadline = time.monotonic() + 120
                while not pathlib.Path(f"{pid_file}.converted").exists():
                    self.assertLess(time.monotonic(), deadline, "the converter never ran")
                    if job.poll() is not None:
                        self.fail(f"the job ended first: {job.communicate()}")
                    time.sleep(0.1)
                time.sleep(1)
                job.send_signal(stop)
                output, errors = job.communicate(timeout=60)
                self.assertEqual(job.returncode, 0, errors)
                text = output.decode()
                self.assertEqual(text.count("\n"), 1, text)
                self.assertTrue(text.endswith("\n"), text)
                answer = json.loads(text)
                program.check_message(answer)
                self.assertEqual(answer["retCode"], 1093, answer)
                self.assertIn(f"stopped by {stop.name}", answer["retMsg"])
                self.assertEqual(sorted(path.name for path in work.iterdir()), ["kept.txt"])
                self.assertEqual(destination.read_bytes(), b"an earlier result")
                self.assertEqual(sorted(path.name for path in folder.iterdir()),
                                 ["converter.pid", "converter.pid.converted", "out.docx", "slow_soffice",
                                  "work"])
                pid = int(pid_file.read_text())
                deadline = time.monotonic() + 10
                while not ended(pid) and time.monotonic() < deadline:
                    time.sleep(0.1)
                self.assertTrue(ended(pid), "the converter runs on")


    def test_a_streamed_job_whose_reader_goes_away_leaves_nothing(self):
        with tempfile.TemporaryDirectory() as folder:
            work = pathlib.Path(folder)
            job = subprocess.Popen(
                [str(program.PROGRAM.resolve()), f"--doc_type={SHEET}", f"--cmd_type={IMPORT}",
                 "--async_switch=1", f"--out_type={JSON}", f"--src_path={self.workbook}",
                 f"--dst_path={work / 'unused'}", f"--tmp_path={work}",
                 "--img_uri_pattern=https://s/i", "--att_uri_pattern=https://s/a"],
                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            # The first frame comes once the converter has made its package in the work folder.
            job.stdout.read(len(program.FRAME_MARKER))
            job.stdout.close()
            errors = job.stderr.read()
            self.assertEqual(job.wait(timeout=60), program.ANSWER_LOST, errors)
            self.assertEqual(os.listdir(work), [])


# The signals that stop a job: a service's time-out, the terminal's interrupt, quit and hang-up, and
# those that a caller may send of its own accord, whose default would end the job unanswered.
STOPS = {signal.SIGTERM, signal.SIGINT, signal.SIGHUP, signal.SIGQUIT, signal.SIGUSR1,
         signal.SIGUSR2, signal.SIGALRM, signal.SIGVTALRM, signal.SIGPROF, signal.SIGIO,
         signal.SIGPWR, signal.SIGSTKFLT}
SLIDE = 4
URLS = {"img_uri_pattern": "https://s/i", "att_uri_pattern": "https://s/a"}


class StoppedEarlyTest(unittest.TestCase):
    """Stops that come before the job has got far."""

    @classmethod
    def setUpClass(cls):
        cls.sources = pathlib.Path(tempfile.mkdtemp())
        # Slides whose frames fill the pipe that no one reads, each with a picture of its own.
        cls.deck = pptx.write(
            cls.sources / "pictured.pptx",
            [[pptx.text_box([["words " * 2000]]), pptx.picture(f"rIdM{i}")] for i in range(1, 41)],
            media=[(f"image{i}.png", docx.PICTURE_BYTES + bytes([i]) * i) for i in range(1, 41)])

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.sources)

    def deck_import(self, work, streamed):
        """The command line that imports the deck into the folder `work`."""
        flags = {"doc_type": SLIDE, "cmd_type": IMPORT, "out_type": JSON,
                 "async_switch": int(streamed), "src_path": self.deck,
                 "dst_path": work / "result", "tmp_path": work / "tmp", **URLS}
        return [str(program.PROGRAM.resolve())] + [f"--{k}={v}" for k, v in flags.items()]

    def test_a_stop_before_the_program_runs_is_answered_when_the_caller_holds_it(self):
        # A caller that starts the program with the stop signals blocked leaves no moment at which
        # a stop ends it unanswered: the program takes the stop once it can answer. The stop comes
        # before the program is loaded, held across exec; one sent once the program runs could
        # come, on a loaded machine, after the job has put its result in place and answered.
        def stopped_before_exec():
            signal.pthread_sigmask(signal.SIG_BLOCK, STOPS)
            os.kill(os.getpid(), signal.SIGTERM)
        for streamed, _ in itertools.product((False, True), range(3)):
            with self.subTest(streamed=streamed), tempfile.TemporaryDirectory() as folder:
                work = pathlib.Path(folder)
                job = subprocess.Popen(
                    self.deck_import(work, streamed),
                    stdout=subprocess.PIPE, stderr=subprocess.PIPE, preexec_fn=stopped_before_exec)
                output, errors = job.communicate(timeout=60)
                self.assertEqual(job.returncode, 0, errors)
                if streamed:
                    # Taken before the job does any work: the failure frame alone.
                    bodies, outside = program.frames(output)
                    self.assertEqual((len(bodies), outside), (1, b""))
                    answer = program.answer(bodies[0])
                else:
                    answer = program.answer(output)
                self.assertEqual(answer["retCode"], 1093, answer)
                self.assertEqual(os.listdir(work), [])

    def test_a_stop_while_the_libraries_start_is_answered(self):
        # The stop comes from a library's initialiser, before the C++ library and the allocator
        # have set themselves up and before any initialiser of the program: the program holds it
        # from its first instruction on, and the job answers it before it does any work, also
        # where the thread that takes the stops runs late, as on a loaded machine, while the job
        # would have written frames of its slides or even ended.
        preload = program.BINARY_DIR.resolve() / "bin" / "stop_on_load.so"
        cases = [(stop, streamed, 0) for stop in sorted(STOPS) for streamed in (False, True)]
        cases += [(signal.SIGTERM, streamed, late) for streamed in (False, True)
                  for late in (50, 300)]
        for stop, streamed, late in cases:
            with self.subTest(signal=stop.name, streamed=streamed, late=late), \
                    tempfile.TemporaryDirectory() as folder:
                work = pathlib.Path(folder)
                job = subprocess.run(
                    self.deck_import(work, streamed), capture_output=True, timeout=60,
                    env={**os.environ, "LD_PRELOAD": str(preload), "STOP_ON_LOAD": str(int(stop)),
                         "STOP_ON_LOAD_LATE_MS": str(late),
                         # A sanitized program takes the module after its runtime.
                         "ASAN_OPTIONS": ":".join(filter(None, (
                             os.environ.get("ASAN_OPTIONS"), "verify_asan_link_order=0")))})
                self.assertEqual(job.returncode, 0, job.stderr)
                if streamed:
                    bodies, outside = program.frames(job.stdout)
                    self.assertEqual((len(bodies), outside), (1, b""))
                    answer = program.answer(bodies[0])
                else:
                    self.assertEqual(job.stdout.count(b"\n"), 1, job.stdout)
                    answer = program.answer(job.stdout)
                self.assertEqual(answer["retCode"], 1093, answer)
                self.assertIn(f"stopped by {stop.name}", answer["retMsg"])
                self.assertEqual(os.listdir(work), [])

    def test_a_stop_of_a_job_that_streams_nothing_is_answered_by_a_failure_frame(self):
        # A word import with async_switch 1, and a job of any kind with another value but 0, print
        # nothing of their own, not even a failure; a stop is answered as in a stream all the same.
        preload = program.BINARY_DIR.resolve() / "bin" / "stop_on_load.so"
        with tempfile.TemporaryDirectory() as folder:
            work = pathlib.Path(folder)
            document = docx.write(work / "words.docx", docx.paragraphs("Stopped"))
            for doc_type, source, switch, kind in ((WORD, document, 1, "kDoc"),
                                                   (WORD, document, 2, "kDoc"),
                                                   (SLIDE, self.deck, 2, "kSlide")):
                with self.subTest(doc_type=doc_type, async_switch=switch):
                    flags = {"doc_type": doc_type, "cmd_type": IMPORT, "out_type": JSON,
                             "async_switch": switch, "src_path": source,
                             "dst_path": work / "result", "tmp_path": work / "tmp", **URLS}
                    job = subprocess.run(
                        [str(program.PROGRAM.resolve())] + [f"--{k}={v}" for k, v in flags.items()],
                        capture_output=True, timeout=60,
                        env={**os.environ, "LD_PRELOAD": str(preload),
                             "STOP_ON_LOAD": str(int(signal.SIGTERM)),
                             "ASAN_OPTIONS": ":".join(filter(None, (
                                 os.environ.get("ASAN_OPTIONS"), "verify_asan_link_order=0")))})
                    self.assertEqual(job.returncode, 0, job.stderr)
                    bodies, outside = program.frames(job.stdout)
                    self.assertEqual((len(bodies), outside), (1, b""))
                    answer = program.answer(bodies[0])
                    self.assertEqual((answer["retCode"], answer["dataType"]), (1093, kind), answer)
                    self.assertEqual((answer["chunkIndex"], answer["chunkTotal"]), (0, 0), answer)
                    self.assertEqual(sorted(os.listdir(work)), ["words.docx"])

    def test_a_stopped_import_removes_the_copies_it_made(self):
        # tmp_path there before the job, with an earlier job's copy; made by the job; made by the
        # job, and then given a file by another job, which stays with the folder.
        for earlier, other in ((False, False), (True, False), (False, True)):
            with self.subTest(earlier=earlier, other=other), \
                    tempfile.TemporaryDirectory() as folder:
                tmp = pathlib.Path(folder) / "tmp"
                if earlier:
                    tmp.mkdir()
                    (tmp / "earlier.png").write_bytes(b"a copy of an earlier job")
                flags = {"doc_type": SLIDE, "cmd_type": IMPORT, "out_type": JSON,
                         "async_switch": 1, "src_path": self.deck,
                         "dst_path": pathlib.Path(folder) / "unused", "tmp_path": tmp, **URLS}
                job = subprocess.Popen(
                    [str(program.PROGRAM.resolve())] + [f"--{k}={v}" for k, v in flags.items()],
                    stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                # Until it has copied pictures; its frames wait for a reader meanwhile.
                deadline = time.monotonic() + 60
                while len(list(tmp.glob("*.png")) if tmp.exists() else []) < 2 + earlier:
                    self.assertLess(time.monotonic(), deadline, "no picture was copied")
                    self.assertIsNone(job.poll(), "the job ended first")
                    time.sleep(0.001)
                if other:
                    (tmp / "other.dat").write_bytes(b"another job's")
                job.send_signal(signal.SIGTERM)
                # Until the stop has taken its copies down, which it does once no frame of the job
                # may begin: the frames wait for this reader, so the job cannot end first, however
                # late the thread that takes the stops runs.
                deadline = time.monotonic() + 60
                while tmp.exists() and set(os.listdir(tmp)) - {"earlier.png", "other.dat"}:
                    self.assertLess(time.monotonic(), deadline, "the stop took nothing down")
                    time.sleep(0.001)
                output, errors = job.communicate(timeout=60)
                self.assertEqual(job.returncode, 0, errors)
                bodies, _ = program.frames(output)
                self.assertEqual(program.answer(bodies[-1])["retCode"], 1093)
                self.assertEqual(os.listdir(folder), ["tmp"] if earlier or other else [])
                if earlier or other:
                    self.assertEqual(os.listdir(tmp), ["earlier.png"] if earlier else ["other.dat"])


    def test_a_stop_takes_nothing_from_a_job_that_shares_its_folder(self):
        # Two imports of one deck into one new tmp_path: the copies of the first are those of the
        # second, which puts its own in their place, and the folder is the first one's. A stop of
        # the first while the second runs leaves the second all that it needs.
        with tempfile.TemporaryDirectory() as folder:
            work = pathlib.Path(folder)
            tmp = work / "made" / "tmp"
            jobs = []
            for name in ("stopped", "running"):
                flags = {"doc_type": SLIDE, "cmd_type": IMPORT, "out_type": JSON,
                         "async_switch": 1, "src_path": self.deck, "dst_path": work / name,
                         "tmp_path": tmp, **URLS}
                jobs.append(subprocess.Popen(
                    [str(program.PROGRAM.resolve())] + [f"--{k}={v}" for k, v in flags.items()],
                    stdout=subprocess.PIPE, stderr=subprocess.PIPE))
                # Until it has copied pictures and writes its frames, which wait for a reader.
                ready, _, _ = select.select([jobs[-1].stdout], [], [], 60)
                self.assertTrue(ready, "the job wrote nothing")
            stopped, running = jobs
            program.signal_taken(stopped, signal.SIGTERM)
            output, errors = stopped.communicate(timeout=60)
            self.assertEqual(stopped.returncode, 0, errors)
            self.assertEqual(program.answer(program.frames(output)[0][-1])["retCode"], 1093)
            output, errors = running.communicate(timeout=60)
            self.assertEqual(running.returncode, 0, errors)
            bodies, outside = program.frames(output)
            self.assertEqual(outside, b"")
            self.assertEqual({program.answer(body)["retCode"] for body in bodies}, {0})
            self.assertEqual(len(list(tmp.glob("*.png"))), 40)


class StoppedSheetJobTest(unittest.TestCase):
    """Jobs on a workbook large enough to be stopped while they write."""

    @classmethod
    def setUpClass(cls):
        cls.sources = pathlib.Path(tempfile.mkdtemp())
        cls.table = cls.sources / "table.csv"
        with open(cls.table, "w", newline="") as table:
            rows = csv.writer(table)
            for row in range(140_000):
                rows.writerow([row, f"text {row}", row / 2, "more words", row % 7, row * 3, "x",
                               "yy", row, "end"])
        cls.model = cls.sources / "table.pb"
        # A workbook streams in slices of rows, a table at once.
        cls.workbook = cls.sources / "table.xlsx"
        for command, flags in ((IMPORT, {"src_path": cls.table, "dst_path": cls.model,
                                         "out_type": BYTES}),
                               (EXPORT, {"src_path": cls.model, "dst_path": cls.workbook})):
            answer = program.respond({"doc_type": SHEET, "cmd_type": command, **flags})
            assert answer["retCode"] == 0, answer

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.sources)

    def start(self, flags):
        # Unbuffered, so that what is read before communicate() takes no more than it asks for:
        # communicate() reads the pipe itself and would miss what a buffer had read ahead.
        return subprocess.Popen([str(program.PROGRAM.resolve())]
                                + [f"--{name}={value}" for name, value in flags.items()],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, bufsize=0)

    def test_a_job_stopped_while_it_saves_its_package_leaves_no_file(self):
        # The stop is sent once the package is being written beside its result; on a busy machine
        # the job may finish renaming it into place first, when its answer is 0 and the result is
        # whole. Either way nothing is left half written; the stop must land mid-save at least once.
        stopped = 0
        for _ in range(8):
            with tempfile.TemporaryDirectory() as folder:
                out = pathlib.Path(folder)
                (out / "result.xlsx").write_bytes(b"an earlier result")
                job = self.start({"doc_type": SHEET, "cmd_type": EXPORT, "src_path": self.model,
                                  "dst_path": out / "result.xlsx"})
                # Until the package is being written beside its result.
                deadline = time.monotonic() + 60
                while len(os.listdir(out)) < 2:
                    self.assertLess(time.monotonic(), deadline, "the package was never saved")
                    if job.poll() is not None:
                        self.fail(f"the job ended first: {job.communicate()}")
                    time.sleep(0.001)
                job.send_signal(signal.SIGTERM)
                output, errors = job.communicate(timeout=60)
                self.assertEqual(job.returncode, 0, errors)
                answer = program.answer(output)
                self.assertEqual(os.listdir(out), ["result.xlsx"])
                if answer["retCode"] == 0:
                    self.assertTrue(zipfile.is_zipfile(out / "result.xlsx"))
                    continue
                self.assertEqual(answer["retCode"], 1093, answer)
                self.assertEqual((out / "result.xlsx").read_bytes(), b"an earlier result")
                stopped += 1
                break
        self.assertGreater(stopped, 0, "no stop landed while the package was saved")

    def test_a_streamed_job_stopped_midway_ends_its_stream_with_a_failure_frame(self):
        with tempfile.TemporaryDirectory() as folder:
            work = pathlib.Path(folder)
            job = self.start({"doc_type": SHEET, "cmd_type": IMPORT, "async_switch": 1,
                              "out_type": JSON, "src_path": self.workbook,
                              "dst_path": work / "unused", "tmp_path": work / "tmp",
                              "img_uri_pattern": "https://s/i", "att_uri_pattern": "https://s/a"})
            # The stream is far longer than the pipe holds: the job waits for this reader, and
            # the stop comes while it is under way.
            head = read_exactly(job.stdout, len(program.FRAME_MARKER) + 4)
            (length,) = struct.unpack("<i", head[-4:])
            first = head + read_exactly(job.stdout, length)
            program.signal_taken(job, signal.SIGTERM)
            output, errors = job.communicate(timeout=60)
            self.assertEqual(job.returncode, 0, errors)
            bodies, outside = program.frames(first + output)
            self.assertEqual(outside, b"")
            frames = [program.answer(body) for body in bodies]
            self.assertEqual(frames[0]["retCode"], 0, frames[0])
            self.assertNotIn({"isEnd": True}, [json.loads(f.get("info", "{}")) for f in frames])
            last = frames[-1]
            self.assertEqual([f["retCode"] for f in frames].count(1093), 1)
            self.assertEqual((last["retCode"], last["chunkIndex"], last["chunkTotal"]),
                             (1093, 0, 0), last)
            self.assertEqual(last["dataType"], "kSheet")
            self.assertIn("stopped by SIGTERM", last["retMsg"])
            self.assertRegex(last["retMsg"],
                             r"^the job was stopped by SIGTERM .*@TimePointBegin\d+\|\d+@TimePointEnd$")
            self.assertEqual(sorted(os.listdir(work)), [] if not (work / "tmp").exists()
                             else ["tmp"])


if __name__ == "__main__":
    unittest.main()
