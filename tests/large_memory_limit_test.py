"""Every kind of job on large inputs (a document of 50,000 paragraphs, a workbook of 100,000 rows, a
deck of a thousand slides, a legacy document, a text of 20 MB) under a limit on its memory, by
address space (ulimit -v) and by data (ulimit -d), too small for it: it answers once, with a code
that docs/program.md gives for memory that runs out and the words that go with it, and leaves its
folders as they were; or it answers 0 and writes what it writes unlimited.

The least limit under which each job answers 0 is found by bisection; the job is then run under
limits below it, at half, three quarters and nine tenths of its peak in memory, and a little above
the least limit under which the program answers at all, where memory runs out as the job reads.
By default a few of those limits are tried; BREVANE_MEMORY_SWEEP=fine, for a sweep by hand, steps
down a MiB at a time over the 24 MiB below the least, and up 4 MiB at a time over the 64 MiB above
the program's least. BREVANE_MEMORY_JOBS says how many jobs run at once (2
by default: a large job under a limit takes hundreds of MiB); BREVANE_MEMORY_ONLY, the jobs to
sweep, as parts of "name, ulimit -v" split by "|"; BREVANE_MEMORY_REPORT=1 prints what each sweep
found as it ends."""

import concurrent.futures
import io
import json
import os
import pathlib
import resource
import shutil
import subprocess
import tempfile
import unittest
import zipfile

import docx
import ended_job_test
import memory_limit_test
import pptx
import program
import sheet_round_trip_test
from ended_job_test import URLS, tree
from program import APPLY, BYTES, CONVERT_OOXML, EXPORT, IMPORT, JSON, QUERY, W2W, WORD

SHEET, SLIDE = 1, 4
FINE = os.environ.get("BREVANE_MEMORY_SWEEP") == "fine"
KIB, MIB = 1 << 10, 1 << 20
PARALLEL = int(os.environ.get("BREVANE_MEMORY_JOBS", "2"))
# The limits on memory, by the words that the answers give for them.
LIMITS = {"ulimit -v": resource.RLIMIT_AS, "ulimit -d": resource.RLIMIT_DATA}
# The limits tried below the least need of a job, in KiB.
BELOW = range(1 << 10, (24 << 10) + 1, 1 << 10) if FINE else (1 << 10, 6 << 10, 24 << 10)
# The shares of a job's peak in memory tried as limits.
SHARES = (0.5, 0.75, 0.9)
# The limits tried above the least under which the program answers, in KiB: a job that memory runs
# out for as it reads its input.
ABOVE_FLOOR = range(4 << 10, (64 << 10) + 1, 4 << 10) if FINE else (4 << 10, 16 << 10, 48 << 10)
# How near the bisection comes to the least need, in KiB.
NEAR = 1 << 10 if FINE else 4 << 10
PARAGRAPHS, ROWS, SLIDES = 50_000, 100_000, 1_000
TEXT_LENGTH = 20 << 20


def write_document(path, paragraphs):
    """A document of `paragraphs` paragraphs of three runs, one bold and one a link, with a table
    every thousand paragraphs."""
    rows = "".join("<w:tr>" + "<w:tc><w:p><w:r><w:t>cell</w:t></w:r></w:p></w:tc>" * 3 + "</w:tr>"
                   for _ in range(3))
    body = "".join(
        f"<w:p><w:r><w:t xml:space=\"preserve\">Paragraph {n} of kept words, </w:t></w:r>"
        f"<w:r><w:rPr><w:b/></w:rPr><w:t>bold {n}</w:t></w:r>"
        f"<w:r><w:rPr><w:i/></w:rPr><w:t xml:space=\"preserve\"> and the rest.</w:t></w:r></w:p>"
        + (f"<w:tbl><w:tblGrid><w:gridCol/><w:gridCol/><w:gridCol/></w:tblGrid>{rows}</w:tbl>"
           if n % 1000 == 999 else "")
        for n in range(paragraphs))
    return docx.write(path, body)


def write_workbook(path, rows):
    """A workbook of one sheet of `rows` rows: a number, a text, a formula on the row and a shared
    formula."""
    sheet_round_trip_test.write_package(path, "", "")
    cells = "".join(
        f'<row r="{r}"><c r="A{r}"><v>{r}</v></c><c r="B{r}" t="inlineStr"><is><t>row {r}</t></is>'
        f'</c><c r="C{r}"><f>A{r}*2+1</f><v>{2 * r + 1}</v></c><c r="D{r}"><f>SUM(A$1:A{r})</f>'
        f'<v>{r * (r + 1) // 2}</v></c></row>' for r in range(1, rows + 1))
    rewritten = path.with_suffix(".tmp")
    with zipfile.ZipFile(path) as source, zipfile.ZipFile(rewritten, "w",
                                                          zipfile.ZIP_DEFLATED) as target:
        for entry in source.namelist():
            data = source.read(entry)
            if entry == "xl/worksheets/sheet1.xml":
                data = (f'<worksheet xmlns="{sheet_round_trip_test.MAIN}"><sheetData>{cells}'
                        "</sheetData></worksheet>").encode()
            target.writestr(entry, data)
    rewritten.replace(path)
    return path


PEAK = program.BINARY_DIR / "bin" / "peak_memory"
OLE = bytes.fromhex("d0cf11e0a1b11ae1")


def written(folder):
    """What the files below `folder` hold, as the same job writes it each time: a package by its
    parts, without the time of its core properties, and an encrypted one, whose salt and key are
    new each time, by its name alone."""
    def held(data):
        if data is None or data.startswith(OLE):
            return None
        if data.startswith(b"PK\x03\x04"):
            with zipfile.ZipFile(io.BytesIO(data)) as package:
                return {name: package.read(name) for name in package.namelist()
                        if name != "docProps/core.xml"}
        return data
    return {name: held(data) for name, data in tree(folder).items()}


def peak_run(command, env):
    """Runs `command` unlimited; returns its exit status and its peak in memory, in KiB."""
    job = subprocess.run([str(PEAK.resolve())] + command, capture_output=True, env=env,
                         timeout=600)
    return job.returncode, int(job.stderr.rsplit(b"\npeak ", 1)[1])


@unittest.skipIf(os.environ.get("BREVANE_SANITIZERS"),
                 "the sanitizers reserve more memory than any such limit")
class LargeInputsShortOfMemoryTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.sources = s = pathlib.Path(tempfile.mkdtemp())
        cls.document = write_document(s / "long.docx", PARAGRAPHS)
        cls.workbook = write_workbook(s / "long.xlsx", ROWS)
        cls.deck = pptx.write(s / "long.pptx", [
            [pptx.text_box([[f"Slide {n}", " with words"], ["and a second paragraph"]])]
            for n in range(SLIDES)])
        line = "A line of kept words, with a few that are not ASCII: naïve café, Straße.\n"
        (s / "long.txt").write_text(line * (TEXT_LENGTH // len(line.encode())), encoding="utf-8")
        (s / "long.csv").write_text("".join(f"{n},text {n},{n / 2}\n" for n in range(ROWS)))
        cls.models = {}
        for kind, source in ((WORD, cls.document), (SHEET, cls.workbook), (SLIDE, cls.deck)):
            for out, extension in ((BYTES, "pb"), (JSON, "json")):
                model = s / f"model{kind}.{extension}"
                answer = program.respond({"doc_type": kind, "cmd_type": IMPORT, "out_type": out,
                                          "src_path": source, "dst_path": model,
                                          "tmp_path": s / "tmp", **URLS})
                assert answer["retCode"] == 0, answer
                cls.models[kind, out] = model
        # The model on one line and an insertion after it, as a service writes its revisions.
        insertion = {"commands": [{"type": "DocInsertText",
                                   "mutations": [{"ty": "is", "bi": 5, "s": " again"}]}]}
        (s / "revisions.txt").write_text(
            json.dumps(json.loads(cls.models[WORD, JSON].read_text())) + "\n"
            + json.dumps(insertion) + "\n")
        answer = program.respond({"doc_type": WORD, "cmd_type": EXPORT, "passwd": "secret",
                                  "src_path": cls.models[WORD, BYTES],
                                  "dst_path": s / "encrypted.docx"})
        assert answer["retCode"] == 0, answer
        cls.legacy = None
        if shutil.which("soffice"):
            cls.legacy = program.legacy_copy(write_document(s / "legacy.docx", 5_000), "doc")
            shutil.rmtree(s / "profile", ignore_errors=True)
        cls.floors = {words: memory_limit_test.least_limit_answered(s / "none", limit)
                      for words, limit in LIMITS.items()}

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.sources)

    def jobs(self, work):
        """Every kind of job on the large inputs, each by its name, its flags and whether it
        streams its answer."""
        s = self.sources
        def imports(kind, source, streamed=False, out=JSON):
            return {"doc_type": kind, "cmd_type": IMPORT, "out_type": out,
                    "async_switch": int(streamed), "src_path": source,
                    "dst_path": work / "result", "tmp_path": work / "made" / "tmp", **URLS}
        def export(kind, out, extension, **flags):
            return {"doc_type": kind, "cmd_type": EXPORT, "src_path": self.models[kind, out],
                    "dst_path": work / f"result.{extension}", **flags}
        def query(kind, out, **flags):
            return {"doc_type": kind, "cmd_type": QUERY, "src_path": self.models[kind, out],
                    **flags}
        jobs = [
            ("word import", imports(WORD, self.document), False),
            ("word import to bytes", imports(WORD, self.document, out=BYTES), False),
            ("sheet import", imports(SHEET, self.workbook), False),
            ("streamed sheet import", imports(SHEET, self.workbook, True), True),
            ("slide import", imports(SLIDE, self.deck), False),
            ("streamed slide import", imports(SLIDE, self.deck, True), True),
            ("text import", imports(WORD, s / "long.txt"), False),
            ("streamed CSV import", imports(SHEET, s / "long.csv", True), True),
            ("word query", query(WORD, BYTES, uid_path=work / "result.users"), False),
            ("sheet query", query(SHEET, JSON, comment_path=work / "result.comments"), False),
            ("slide query", query(SLIDE, JSON), False),
            ("word export", export(WORD, BYTES, "docx"), False),
            ("sheet export", export(SHEET, BYTES, "xlsx"), False),
            ("encrypted sheet export", export(SHEET, JSON, "xlsx", passwd="secret"), False),
            ("slide export", export(SLIDE, JSON, "pptx"), False),
            ("word w2w", {"doc_type": WORD, "cmd_type": W2W, "src_path": self.document,
                          "dst_path": work / "result.docx", "tmp_path": work / "made"}, False),
            ("sheet round trip", {"doc_type": SHEET, "cmd_type": W2W, "src_path": self.workbook,
                                  "dst_path": work / "result.xlsx", "tmp_path": work / "made"},
             False),
            ("convert_ooxml", {"doc_type": WORD, "cmd_type": CONVERT_OOXML, "passwd": "secret",
                               "src_path": s / "encrypted.docx", "dst_path": work / "result.docx"},
             False),
            ("apply", {"doc_type": WORD, "cmd_type": APPLY, "out_type": BYTES,
                       "src_path": s / "revisions.txt", "dst_path": work / "result.docx"}, False),
        ]
        if self.legacy:
            jobs.append(("legacy word import", imports(WORD, self.legacy), False))
        return jobs

    def command(self, flags):
        return [str(program.PROGRAM.resolve())] + [f"--{k}={v}" for k, v in flags.items()]

    def check_failure(self, answer, words, kib):
        code, message = answer["retCode"], answer["retMsg"]
        self.assertNotIn("crashed on signal", message)
        halves = memory_limit_test.HALVES
        pattern = memory_limit_test.WORDS.get(
            halves.get(code) if code in halves and "cannot start" not in message else code)
        self.assertIsNotNone(pattern, answer)
        self.assertRegex(message, pattern.replace(r"\(ulimit -v\)", rf"\({words}\)").format(
            kib=kib, bytes=kib * KIB))

    def sweep(self, name, words):
        """Sweeps one job under one kind of limit; returns what went wrong, as (limit in KiB,
        problem) pairs, and what was found: the least limit and the answers below it."""
        limit = LIMITS[words]
        work = self.sources / "work" / f"{name} {words}".replace(" ", "_")
        work.parent.mkdir(exist_ok=True)
        flags, streamed = next((f, s) for n, f, s in self.jobs(work) if n == name)
        prepare = lambda: ended_job_test.EndedAtAnyMomentTest.prepare(self, work, flags)
        before = prepare()
        status, peak = peak_run(self.command(flags), {**os.environ, "TMPDIR": str(work)})
        if status != 0:
            return [(None, f"unlimited: status {status}")], None
        done = written(work)

        def succeeds(kib):
            prepare()
            status, answer, _ = memory_limit_test.run_limited(work, flags, streamed, kib, limit)
            return status == 0 and answer is not None and answer["retCode"] == 0

        low, high = 16 << 10, 8 << 20
        while high - low > NEAR:
            middle = (low + high) // 2
            low, high = (low, middle) if succeeds(middle) else (middle, high)
        problems, codes = [], {}
        limits = sorted({high - below for below in BELOW} | {int(peak * s) for s in SHARES}
                        | {self.floors[words] + above for above in ABOVE_FLOOR
                           if self.floors[words] + above < high})
        for kib in limits:
            prepare()
            status, answer, errors = memory_limit_test.run_limited(work, flags, streamed, kib,
                                                                   limit)
            code = answer["retCode"] if answer else f"status {status}"
            codes[code] = codes.get(code, 0) + 1
            try:
                if answer is None:
                    self.assertLess(kib, self.floors[words] + (1 << 10), (status, errors[-2000:]))
                    self.assertEqual(tree(work), before)
                    continue
                self.assertEqual(status, 0, errors[-2000:])
                if answer["retCode"] == 0:
                    self.assertTrue(written(work) == done, answer)
                    continue
                self.check_failure(answer, words, kib)
                self.assertEqual(tree(work), before, answer)
            except AssertionError as failure:
                problems.append((kib, str(failure)[:3000]))
        shutil.rmtree(work, ignore_errors=True)
        if os.environ.get("BREVANE_MEMORY_REPORT"):
            print(f"{name}, {words}: needs {high} KiB, peak {peak} KiB; answers {codes}",
                  *(f"  {kib} KiB: {problem[:600]}" for kib, problem in problems), sep="\n",
                  flush=True)
        return problems, (high, peak, codes)

    def test_a_large_job_short_of_memory_answers_in_words_and_leaves_nothing(self):
        sweeps = [(name, words) for name, _, _ in self.jobs(self.sources / "work")
                  for words in LIMITS]
        if only := os.environ.get("BREVANE_MEMORY_ONLY"):
            sweeps = [(name, words) for name, words in sweeps
                      if any(part in f"{name}, {words}" for part in only.split("|"))]
        with concurrent.futures.ThreadPoolExecutor(PARALLEL) as pool:
            results = list(pool.map(lambda s: self.sweep(*s), sweeps))
        for (name, words), (problems, found) in zip(sweeps, results):
            if FINE and found:
                print(f"{name}, {words}: needs {found[0]} KiB, peak {found[1]} KiB; "
                      f"answers {found[2]}; {len(problems)} wrong", flush=True)
            for kib, problem in problems:
                with self.subTest(job=name, limit=words, kib=kib):
                    self.fail(problem)


if __name__ == "__main__":
    unittest.main()
