"""Random edits of every kind, on small documents of each structure and on the corpus's, applied
through the real program with a fixed seed (read_back.py, which takes any seed by hand), and a
chain of edits on each fixture, each of the model that the last wrote: apply refuses each edit, or its package reads back as the model that it wrote, and refuses no everyday
edit. Everyday edits alone are also tried in every kind of place of a few documents (by hand,
read_back.py --everyday --all tries them on every document of the corpus)."""

import shutil
import tempfile
import unittest

import read_back

EDITS_PER_DOCUMENT = 40
CORPUS_DOCUMENTS = 20
# The edits of each fixture's chain; the corpus's documents, whose chains would double the time of
# the test, are chained by hand (read_back.py --chain).
CHAINED_EDITS = 8
# Of each structure one, tracked changes among them.
EVERYDAY_DOCUMENTS = len(read_back.FEATURES)


class ReadBackTest(unittest.TestCase):
    def test_every_edit_is_refused_or_reads_back_as_its_model(self):
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        results = read_back.run(read_back.SEED, EDITS_PER_DOCUMENT, CORPUS_DOCUMENTS, folder,
                                chain=CHAINED_EDITS, corpus_chain=0)
        counts, findings, reached = read_back.summary(results)
        self.assertEqual([(name, finding, lines) for name, lines, finding in findings], [])
        self.assertGreater(counts["accepted"], 0)
        # Every kind of mutation and of position is reached by an edit that apply accepts, so
        # that the run above proves something of each.
        self.assertEqual([kind for kind in read_back.REACH
                          if not reached.get(kind, {}).get("accepted")], [])

    def test_no_everyday_edit_is_refused_in_any_kind_of_place(self):
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        results = read_back.run(read_back.SEED, 1, EVERYDAY_DOCUMENTS, folder, everyday_only=True)
        counts, findings, reached = read_back.summary(results)
        self.assertEqual([(name, finding, lines) for name, lines, finding in findings], [])
        self.assertGreater(counts["accepted"], 0)
        # Each everyday edit, and each in every kind of structure, is tried and accepted.
        self.assertEqual([kind for kind in read_back.EVERYDAY_REACH
                          if not reached.get(kind, {}).get("accepted")], [])


if __name__ == "__main__":
    unittest.main()
