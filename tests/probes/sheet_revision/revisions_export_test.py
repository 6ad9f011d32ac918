"""A model file's revisions against the executor: a workbook built from random commands is stored
as a model file (its blobs, then each later command as a revision, among them a sheet that no blob
holds, the removal of one of two pivot tables that share a cache, and a formula naming sheets that
later revisions move, rename, delete and reuse the names of) and exported by the program;
the same commands run through the executor are exported from memory. Both packages must read
alike in openpyxl (cells with their values and styles, merges, names, validations, formats, rows,
columns, views, tables, pivot tables and the sources of their caches) and in zipfile (the pivot
parts and their cache sources)."""

import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import warnings
import zipfile

import openpyxl

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[3] / "tests"))
import program  # noqa: E402
import sheet_reads  # noqa: E402

PROBE = pathlib.Path(os.environ["BREVANE_BINARY_DIR"]) / "sheet_revision_probe"
# Seed, random commands in the blobs, random commands as revisions.
RUNS = [(3, 40, 60), (17, 60, 60), (29, 20, 120), (29, 80, 150), (41, 80, 150)]


def read(path):
    """What the package at `path` holds: what a user sees, and the pivot tables' caches."""
    seen = sheet_reads.read(path)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        book = openpyxl.load_workbook(path)
    for sheet in book.worksheets:
        seen[sheet.title]["pivot caches"] = sorted(
            (pivot.name, pivot.cache.cacheSource.worksheetSource.ref) for pivot in sheet._pivots)
    with zipfile.ZipFile(path) as package:
        parts = sorted(name for name in package.namelist() if "pivot" in name.lower())
        seen["pivot parts"] = parts
        seen["cache sources"] = sorted(
            re.search(rb"<(?:\w+:)?cacheSource\b.*?</(?:\w+:)?cacheSource>",
                      package.read(name), re.S).group(0)
            for name in parts if "pivotCacheDefinition" in name and name.endswith(".xml"))
    return seen


class RevisionsExportTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def check_run(self, seed, base, steps):
        folder = self.folder / f"{seed}-{base}-{steps}"
        folder.mkdir()
        answer = subprocess.run([PROBE, str(seed), str(base), str(steps), folder],
                                capture_output=True, text=True, timeout=300)
        self.assertEqual(answer.returncode, 0, answer.stdout + answer.stderr)
        self.assertGreater(int(answer.stdout), steps // 4)
        rebuilt = folder / "rebuilt.xlsx"
        response = program.respond({"doc_type": 1, "cmd_type": program.EXPORT,
                                     "src_path": folder / "model.pb", "dst_path": rebuilt,
                                     "tmp_path": folder / "tmp"})
        self.assertEqual(response["retCode"], 0, response)
        executed = read(folder / "executed.xlsx")
        # What the scripted revisions made is there: the later sheet, one table on the cache.
        self.assertEqual(executed["Later"]["cells"]["A1"][0], 42.5)
        self.assertEqual(executed["Later"]["merges"], ["B2:C3"])
        # The sheet that the formula named is gone; the one that took its name is another.
        self.assertEqual(executed["Sheet1"]["cells"]["A1"][0], "=#REF!A1+Later!A1")
        self.assertEqual([name for name, _ in executed["Sheet1"]["pivot caches"]
                          if name in ("Pfirst", "Psecond")], ["Pfirst"])
        difference = sheet_reads.first_difference(executed, read(rebuilt))
        self.assertIsNone(difference, f"seed {seed}: the rebuilt export against the executed one")

    def test_a_model_files_revisions_export_what_the_executor_made(self):
        for run in RUNS:
            with self.subTest(run=run):
                self.check_run(*run)


if __name__ == "__main__":
    unittest.main()
