"""The generated sheet commands of sheet_commands_generated_test.py on workbooks of public test
suites: merges, defined names of every form, tables, conditional formats and formulas as other
producers write them."""

import os
import pathlib
import shutil
import tempfile
import unittest

from corpus import CORPUS
from sheet_commands_generated_test import SEED, CommandCases

CASES = int(os.environ.get("SHEET_COMMANDS_CORPUS_CASES", "12"))
WORKBOOKS = ["xlsxwriter-merge_range01.xlsx", "xlsxwriter-defined_name03.xlsx",
             "xlsxwriter-defined_name04.xlsx", "xlsxwriter-table38.xlsx",
             "xlsxwriter-cond_format08.xlsx", "xlsxwriter-print_area07.xlsx",
             "poi-SheetTabColors.xlsx", "xlsxwriter-types09.xlsx", "poi-56957.xlsx",
             "xlsxwriter-shared_strings03.xlsx"]


class SheetCommandsCorpusTest(CommandCases):
    def test_corpus_workbooks_take_every_kind_of_command_as_openpyxl_does(self):
        failures = []
        # A seed of its own for each workbook, so that each begins its round of kinds elsewhere.
        for index, name in enumerate(WORKBOOKS):
            folder = self.folder
            self.folder = pathlib.Path(tempfile.mkdtemp(dir=folder))
            try:
                failures += [f"{name}: {f}" for f in
                             self.run_cases(CORPUS / "xlsx" / name, SEED + index, CASES)]
            finally:
                shutil.rmtree(self.folder)
                self.folder = folder
        self.assertEqual(failures, [], "\n".join(failures))


if __name__ == "__main__":
    unittest.main()
