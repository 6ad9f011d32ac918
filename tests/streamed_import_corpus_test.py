"""Every workbook of the corpus imported whole and streamed: the two roads give the same model, the
end state that a client holds once it has applied every mutation of it (its sheets, their sizes,
rows and columns, the workbook's properties, every field of every cell, a pivot table's cells
among them, and the objects), and the same cells in the packages that the models export to, or
both refuse the workbook with the same code."""

import concurrent.futures
import pathlib
import shutil
import tempfile
import unittest

import corpus
import streamed_import_test

WORKERS = 3


class StreamedImportCorpusTest(unittest.TestCase):
    def test_each_workbook_streams_the_model_of_its_whole_import(self):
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
    """Where the two roads first part, and in how many places."""
    differences = []
    for what, expected, found in zip(("model value", "model cell", "model state",
                                      "package cell"), whole, streamed):
        if what == "model state":
            differences += state_differences(expected, found)
            continue
        for key in sorted(set(expected) | set(found), key=repr):
            cells, seen = expected.get(key, {}), found.get(key, {})
            for at in sorted(set(cells) | set(seen), key=repr):
                if cells.get(at) != seen.get(at):
                    differences.append(f"{what} {key}!{at}: whole {cells.get(at)!r}, "
                                       f"streamed {seen.get(at)!r}")
    return f"{len(differences)} differ, the first {differences[0]}"


def state_differences(whole, streamed):
    """The parts of two end states (streamed_import_test.ClientModel.state) that differ."""
    differences = []
    for part in sorted(set(whole) | set(streamed)):
        expected, found = whole.get(part), streamed.get(part)
        if expected == found:
            continue
        if isinstance(expected, dict) and isinstance(found, dict):
            for key in sorted(set(expected) | set(found), key=repr):
                if expected.get(key) != found.get(key):
                    differences.append(f"model {part} {key}: whole {expected.get(key)!r:.300}, "
                                       f"streamed {found.get(key)!r:.300}")
        else:
            differences.append(f"model {part}: whole {expected!r:.600}, streamed {found!r:.600}")
    return differences


if __name__ == "__main__":
    unittest.main()
