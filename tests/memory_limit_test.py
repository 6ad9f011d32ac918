"""Every kind of job under a limit on its memory (ulimit -v) a little too small for it: it answers
once, with a code that docs/program.md gives for memory that runs out and the words that go with
it, and leaves its folders as they were; or it answers 0 and leaves what it leaves unlimited.

The least limit under which each job answers 0 is found by bisection; the job is then run under
limits below it. By default a few of those limits are tried; BREVANE_MEMORY_SWEEP=fine, for a sweep
by hand, steps down 256 KiB at a time over the 12 MiB below it."""

import collections
import os
import pathlib
import random
import re
import resource
import shutil
import subprocess
import tempfile
import unittest

import docx
import ended_job_test
import pptx
import program
from pictured import KINDS
from ended_job_test import URLS, names, tree
from program import APPLY, BYTES, EXPORT, IMPORT, JSON, WORD

SHEET, SLIDE = 1, 4
FINE = os.environ.get("BREVANE_MEMORY_SWEEP") == "fine"
KIB = 1 << 10
# The limits tried below the least need of a job, in KiB.
BELOW = range(256, (12 << 10) + 1, 256) if FINE else (64, 512, 1 << 10, 3 << 10, 6 << 10, 12 << 10)
# How near the bisection comes to the least need, in KiB.
NEAR = 64 if FINE else 1 << 10

# The words of each code that a job short of memory may answer.
OUT_OF_MEMORY = r"out of memory\. The job needs more than its limit on its memory \(ulimit -v\), "
WORDS = {
    12: OUT_OF_MEMORY + r"{kib} KiB, lets it have",
    1031: r"the job cannot start: .*under a limit of {bytes} bytes on its memory \(ulimit -v\)",
    # A part that cannot be compressed, and a slice of a streamed workbook.
    10006: r"insufficient memory",
    1083: r"cannot be opened for its copies: Malloc failure",
    -4: r"ZEXPORT::compress err",
    15012: r"exporter file encypted failed",
    14034: r"the legacy converter cannot read it, or cannot work under the job's limit on its "
           r"memory \(ulimit -v\), {kib} KiB",
}
# A round trip answers the code of its half that failed, with that half's words.
HALVES = {1030: 12, 1031: 12}
# The length of each of the large pictures.
LARGE = 3 << 20
TEXT = "Kept words, with a few that are not ASCII: naïve café, Straße, ĳzer.\n" * 200
LEGACY_TEXT = "Съешь же ещё этих мягких французских булок, да выпей чаю.\n" * 300
MARKDOWN = "# A title\n\n" + "".join(
    f"Paragraph {n} with *emphasis*, `code` and a [link](https://example.com/{n}).\n\n"
    "<div><p>Some <b>HTML</b> inside</p></div>\n\n" for n in range(200))


def least_limit_answered(missing, limit=resource.RLIMIT_AS):
    """The least limit of the kind `limit`, in KiB, under which the program answers a job that it
    refuses: an import of `missing`, which does not exist."""
    def answers(kib):
        def limited():
            resource.setrlimit(limit, (kib * KIB, kib * KIB))
        job = subprocess.run([str(program.PROGRAM.resolve()), f"--doc_type={WORD}",
                              f"--cmd_type={IMPORT}", f"--src_path={missing}"],
                             capture_output=True, timeout=60, preexec_fn=limited)
        return job.returncode == 0 and job.stdout.count(b"\n") == 1
    low, high = 1 << 10, 1 << 20
    while high - low > 16:
        middle = (low + high) // 2
        low, high = (low, middle) if answers(middle) else (middle, high)
    return high


def run_limited(work, flags, streamed, kib, limit=resource.RLIMIT_AS):
    """Runs the job under a limit of `kib` KiB of the kind `limit` on its memory; returns its exit
    status, its answer (the last frame of a streamed one; None where it gave none whole) and its
    standard error."""
    def limited():
        resource.setrlimit(limit, (kib * KIB, kib * KIB))
    job = subprocess.run(
        [str(program.PROGRAM.resolve())] + [f"--{k}={v}" for k, v in flags.items()],
        capture_output=True, timeout=600, preexec_fn=limited,
        env={**os.environ, "TMPDIR": str(work)})
    if streamed:
        bodies, outside = program.frames(job.stdout)
        answer = program.answer(bodies[-1]) if bodies and not outside else None
    else:
        answer = (program.answer(job.stdout) if job.stdout.count(b"\n") == 1
                  and job.stdout.endswith(b"\n") else None)
    return job.returncode, answer, job.stderr.decode(errors="replace")


@unittest.skipIf(os.environ.get("BREVANE_SANITIZERS"),
                 "the sanitizers reserve more memory than any such limit")
class MemoryLimitTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.sources = s = pathlib.Path(tempfile.mkdtemp())
        cls.models = ended_job_test.write_sources(s)
        cls.document, cls.workbook = s / "pictured.docx", s / "pictured.xlsx"
        cls.noted, cls.deck = s / "noted.xlsx", s / "pictured.pptx"
        cls.encrypted = s / "encrypted.docx"
        (s / "text.txt").write_text(TEXT, encoding="utf-8")
        # A text whose encoding the import has to guess.
        (s / "legacy.txt").write_bytes(LEGACY_TEXT.encode("cp1251"))
        (s / "notes.md").write_text(MARKDOWN)
        (s / "page.html").write_text("<html><body>" + "".join(
            f"<p>Words {n} <b>bold</b><img src='https://pictures.example/{n}.png'></p>"
            for n in range(300)) + "</body></html>")
        (s / "table.csv").write_text("".join(f"{n},text {n},{n / 2}\n" for n in range(2000)))
        # Pictures long enough that memory runs out as they are copied.
        large = [docx.PICTURE_BYTES + random.Random(n).randbytes(LARGE) for n in range(1, 4)]
        docx.write(s / "large.docx", "".join(
            f"<w:p>{docx.inline_picture(f'rIdP{n}')}</w:p>" for n in range(1, 4)),
            media=[docx.Media(f"rIdP{n}", f"media/image{n}.png", "image", large[n - 1])
                   for n in range(1, 4)])
        pptx.write(s / "large.pptx", [[pptx.picture(f"rIdM{n}")] for n in range(1, 4)],
                   media=[(f"image{n}.png", large[n - 1]) for n in range(1, 4)])
        KINDS[1].write(s / "large.xlsx", large[0])
        model = s / "model.json"
        answer = program.respond({"doc_type": WORD, "cmd_type": IMPORT, "out_type": JSON,
                                  "src_path": cls.document, "dst_path": model, **URLS})
        assert answer["retCode"] == 0, answer
        (s / "revisions.txt").write_text(model.read_text() + "\n")
        cls.legacy = None
        if shutil.which("soffice"):
            cls.legacy = program.legacy_copy(s / "plain.docx", "doc")
            shutil.rmtree(s / "profile", ignore_errors=True)
        cls.needs = {}
        cls.floor = least_limit_answered(s / "none")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.sources)
        # What the sweep found, for a sweep by hand.
        if FINE:
            print(f"the program answers from {cls.floor} KiB")
            for name, (need, codes) in cls.needs.items():
                print(f"{name}: needs {need} KiB; below it {dict(codes)}")

    def jobs(self, work):
        """Every kind of job of the ended-job test, and the rest of the imports and exports."""
        s = self.sources
        def imports(source, kind=WORD, streamed=False):
            return {"doc_type": kind, "cmd_type": IMPORT, "out_type": JSON,
                    "async_switch": int(streamed), "src_path": source,
                    "dst_path": work / "result", "tmp_path": work / "made" / "tmp", **URLS}
        jobs = ended_job_test.EndedAtAnyMomentTest.jobs(self, work) + [
            ("text import", imports(s / "text.txt"), False),
            ("word import of large pictures", imports(s / "large.docx"), False),
            ("sheet import of a large picture", imports(s / "large.xlsx", SHEET), False),
            ("slide import of large pictures", imports(s / "large.pptx", SLIDE), False),
            ("streamed slide import of large pictures", imports(s / "large.pptx", SLIDE, True),
             True),
            ("import of a text in a legacy encoding", imports(s / "legacy.txt"), False),
            ("Markdown import", imports(s / "notes.md"), False),
            ("HTML import", {**imports(s / "page.html"), "html_res_switch": 1}, False),
            ("streamed CSV import", imports(s / "table.csv", SHEET, True), True),
            ("apply", {"doc_type": WORD, "cmd_type": APPLY, "out_type": BYTES,
                       "src_path": s / "revisions.txt", "dst_path": work / "result.docx"}, False),
        ]
        jobs += [(f"{label} export", {"doc_type": kind, "cmd_type": EXPORT,
                                      "src_path": self.models[kind],
                                      "dst_path": work / f"result.{extension}"}, False)
                 for label, kind, extension in (("word", WORD, "docx"), ("sheet", SHEET, "xlsx"),
                                                ("slide", SLIDE, "pptx"))]
        if self.legacy:
            jobs.append(("legacy word import", imports(self.legacy), False))
        return jobs

    def check_unanswered(self, kib, status, errors):
        """A limit too small for the program to be loaded or its libraries to set themselves up
        ends it unanswered, in the ways that docs/program.md gives: by SIGSEGV and in silence, or
        in the words of the loader or of a library. Within a mebibyte above the least limit under
        which the program answers, the libraries' start may fail again; above it, nothing may."""
        self.assertLess(kib, self.floor + (1 << 10), (status, errors[-2000:]))
        if status == -11:
            self.assertEqual(errors, "")
        else:
            self.assertNotEqual(status, 0, errors[-2000:])
            self.assertTrue(errors.strip(), status)

    def check_failure(self, answer, kib):
        code, message = answer["retCode"], answer["retMsg"]
        words = WORDS.get(HALVES.get(code) if code in HALVES and "cannot start" not in message
                          else code)
        self.assertIsNotNone(words, answer)
        self.assertNotIn("crashed on signal", message)
        self.assertRegex(message, words.format(kib=kib, bytes=kib * KIB))

    def test_a_job_short_of_memory_answers_in_words_and_leaves_nothing(self):
        with tempfile.TemporaryDirectory() as folder:
            work = pathlib.Path(folder) / "work"
            for name, flags, streamed in self.jobs(work):
                prepare = lambda: ended_job_test.EndedAtAnyMomentTest.prepare(self, work, flags)
                before = prepare()
                status, answer, errors = run_limited(work, flags, streamed, 8 << 20)
                self.assertEqual((status, answer and answer["retCode"]), (0, 0), (name, errors))
                done = names(tree(work))

                def succeeds(kib):
                    prepare()
                    status, answer, _ = run_limited(work, flags, streamed, kib)
                    return status == 0 and answer is not None and answer["retCode"] == 0

                low, high = 32 << 10, 8 << 20
                while high - low > NEAR:
                    middle = (low + high) // 2
                    low, high = (low, middle) if succeeds(middle) else (middle, high)
                codes = collections.Counter()
                self.needs[name] = (high, codes)
                for kib in (high - below for below in BELOW):
                    with self.subTest(job=name, kib=kib):
                        prepare()
                        status, answer, errors = run_limited(work, flags, streamed, kib)
                        codes[answer["retCode"] if answer else f"status {status}"] += 1
                        if answer is None:
                            self.check_unanswered(kib, status, errors)
                            self.assertEqual(tree(work), before)
                            continue
                        self.assertEqual(status, 0, errors[-2000:])
                        if answer["retCode"] == 0:
                            self.assertEqual(names(tree(work)), done, answer)
                            continue
                        self.check_failure(answer, kib)
                        self.assertEqual(tree(work), before, answer)


if __name__ == "__main__":
    unittest.main()
