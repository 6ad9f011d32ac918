"""Every workbook of the corpus imported whole and streamed: the two roads give the same cells, a
pivot table's among them, in the model files they make and in the packages that those export to,
or both refuse the workbook with the same code."""

import concurrent.futures
import pathlib
import shutil
import tempfile
import unittest

import corpus
import streamed_import_test

WORKERS = 3


class StreamedImportCorpusTest(unittest.TestCase):
    def test_each_workbook_streams_the_cells_of_its_whole_import(self):
        self.maxDiff = None
        files = sorted((corpus.CORPUS / "xlsx").glob("*.xlsx"))
        self.assertTrue(files)

        def one(source):
            folder = pathlib.Path(tempfile.mkdtemp())
            try:
                whole, streamed = streamed_import_test.both_roads(folder, source)
            finally:
                shutil.rmtree(folder)
            if streamed == whole:
                return None
            if isinstance(whole, int) or isinstance(streamed, int):
                return f"{source.name}: whole {whole if isinstance(whole, int) else 0}, " \
                       f"streamed {streamed if isinstance(streamed, int) else 0}"
            return f"{source.name}: {first_difference(whole, streamed)}"

        with concurrent.futures.ThreadPoolExecutor(WORKERS) as pool:
            faults = [fault for fault in pool.map(one, files) if fault is not None]
        self.assertEqual(faults, [])


def first_difference(whole, streamed):
    """Where the cells of the two roads first part, and how many differ."""
    differences = []
    for what, expected, found in zip(("model", "package"), whole, streamed):
        for sheet in sorted(set(expected) | set(found)):
            cells, seen = expected.get(sheet, {}), found.get(sheet, {})
            for reference in sorted(set(cells) | set(seen)):
                if cells.get(reference) != seen.get(reference):
                    differences.append(f"{what} {sheet}!{reference}: whole "
                                       f"{cells.get(reference)!r}, streamed {seen.get(reference)!r}")
    return f"{len(differences)} cells differ, the first {differences[0]}"


if __name__ == "__main__":
    unittest.main()
