"""Random edits of the corpus's documents with tables, fields and content controls, applied through
the real program with a fixed seed: apply refuses each, or exports it whole and sound."""

import pathlib
import shutil
import tempfile
import unittest

import corpus
import edit_generator

# Of each feature, so many documents; of each document, so many edits.
DOCUMENTS_PER_FEATURE = 3
EDITS_PER_DOCUMENT = 15
SEED = 103
FEATURES = ("nested-tables", "tables", "fields", "sdt", "footnotes", "comments", "math",
            "sections", "textbox")
# Features whose text the body does not show as the model holds it, where the text is not compared.
SKIPPED = {"revisions", "truncated-or-bad-zip", "fuzzer", "altchunk", "password-verified",
           "password-unverified", "agile", "standard"}


def chosen():
    """The documents to edit: the first few of each feature, in the manifest's order."""
    picked = {}
    for feature in FEATURES:
        found = 0
        for path, password, features in corpus.manifest("docx"):
            listed = set(features.replace(";", ",").split(","))
            if password or feature not in listed or listed & SKIPPED or path.suffix != ".docx":
                continue
            if path not in picked:
                picked[path] = feature
            found += 1
            if found == DOCUMENTS_PER_FEATURE:
                break
    return picked


class CorpusEditsTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def test_every_edit_is_refused_or_exported_whole(self):
        for number, (path, feature) in enumerate(chosen().items()):
            with self.subTest(path.name, feature=feature):
                model = self.folder / f"{number}.json"
                text = edit_generator.import_model(path, model)
                if text is None:
                    continue  # What the import refuses, no edit reaches.
                findings, _ = edit_generator.run(model, text, SEED + number, EDITS_PER_DOCUMENT,
                                                 self.folder)
                self.assertEqual(findings, [])


if __name__ == "__main__":
    unittest.main()
