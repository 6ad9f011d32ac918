"""A model written as JSON is written as it is made. It costs about the memory of the same model
written as protobuf bytes: under a limit on its memory (ulimit -v) a quarter above the least under
which the bytes form succeeds, the JSON form succeeds too, and its model reads back. And every job
that writes one answers a file-size limit (ulimit -f) reached part of the way with its code, and
leaves what was there."""

import os
import pathlib
import random
import resource
import shutil
import subprocess
import tempfile
import unittest

import docx
import program
import pptx
from program import APPLY, B2J, BYTES, IMPORT, J2B, JSON, WORD

SHEET, SLIDE = 1, 4
FILE_SIZE = 100_000  # bytes: a limit that each JSON below reaches part of the way
MARGIN = 1.25  # JSON's limit over the least of the bytes form
STEP = 1 << 10  # KiB: how finely the least limit is found
WORDS = ["alpha", "beta", "épsilon", "日本語", "données", "zeta", "Grüße"]


def text(rng, words):
    return " ".join(rng.choice(WORDS) for _ in range(words))


class JsonModelsTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def sources(self):
        """Sources whose models are large beside what the program needs to start: a long plain
        text, a document of many paragraphs and a long CSV."""
        rng = random.Random(7)
        plain = self.folder / "long.txt"
        plain.write_text("".join(text(rng, rng.randint(3, 20)) + "\n" for _ in range(200_000)),
                         encoding="utf-8")
        document = docx.write(self.folder / "long.docx",
                              docx.paragraphs(*(text(rng, 12) for _ in range(30_000))))
        table = self.folder / "long.csv"
        table.write_text("".join(f"{i},{text(rng, 4)},{i * 0.25}\n" for i in range(200_000)),
                         encoding="utf-8")
        return [("text", WORD, plain), ("document", WORD, document), ("csv", SHEET, table)]

    def run_import(self, doc_type, source, out_type, model, kilobytes):
        def limited():
            resource.setrlimit(resource.RLIMIT_AS, (kilobytes << 10, kilobytes << 10))
        job = subprocess.run(
            [str(program.PROGRAM.resolve()), f"--doc_type={doc_type}", f"--cmd_type={IMPORT}",
             f"--out_type={out_type}", f"--src_path={source}", f"--dst_path={model}",
             f"--tmp_path={self.folder / 'tmp'}"],
            capture_output=True, timeout=300, preexec_fn=limited)
        return program.answer(job.stdout) if job.stdout.count(b"\n") == 1 else None

    def least_limit(self, doc_type, source):
        """The least limit, in KiB and to STEP, under which the bytes form succeeds."""
        model = self.folder / "model.pb"
        low, high = 16 << 10, 16 << 20
        while high - low > STEP:
            middle = (low + high) // 2
            answer = self.run_import(doc_type, source, BYTES, model, middle)
            low, high = (low, middle) if answer and answer["retCode"] == 0 else (middle, high)
        return high

    @unittest.skipIf(os.environ.get("BREVANE_SANITIZERS"),
                     "the sanitizers reserve more memory than any such limit")
    def test_a_json_model_fits_where_the_bytes_fit_with_a_quarter_to_spare(self):
        for name, doc_type, source in self.sources():
            with self.subTest(source=name):
                limit = int(self.least_limit(doc_type, source) * MARGIN)
                model = self.folder / f"{name}.json"
                answer = self.run_import(doc_type, source, JSON, model, limit)
                self.assertIsNotNone(answer, f"no answer under {limit} KiB")
                self.assertEqual(answer["retCode"], 0, f"under {limit} KiB: {answer}")
                self.assertEqual(model.read_bytes()[:1], b"{")
                if doc_type == WORD:
                    again = self.folder / f"{name}.pb"
                    read = program.respond({"doc_type": WORD, "cmd_type": J2B,
                                            "src_path": model, "dst_path": again})
                    self.assertEqual(read["retCode"], 0, read)
                model.unlink()


    def test_a_json_model_cut_short_by_a_file_size_limit_leaves_what_was_there(self):
        rng = random.Random(3)
        sources = self.folder / "sources"
        sources.mkdir()
        document = docx.write(sources / "long.docx",
                              docx.paragraphs(*(text(rng, 12) for _ in range(3_000))))
        table = sources / "long.csv"
        table.write_text("".join(f"{i},{text(rng, 4)}\n" for i in range(10_000)), encoding="utf-8")
        deck = pptx.write(sources / "long.pptx",
                          [[pptx.text_box([[text(rng, 8)]])] for _ in range(300)])
        models = {}
        for name, doc_type, source in (("word", WORD, document), ("sheet", SHEET, table),
                                       ("slide", SLIDE, deck)):
            for out_type, extension in ((JSON, "json"), (BYTES, "pb")):
                models[name, extension] = sources / f"{name}.{extension}"
                answer = program.respond({
                    "doc_type": doc_type, "cmd_type": IMPORT, "out_type": out_type,
                    "src_path": source, "dst_path": models[name, extension],
                    "tmp_path": sources / "tmp"})
                self.assertEqual(answer["retCode"], 0, answer)
        revisions = sources / "revisions.txt"
        revisions.write_bytes(models["word", "json"].read_bytes() + b"\n")
        jobs = [  # (name, flags, the file that cannot be written whole)
            ("word import", {"doc_type": WORD, "cmd_type": IMPORT, "out_type": JSON,
                             "src_path": document}, "out"),
            ("sheet import", {"doc_type": SHEET, "cmd_type": IMPORT, "out_type": JSON,
                              "src_path": table}, "out"),
            ("slide import", {"doc_type": SLIDE, "cmd_type": IMPORT, "out_type": JSON,
                              "src_path": deck}, "out"),
            ("word b2j", {"doc_type": WORD, "cmd_type": B2J,
                          "src_path": models["word", "pb"]}, "out"),
            ("sheet b2j", {"doc_type": SHEET, "cmd_type": B2J,
                           "src_path": models["sheet", "pb"]}, "out"),
            ("slide b2j", {"doc_type": SLIDE, "cmd_type": B2J,
                           "src_path": models["slide", "pb"]}, "out"),
            ("apply", {"doc_type": WORD, "cmd_type": APPLY, "src_path": revisions}, "out.json"),
        ]
        work = self.folder / "work"
        work.mkdir()
        for name, flags, cut in jobs:
            with self.subTest(job=name):
                earlier = {"out": b"earlier", "out.json": b"earlier json"}
                for file, content in earlier.items():
                    (work / file).write_bytes(content)

                def limited():
                    resource.setrlimit(resource.RLIMIT_FSIZE, (FILE_SIZE, FILE_SIZE))
                job = subprocess.run(
                    [str(program.PROGRAM.resolve())]
                    + [f"--{k}={v}" for k, v in {**flags, "dst_path": work / "out",
                                                 "tmp_path": self.folder / "tmp"}.items()],
                    capture_output=True, timeout=120, preexec_fn=limited)
                answer = program.answer(job.stdout)
                self.assertEqual(answer["retCode"], 1009, answer)
                self.assertIn(f"{work / cut} cannot be written: File too large", answer["retMsg"])
                self.assertEqual({p.name: p.read_bytes() for p in work.iterdir()}, earlier)


if __name__ == "__main__":
    unittest.main()
