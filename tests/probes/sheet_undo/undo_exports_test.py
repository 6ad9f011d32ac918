"""Undo and redo judged through the exported files: for random commands over a random workbook,
the export after a command's undo reads, cell by cell in openpyxl, as the export before the
command, and the export after the redo as the export after the command. Read are values, styles,
hyperlinks, comments, merges, validations, conditional formats, row and column properties, views,
sheet states, tables, names and pivot table places."""

import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[3] / "tests"))
from sheet_reads import first_difference, read  # noqa: E402

PROBE = pathlib.Path(os.environ["BREVANE_BINARY_DIR"]) / "sheet_undo_probe"
# Seed, steps, rows and columns; the last has rows as wide as a sheet may be, a few of which are
# more cells than a reverse lists cell by cell.
RUNS = [(7, 80, 40, 12), (11, 80, 40, 12), (23, 80, 30, 8), (5, 20, 8, 2000)]


class UndoExportsTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def check_run(self, seed, steps, rows, cols):
        folder = self.folder / str(seed)
        folder.mkdir()
        answer = subprocess.run([PROBE, str(seed), str(steps), str(rows), str(cols), folder],
                                capture_output=True, text=True, timeout=300)
        self.assertEqual(answer.returncode, 0, answer.stdout + answer.stderr)
        exported = answer.stdout.splitlines()
        self.assertGreater(len(exported), steps // 4)
        for line in exported:
            step, kinds = line.split(" ", 1)
            for judge, judged in (("before", "undone"), ("after", "redone")):
                if not (folder / f"{step}-{judged}.xlsx").exists():
                    continue
                difference = first_difference(read(folder / f"{step}-{judge}.xlsx"),
                                              read(folder / f"{step}-{judged}.xlsx"))
                self.assertIsNone(difference, f"seed {seed} step {step} (mutation kinds "
                                              f"{kinds}): {judged} against {judge}")

    def test_undo_and_redo_export_what_was_there(self):
        for run in RUNS:
            with self.subTest(run=run):
                self.check_run(*run)


if __name__ == "__main__":
    unittest.main()
