"""Every word file, workbook and presentation of the corpus imported twice, in two processes: the
model files are the same bytes but for the random ids that an import makes, and those of a workbook
are the same bytes."""

import base64
import binascii
import concurrent.futures
import json
import pathlib
import re
import shutil
import tempfile
import unittest

import corpus
import program
from program import IMPORT, JSON

KINDS = {"docx": 0, "xlsx": 1, "pptx": 4}
WORKERS = 3

# A random id: six digits and lower-case letters, standing alone in a JSON text or, inside the
# serialised messages that a model file holds, as a text field of its own (after its length, 6) or
# after the "/" that ends a resource's location; or a UUID, standing alone or as a text field of its
# own (after its length, 36). What follows it may be a field's tag, any byte.
UUID = r"[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}"
RANDOM_ID = re.compile(r"[0-9a-z]{6}|" + UUID)
RANDOM_ID_IN_BYTES = re.compile(rb"((?<=[/\x06])[0-9a-z]{6}|(?<=\$)" + UUID.encode() + rb")")


class Ids:
    """Pairs the random ids of one model with those of the other, one to one."""

    def __init__(self):
        self.forward, self.backward = {}, {}

    def pair(self, first, second):
        return (self.forward.setdefault(first, second) == second
                and self.backward.setdefault(second, first) == first)


def same_bytes(first, second, ids):
    if len(first) != len(second):
        return False
    a, b = RANDOM_ID_IN_BYTES.split(first), RANDOM_ID_IN_BYTES.split(second)
    return (len(a) == len(b) and a[0::2] == b[0::2]
            and all(ids.pair(x, y) for x, y in zip(a[1::2], b[1::2])))


def same_text(first, second, ids):
    if RANDOM_ID.fullmatch(first) and RANDOM_ID.fullmatch(second):
        return ids.pair(first, second)
    try:
        return same_bytes(base64.b64decode(first, validate=True),
                          base64.b64decode(second, validate=True), ids)
    except binascii.Error:
        return False


def same_model(first, second, ids):
    if type(first) is not type(second):
        return False
    if isinstance(first, dict):
        return first.keys() == second.keys() and all(
            same_model(first[key], second[key], ids) for key in first)
    if isinstance(first, list):
        return len(first) == len(second) and all(
            same_model(x, y, ids) for x, y in zip(first, second))
    if first == second:
        return True
    return isinstance(first, str) and same_text(first, second, ids)


class ModelIdsCorpusTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def imports_agree(self, index, source, doc_type):
        work = self.folder / str(index)
        models = []
        for attempt in range(2):
            model = work / f"model{attempt}.json"
            program.answer(program.run({
                "doc_type": doc_type, "cmd_type": IMPORT, "out_type": JSON, "src_path": source,
                "dst_path": model, "tmp_path": work / "tmp"}).stdout)
            models.append(model.read_bytes() if model.exists() else None)
        shutil.rmtree(work, ignore_errors=True)
        first, second = models
        if first is None or second is None:
            return first is second or f"{source.name}: only one import wrote a model"
        if first == second:
            return True
        if doc_type == KINDS["xlsx"]:
            return f"{source.name}: the two models of a workbook differ"
        if same_model(json.loads(first), json.loads(second), Ids()):
            return True
        return f"{source.name}: the models differ beyond their random ids"

    def test_two_imports_of_a_file_give_the_same_model(self):
        files = [(source, doc_type) for folder, doc_type in KINDS.items()
                 for source in sorted((corpus.CORPUS / folder).glob("*." + folder))]
        self.assertTrue(files)
        with concurrent.futures.ThreadPoolExecutor(WORKERS) as pool:
            answers = pool.map(lambda entry: self.imports_agree(entry[0], *entry[1]),
                               enumerate(files))
            faults = [answer for answer in answers if answer is not True]
        self.assertEqual(faults, [])


if __name__ == "__main__":
    unittest.main()
