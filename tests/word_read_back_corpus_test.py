"""Random edits of every kind, on small documents of each structure and on the corpus's, templates
among them, applied through the real program with a fixed seed (read_back.py, which takes any seed
by hand), and a chain of edits on each fixture, each of the model that the last wrote: apply
refuses each edit, or its package reads back as the model that it wrote and as the edit means
the document (by the import and by python-docx), and LibreOffice reads it as that model's text,
and apply refuses no everyday edit. Everyday edits alone are also tried in
every kind of place of a few documents and of the forms of two templates (by hand, read_back.py
--everyday --all tries them on every document of the corpus)."""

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
# Forms of the corpus's templates, laid out as tables in cells that hold controls of every level.
FORMS = ("open-xml-sdk-Event_Schedule_Planner_TP10173183.dotx",
         "open-xml-sdk-MH_FunctionalResume_EmphasisEd_TP10169563.dotx")
# LibreOffice reads the packages of the fixtures' random edits; of the corpus's, by hand
# (read_back.py), as it reads the text of some corpus documents' controls about comments' ranges
# otherwise whatever the package holds (docx4j-invoice.docx, unedited, without the paragraph of
# its second comment's control). Of the everyday edits' packages it reads a share, the same on every
# run (read_back.py reads them all).
RANDOM_READ_BY_OFFICE = "fixtures"
EVERYDAY_READ_BY_OFFICE = 0.25


class ReadBackTest(unittest.TestCase):
    def test_every_edit_is_refused_or_reads_back_as_its_model(self):
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        results = read_back.run(read_back.SEED, EDITS_PER_DOCUMENT, CORPUS_DOCUMENTS, folder,
                                chain=CHAINED_EDITS, corpus_chain=0, office=RANDOM_READ_BY_OFFICE)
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
        results = read_back.run(read_back.SEED, 1, EVERYDAY_DOCUMENTS, folder, everyday_only=True,
                                office_share=EVERYDAY_READ_BY_OFFICE)
        counts, findings, reached = read_back.summary(results)
        self.assertEqual([(name, finding, lines) for name, lines, finding in findings], [])
        self.assertGreater(counts["accepted"], 0)
        # Each everyday edit, and each in every kind of structure, is tried and accepted.
        self.assertEqual([kind for kind in read_back.EVERYDAY_REACH
                          if not reached.get(kind, {}).get("accepted")], [])

    def test_no_everyday_edit_is_refused_in_the_forms_of_templates(self):
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        results = read_back.run(read_back.SEED, 1, 0, folder, everyday_only=True,
                                names=[*FORMS, "nested tables and controls"],
                                office_share=EVERYDAY_READ_BY_OFFICE)
        counts, findings, _ = read_back.summary(results)
        self.assertEqual([(name, finding, lines) for name, lines, finding in findings], [])
        self.assertEqual(counts["skipped documents"], 0)
        self.assertGreater(counts["accepted"], 0)


if __name__ == "__main__":
    unittest.main()
