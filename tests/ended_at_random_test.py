"""Jobs ended as a careless or hostile caller ends them, drawn at random from a fixed seed: a stop
or a fault sent after a random delay or raised at a random call on the job's files or on its
answer, a reader that stalls or goes away, and low limits on descriptors, memory, CPU time and file
sizes. Whatever the end, the job gives one answer that parses (one line of JSON, or whole frames
and then one end or failure frame) and exits 0; it answers 0 only with every output in place and
whole, and any other answer leaves its folder as it was: `dst_path` and the side files as they
were, no hidden temporary file, no work folder, no copy and no converter still running.

BREVANE_END_RUNS sets how many runs are drawn (300 by default; thousands for a sweep by hand),
BREVANE_END_SEED the seed, BREVANE_END_ONLY the runs to repeat (numbers, separated by commas),
BREVANE_END_LEGACY=1 adds legacy files (.doc, .xls, .ppt) where the office program is installed,
and BREVANE_END_WORKERS how many jobs run at once (4)."""

import collections
import concurrent.futures
import fcntl
import io
import json
import os
import pathlib
import random
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import zipfile
from typing import NamedTuple

import docx
import program
from crashed_job_test import WRITE_LARGE
from ended_job_test import tree, write_sources
from program import BYTES, CONVERT_OOXML, EXPORT, IMPORT, JSON, QUERY, W2W, WORD

SHEET, SLIDE = 1, 4
RUNS = int(os.environ.get("BREVANE_END_RUNS", "300"))
SEED = os.environ.get("BREVANE_END_SEED", "1")
ONLY = [int(n) for n in os.environ.get("BREVANE_END_ONLY", "").split(",") if n.strip()]
LEGACY = os.environ.get("BREVANE_END_LEGACY") == "1" and shutil.which("soffice")
WORKERS = int(os.environ.get("BREVANE_END_WORKERS", "4"))
SANITIZERS = os.environ.get("BREVANE_SANITIZERS", "")
# A sanitizer slows the program several times over.
SLOWDOWN = 10 if SANITIZERS else 1
URLS = {"img_uri_pattern": "https://s/i", "att_uri_pattern": "https://s/a"}
PRELOAD = program.BINARY_DIR.resolve() / "bin" / "signal_at_call.so"
# A sanitized program takes the module after its runtime.
ASAN = {"ASAN_OPTIONS": ":".join(filter(None, (os.environ.get("ASAN_OPTIONS"),
                                                 "verify_asan_link_order=0")))}
EARLIER = b"an earlier result"
EARLIER_COPY = b"a copy of an earlier job"
STOPS = (signal.SIGTERM, signal.SIGINT, signal.SIGHUP)
FAULTS = (signal.SIGSEGV, signal.SIGBUS, signal.SIGABRT, signal.SIGXCPU)
# Under the address sanitizer, the runs leave SIGSEGV and SIGBUS to the system until the program
# sets its handlers: the runtime catches them from its start and ends a job that has not yet set
# itself up with a report of its own, where without it the system ends the job unanswered, as the
# test expects. Nor does the runtime look for leaks as a job returns: it stops the job's threads
# from a process of its own for that, and a fault then ends the job with that process still there
# for a moment, to be taken for one that the job left running. The other tests look for leaks.
RUN_ASAN = {"ASAN_OPTIONS": ASAN["ASAN_OPTIONS"] + ":handle_segv=0:handle_sigbus=0:detect_leaks=0"}
# The thread sanitizer's runtime holds SIGXCPU back to a call where it may be taken, but takes
# SIGSEGV, SIGBUS and SIGABRT as faults of the code and runs the program's handler at once wherever
# the thread is: one that comes from outside while the thread holds the runtime's own lock runs the
# handler there, and its first atomic load waits on that lock for ever. Under it those three are
# left out of the random moments, and are still raised at a file call and in the writing thread.
SENT_FAULTS_LEFT_OUT = FAULTS[:3] if "thread" in SANITIZERS else ()
# The thread sanitizer's runtime, as it starts, maps its read-only data through a file
# `tsan.rodata.<pid>` that it makes in TMPDIR and removes at once: a stop that comes in between,
# before the program runs a line of its own, leaves that file behind. The job never made it, so
# under that runtime the judging of a run passes over it.
RUNTIME_FILE = "system/tsan.rodata." if "thread" in SANITIZERS else None
# The least that a pipe can hold, far less than most answers, so that a reader that stalls holds
# the job midway.
SMALL_PIPE = 4096
OLE = bytes.fromhex("d0cf11e0a1b11ae1")


class Job(NamedTuple):
    name: str
    flags: dict  # each path below the folder WORK, which a run replaces with its own
    streamed: bool
    long: bool = False  # takes seconds of CPU time, for the limits on it


WORK = pathlib.Path("/work-of-the-run")
# The files that a job writes and that may hold an earlier result before it.
OUTPUTS = ("dst_path", "uid_path", "comment_path")


def jobs(s, models, legacy):
    """The jobs drawn from, over the sources in `s`."""
    def imports(kind, source, streamed=False, out_type=JSON, **more):
        return {"doc_type": kind, "cmd_type": IMPORT, "out_type": out_type,
                "async_switch": int(streamed), "src_path": source, "dst_path": WORK / "result",
                "tmp_path": WORK / "made" / "tmp", **URLS, **more}
    def export(kind, extension, **more):
        return {"doc_type": kind, "cmd_type": EXPORT, "src_path": models[kind],
                "dst_path": WORK / f"result.{extension}", **more}
    def w2w(kind, source, extension, **more):
        return {"doc_type": kind, "cmd_type": W2W, "src_path": source,
                "dst_path": WORK / f"result.{extension}", **more}
    listed = [
        Job("word import", imports(WORD, s / "pictured.docx", out_type=BYTES), False),
        Job("sheet import", imports(SHEET, s / "pictured.xlsx"), False),
        Job("sheet import with comments",
            imports(SHEET, s / "noted.xlsx", comment_path=WORK / "result.comments"), False),
        Job("slide import", imports(SLIDE, s / "pictured.pptx", out_type=BYTES), False),
        Job("streamed sheet import", imports(SHEET, s / "pictured.xlsx", True), True),
        Job("streamed sheet import with comments",
            imports(SHEET, s / "noted.xlsx", True, comment_path=WORK / "result.comments"), True),
        Job("streamed long sheet import", imports(SHEET, s / "large.xlsx", True), True),
        Job("streamed slide import", imports(SLIDE, s / "pictured.pptx", True, chunk_size=1), True),
        Job("streamed CSV import", imports(SHEET, s / "table.csv", True), True),
        Job("HTML import", imports(WORD, s / "page.html", html_res_switch=1), False),
        Job("text import", imports(WORD, s / "words.txt"), False),
        Job("Markdown import", imports(WORD, s / "words.md"), False),
        Job("word export", export(WORD, "docx"), False),
        Job("encrypted word export", export(WORD, "docx", passwd="secret"), False),
        Job("sheet export", export(SHEET, "xlsx"), False),
        Job("encrypted slide export", export(SLIDE, "pptx", passwd="secret"), False),
        Job("slide export", export(SLIDE, "pptx"), False),
        Job("word w2w", w2w(WORD, s / "pictured.docx", "docx", tmp_path=WORK / "made"), False),
        Job("word w2w in the system's folder", w2w(WORD, s / "pictured.docx", "docx"), False),
        Job("sheet w2w", w2w(SHEET, s / "noted.xlsx", "xlsx", tmp_path=WORK / "made"), False),
        Job("slide w2w", w2w(SLIDE, s / "pictured.pptx", "pptx"), False),
        Job("word query", {"doc_type": WORD, "cmd_type": QUERY, "src_path": models[WORD],
                           "uid_path": WORK / "result.users"}, False),
        Job("sheet query", {"doc_type": SHEET, "cmd_type": QUERY, "src_path": models[SHEET],
                            "comment_path": WORK / "result.comments"}, False),
        Job("slide query", {"doc_type": SLIDE, "cmd_type": QUERY, "src_path": models[SLIDE]},
            False),
        Job("convert_ooxml", {"doc_type": WORD, "cmd_type": CONVERT_OOXML, "passwd": "secret",
                              "src_path": s / "encrypted.docx", "dst_path": WORK / "result.docx"},
            False),
        Job("long word import", imports(WORD, s / "long.docx"), False, long=True),
    ]
    if legacy:
        listed += [
            Job("legacy word import", imports(WORD, s / "legacy.doc"), False),
            Job("legacy sheet convert_ooxml",
                {"doc_type": SHEET, "cmd_type": CONVERT_OOXML, "src_path": s / "legacy.xls",
                 "dst_path": WORK / "result.xlsx", "tmp_path": WORK / "made"}, False),
            Job("streamed legacy sheet import", imports(SHEET, s / "legacy.xls", True), True),
            Job("legacy slide w2w", w2w(SLIDE, s / "legacy.ppt", "pptx", tmp_path=WORK / "made"),
                False),
        ]
    return listed


def placed(flags, work):
    return {k: pathlib.Path(str(v).replace(str(WORK), str(work), 1))
            if isinstance(v, pathlib.Path) and str(v).startswith(str(WORK)) else v
            for k, v in flags.items()}


def command_line(flags):
    return [str(program.PROGRAM.resolve())] + [f"--{k}={v}" for k, v in flags.items()]


def whole(expected, got):
    """Whether `got` is a whole output of the kind of `expected`, the output of a job that nothing
    ended (a model's ids may differ from one import to the next)."""
    if got == expected:
        return True
    if expected.startswith(b"PK"):
        try:
            with zipfile.ZipFile(io.BytesIO(got)) as package, \
                    zipfile.ZipFile(io.BytesIO(expected)) as other:
                return package.testzip() is None and package.namelist() == other.namelist()
        except zipfile.BadZipFile:
            return False
    if expected.startswith(OLE):
        return got.startswith(OLE) and len(got) == len(expected)
    try:
        return json.loads(got).keys() == json.loads(expected).keys()
    except ValueError:
        pass
    try:
        return ([n for n, _ in program.protobuf_fields(got)]
                == [n for n, _ in program.protobuf_fields(expected)])
    except (ValueError, IndexError):
        return False


class Clean(NamedTuple):
    """What a job does when nothing ends it."""
    made: dict  # what it adds to its folder, each file with its bytes
    calls: int  # how many calls it makes on the files below its folder
    output: int  # how many bytes it writes to standard output
    seconds: float
    frames: int
    problems: list  # with what it leaves: a hidden file, or a folder that it made and left empty


class Run(NamedTuple):
    """One run as drawn."""
    index: int
    job: Job
    earlier: bool  # an earlier result where the job writes each of its outputs
    earlier_copies: bool  # tmp_path there, with an earlier job's copy
    moment: tuple  # ("none",), ("delay", (signal, seconds)…), ("call", signal, n, after, wait),
    #                ("output", signal, byte)
    reader: tuple  # ("normal",), ("stall", bytes, seconds), ("close", bytes)
    pipe: int  # the size of the pipe of the answer, or 0 for the system's
    limit: tuple  # ("none",) or (name, value)

    def describe(self):
        def sig(m):
            return tuple(x.name if isinstance(x, signal.Signals)
                         else sig(x) if isinstance(x, tuple) else x for x in m)
        return (f"run {self.index}: {self.job.name}, earlier={int(self.earlier)}"
                f"/{int(self.earlier_copies)}, moment={sig(self.moment)}, reader={self.reader}, "
                f"pipe={self.pipe}, limit={self.limit}")


LIMITS = {"descriptors": resource.RLIMIT_NOFILE, "memory": resource.RLIMIT_AS,
          "cpu": resource.RLIMIT_CPU, "file size": resource.RLIMIT_FSIZE}


def draw(index, listed, clean):
    """The run of number `index` of the seed, the same whatever the count of runs."""
    rng = random.Random(f"{SEED}/{index}")
    limit = ("none",)
    limits = ["file size", "cpu"]
    if program.DESCRIPTORS_CAN_RUN_OUT:
        limits.append("descriptors")
    # The sanitizers' runtimes reserve far more address space than any limit that tells.
    if not SANITIZERS:
        limits.append("memory")
    if rng.random() < 0.3:
        name = rng.choice(limits)
        value = {"descriptors": lambda: rng.randint(4, 40),
                 "memory": lambda: int(2 ** rng.uniform(24, 32)),
                 "cpu": lambda: rng.choice((1, 2)),
                 "file size": lambda: int(2 ** rng.uniform(0, 20))}[name]()
        limit = (name, value)
    if limit[0] == "cpu" and rng.random() < 0.5:
        job = next(j for j in listed if j.long)
    else:
        job = rng.choice([j for j in listed if not j.long])
    known = clean[job.name]
    kind = rng.choices(("none", "delay", "call", "output"), (2, 3, 3, 1))[0]
    if kind == "delay":
        moment = ("delay",) + tuple(
            (rng.choice(STOPS + FAULTS), rng.uniform(0, known.seconds * 1.5))
            for _ in range(rng.choices((1, 2, 3), (6, 2, 1))[0]))
        if SENT_FAULTS_LEFT_OUT:
            stops = tuple(sent for sent in moment[1:] if sent[0] not in SENT_FAULTS_LEFT_OUT)
            moment = ("delay",) + stops if stops else ("none",)
    elif kind == "call" and known.calls:
        moment = ("call", rng.choice((signal.SIGTERM,) + FAULTS[:3]),
                  rng.randint(1, known.calls), rng.random() < 0.5, rng.choice((0, 50)))
    elif kind == "output":
        moment = ("output", rng.choice(FAULTS[:3]), rng.randint(1, max(1, known.output)))
    else:
        moment = ("none",)
    reader = rng.choices((("normal",), ("stall",), ("close",)), (3, 2, 1))[0]
    if reader[0] == "stall":
        reader = ("stall", rng.randint(1, 8192), rng.uniform(0.05, 0.8))
    elif reader[0] == "close":
        reader = ("close", rng.randint(0, known.output))
    return Run(index, job, rng.random() < 0.5, rng.random() < 0.3, moment, reader,
               rng.choice((0, SMALL_PIPE)), limit)


def prepare(work, flags, earlier, earlier_copies):
    """The folder of a run as its job finds it: a file of the service's, the system's temporary
    folder, and earlier results and copies as drawn. An import finds no file where it writes its
    comments, which it would read."""
    if work.exists():
        shutil.rmtree(work)
    (work / "system").mkdir(parents=True)
    (work / "kept.txt").write_text("the service's own")
    if earlier:
        for output in OUTPUTS:
            if output in flags and not (output == "comment_path" and flags["cmd_type"] == IMPORT):
                pathlib.Path(flags[output]).write_bytes(EARLIER)
    if earlier_copies and "tmp_path" in flags:
        copies = pathlib.Path(flags["tmp_path"])
        copies.mkdir(parents=True)
        (copies / "earlier.png").write_bytes(EARLIER_COPY)
    return tree(work)


def handles(pid, sig):
    """Whether the process `pid` answers `sig` when it comes now: before it does, the system ends it
    by that signal unanswered, as it ends any program that has not yet set itself up.

    A signal sent to a process goes to any of its threads that does not block it, so a thread's
    mask tells only of a signal that every thread blocks. The stop signals are such: the program
    holds them from its first code on, before any thread can exist, and every thread inherits that
    mask, so a stop held is one that the job will answer. The faults are never held, only caught
    from the moment their handlers are set; until then the mask of /proc (the first thread's) may
    show them blocked for a few microseconds, while the C library starts a thread with every signal
    of the calling thread blocked, and a fault sent then comes once the mask is back, to no handler.
    A handler once set stays until the job ends, so a fault sent after a check that finds it is
    answered."""
    try:
        status = pathlib.Path(f"/proc/{pid}/status").read_text()
    except OSError:
        return True
    masks = dict(line.split(":\t", 1) for line in status.splitlines() if ":\t" in line)
    bit = 1 << (int(sig) - 1)
    answering = ("SigCgt", "SigIgn") + (("SigBlk",) if sig in STOPS else ())
    return any(int(masks.get(name, "0"), 16) & bit for name in answering)


def session_of(pid):
    """The processes of the session that the job `pid` leads, but for itself."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == pid:
            continue
        try:
            fields = pathlib.Path(f"/proc/{entry}/stat").read_text().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[3]) == pid and fields[0] not in ("Z", "X"):
            found.append(int(entry))
    return found


def environment(run, work):
    env = {**os.environ, "TMPDIR": str(work / "system"), **RUN_ASAN}
    moment = run.moment
    if moment[0] == "call":
        env.update({"LD_PRELOAD": str(PRELOAD), "SIGNAL_AT_CALL_UNDER": str(work),
                    "SIGNAL_AT_CALL": str(moment[2]), "SIGNAL_AT_CALL_SIGNAL": str(int(moment[1])),
                    "SIGNAL_AT_CALL_AFTER": str(int(moment[3])),
                    "SIGNAL_AT_CALL_WAIT_MS": str(moment[4])})
    elif moment[0] == "output":
        env.update({"LD_PRELOAD": str(PRELOAD), "SIGNAL_AT_OUTPUT": str(moment[2]),
                    "SIGNAL_AT_CALL_SIGNAL": str(int(moment[1]))})
    return env


def execute(run, flags, work, folder, floor):
    """Runs the job of `run` in `work`; returns (exit status, what it wrote to standard output,
    whether the reader took all of it, the exit statuses of an end that the program cannot answer,
    problems)."""
    limit = run.limit
    def limited():
        if limit[0] != "none":
            resource.setrlimit(LIMITS[limit[0]], (limit[1], limit[1]))
    errors = open(folder / "stderr", "wb")
    reading, writing = os.pipe()
    if run.pipe:
        fcntl.fcntl(writing, fcntl.F_SETPIPE_SZ, run.pipe)
    job = subprocess.Popen(command_line(flags), stdout=writing, stderr=errors,
                           stdin=subprocess.DEVNULL, env=environment(run, work),
                           preexec_fn=limited, start_new_session=True)
    os.close(writing)
    errors.close()
    job.stdout = open(reading, "rb", buffering=0)
    unanswerable = []
    senders = []
    for sig, delay in run.moment[1:] if run.moment[0] == "delay" else ():
        def send(sig=sig):
            if not handles(job.pid, sig):
                unanswerable.append(-sig)
            try:
                job.send_signal(sig)
            except ProcessLookupError:
                pass
        senders.append(threading.Timer(delay, send))
        senders[-1].start()
    output, complete = b"", True
    deadline = time.monotonic() + (150 if LEGACY else 60) * SLOWDOWN
    try:
        if run.reader[0] == "stall":
            output = job.stdout.read(run.reader[1]) or b""
            time.sleep(run.reader[2])
        if run.reader[0] == "close":
            while len(output) < run.reader[1]:
                more = job.stdout.read(run.reader[1] - len(output))
                if not more:
                    break
                output += more
            job.stdout.close()
            complete = len(output) < run.reader[1]
        else:
            while more := job.stdout.read(1 << 16):
                output += more
        status = job.wait(timeout=max(1, deadline - time.monotonic()))
    except subprocess.TimeoutExpired:
        for pid in [job.pid] + session_of(job.pid):
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        job.wait()
        return None, output, complete, unanswerable, ["no end within the time allowed"]
    finally:
        for sender in senders:
            sender.join()
        if not job.stdout.closed:
            job.stdout.close()
    problems = []
    left = session_of(job.pid)
    if left:
        problems.append(f"processes of the job still run: {left}")
        for pid in left:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
    if limit[0] == "cpu" and limit[1] == 1:
        # The system's SIGXCPU and SIGKILL come together.
        unanswerable.append(-signal.SIGKILL)
    if limit[0] == "memory" and limit[1] < floor and not output:
        # The system cannot load the program, or its libraries cannot set themselves up.
        unanswerable.append(status)
    return status, output, complete, unanswerable, problems


def read_answer(run, output, known):
    """The answer's code and the problems with the answer in `output`."""
    if not run.job.streamed:
        if output.count(b"\n") != 1 or not output.endswith(b"\n"):
            return None, [f"not one line: {output[:100]!r} … {output[-100:]!r}"]
        try:
            return program.answer(output)["retCode"], []
        except (ValueError, AssertionError) as fault:
            return None, [f"an answer that does not parse: {fault}: {output[-200:]!r}"]
    bodies, outside = program.frames(output)
    if outside:
        return None, [f"bytes outside the frames: {outside[:100]!r}"]
    try:
        frames = [program.answer(body) for body in bodies]
    except (ValueError, AssertionError) as fault:
        return None, [f"a frame that does not parse: {fault}"]
    if not frames:
        return None, ["no frame"]
    failed = [n for n, f in enumerate(frames) if f["retCode"] != 0]
    ends = [n for n, f in enumerate(frames) if json.loads(f.get("info") or "{}").get("isEnd")]
    last = frames[-1]
    if failed:
        problems = []
        if failed != [len(frames) - 1]:
            problems.append(f"failures in frames {failed} of {len(frames)}")
        if ends:
            problems.append(f"an end frame before the failure: {ends}")
        if (last.get("chunkIndex", 0), last.get("chunkTotal", 0)) != (0, 0):
            problems.append(f"a failure frame of chunk {last.get('chunkIndex')} of "
                            f"{last.get('chunkTotal')}")
        return last["retCode"], problems
    if len(frames) != known.frames:
        return None, [f"{len(frames)} frames of {known.frames}, none a failure"]
    return 0, []


def check(run, work, before, known, status, output, complete, unanswerable):
    """How the run ended, in a word, and the problems with it."""
    if status is None:
        return "hung", []
    if status == -signal.SIGKILL and status in unanswerable:
        # The system ends the job and leaves what it made.
        return "killed", []
    after = {name: content for name, content in tree(work).items()
             if not (RUNTIME_FILE and name.startswith(RUNTIME_FILE)
                     and name[len(RUNTIME_FILE):].isdigit())}
    done = {**before, **known.made}
    broken = sorted(name for name, expected in known.made.items()
                    if expected is not None and name in after and not whole(expected, after[name]))
    finished = sorted(after) == sorted(done) and not broken
    changed = sorted(n for n in set(after) | set(before) if after.get(n, 1) != before.get(n, 1))
    problems, code = [], None
    if status == program.ANSWER_LOST and not complete:
        # The reader went away before the answer was out: the job ends as a stop does.
        if after != before:
            problems.append(f"lost its answer but changed {changed}")
        return "answer lost", problems
    if status != 0 and status not in unanswerable:
        problems.append(f"exit status {status}")
    elif status == 0 and complete:
        code, problems = read_answer(run, output, known)
    if code == 0 and not finished:
        problems.append(f"answered 0 but left {sorted(set(after) ^ set(done))} other than a job "
                        f"that nothing ends, or outputs not whole: {broken}")
    elif code not in (0, None) and after != before:
        problems.append(f"answered {code} but changed {changed}")
    elif code is None and not (after == before or finished):
        problems.append(f"left its folder neither as it was nor finished: {changed}")
    if status != 0:
        end = f"ended by {signal.Signals(-status).name}" if status < 0 else f"exit {status}"
        return end, problems
    return ("unread" if code is None and not complete else str(code)), problems


class EndedAtRandomTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.sources = s = pathlib.Path(tempfile.mkdtemp())
        cls.models = write_sources(s, sheet_model="noted.xlsx")
        program.judge(WRITE_LARGE, s / "large.xlsx")
        (s / "table.csv").write_text("".join(f"{n},text {n},{n / 2}\n" for n in range(500)))
        # An answer of some 300 KB, far more than a pipe holds.
        (s / "page.html").write_text("<html><body>" + "".join(
            f'<p>Line {n} <img src="https://pictures.example/{n}.png"></p>' for n in range(3000))
            + "</body></html>")
        (s / "words.txt").write_text("Plain words\nand a second line\n" * 200)
        (s / "words.md").write_text("# Title\n\nSome *words* and a [link](https://x.example).\n")
        docx.write(s / "long.docx", docx.paragraphs(
            *(f"Paragraph {i} of a document far too long for its time" for i in range(100_000))))
        if LEGACY:
            for name, extension in (("pictured.docx", "doc"), ("noted.xlsx", "xls"),
                                    ("pictured.pptx", "ppt")):
                shutil.copy(program.legacy_copy(s / name, extension), s / f"legacy.{extension}")
        cls.floor = cls.least_memory() if not SANITIZERS else 0
        cls.jobs = jobs(s, cls.models, LEGACY)
        cls.clean = {job.name: cls.learn(job) for job in cls.jobs}

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.sources)

    @staticmethod
    def least_memory():
        """The least limit on its memory from which the program answers under every limit: under
        less, the system cannot load it, or its libraries cannot set themselves up before there is
        a job to answer. Where they can is no single edge: a few hundred kilobytes above the least
        limit at which it answers, the libraries' own start can fail again, as the allocator
        takes memory from the system in larger pieces; the limits above the edge are tried a
        page or two apart to past the last such failure."""
        def answers(limit):
            process = subprocess.run(
                command_line({"doc_type": WORD, "cmd_type": 999}), capture_output=True, timeout=60,
                preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_AS, (limit, limit)))
            return process.stdout.count(b"\n") == 1
        low, high = 1 << 20, 1 << 32
        while high - low > 1 << 20:
            middle = (low + high) // 2
            low, high = (low, middle) if answers(middle) else (middle, high)
        step = 8 << 10
        unanswered = [limit for limit in range(low, high + (2 << 20), step) if not answers(limit)]
        return max(unanswered, default=low) + 2 * step

    @classmethod
    def learn(cls, job):
        """What the job does when nothing ends it."""
        with tempfile.TemporaryDirectory() as folder:
            work = pathlib.Path(folder) / "work"
            flags = placed(job.flags, work)
            before = prepare(work, flags, False, False)
            count = pathlib.Path(folder) / "count"
            began = time.monotonic()
            process = subprocess.run(
                command_line(flags), capture_output=True, timeout=300,
                env={**os.environ, "TMPDIR": str(work / "system"), "LD_PRELOAD": str(PRELOAD),
                     "SIGNAL_AT_CALL_UNDER": str(work), "SIGNAL_AT_CALL_COUNT": str(count),
                     **ASAN})
            seconds = time.monotonic() - began
            assert process.returncode == 0, (job.name, process.stderr)
            if job.streamed:
                bodies, _ = program.frames(process.stdout)
                answers = [program.answer(body) for body in bodies]
            else:
                answers = [program.answer(process.stdout)]
            assert all(a["retCode"] == 0 for a in answers), (job.name, answers[-1])
            after = tree(work)
            made = {name: content for name, content in after.items() if name not in before}
            problems = [f"{job.name}, which nothing ends, leaves {name}" for name, content in
                        made.items() if pathlib.PurePath(name).name.startswith(".") or (
                            content is None and not any(other.startswith(name + "/")
                                                        for other in after))]
            return Clean(made, int(count.read_text()), len(process.stdout),
                         seconds if not job.long else 1.0, len(answers), problems)

    def one(self, index):
        run = draw(index, self.jobs, self.clean)
        folder = pathlib.Path(tempfile.mkdtemp(prefix=f"run{index}-"))
        try:
            work = folder / "work"
            flags = placed(run.job.flags, work)
            before = prepare(work, flags, run.earlier, run.earlier_copies)
            status, output, complete, unanswerable, problems = execute(run, flags, work, folder,
                                                                          self.floor)
            end, more = check(run, work, before, self.clean[run.job.name], status, output,
                              complete, unanswerable)
            problems += more
            if problems and (folder / "stderr").exists():
                errors = (folder / "stderr").read_bytes()
                if errors:
                    problems.append(f"standard error: {errors[-300:]!r}")
            return run, end, problems
        finally:
            shutil.rmtree(folder, ignore_errors=True)

    def test_every_end_leaves_one_answer_and_its_folder_whole_or_as_it_was(self):
        indices = ONLY or range(RUNS)
        found = [problem for clean in self.clean.values() for problem in clean.problems]
        ends = collections.Counter()
        with concurrent.futures.ThreadPoolExecutor(WORKERS) as pool:
            for run, end, problems in pool.map(self.one, indices):
                ends[end] += 1
                if problems:
                    found.append(f"{run.describe()}:\n    " + "\n    ".join(problems))
        print(f"{len(indices)} runs:", ", ".join(f"{n} {end}" for end, n in ends.most_common()),
              file=sys.stderr)
        self.assertFalse(found, f"{len(found)} of {len(indices)} runs:\n" + "\n".join(found))


if __name__ == "__main__":
    unittest.main()
