"""What the tests of a word file taken into the model and back out share."""

import pathlib
import shutil
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree
import zipfile

import docx
import program
from program import WORD

W = "{" + docx.MAIN + "}"
MC = "http://schemas.openxmlformats.org/markup-compatibility/2006"


def paragraph_texts(package, part="word/document.xml"):
    with zipfile.ZipFile(package) as archive:
        root = ElementTree.fromstring(archive.read(part))
    return ["".join(t.text or "" for t in p.iter(W + "t")) for p in root.iter(W + "p")]


def related_part(package, relationship_id):
    """The part that the main document's relationship `relationship_id` names."""
    with zipfile.ZipFile(package) as archive:
        root = ElementTree.fromstring(archive.read("word/_rels/document.xml.rels"))
    target = next(r.get("Target") for r in root if r.get("Id") == relationship_id)
    return "word/" + target


def written_comments(archive, w14):
    """Each comment of the comments part of `archive`, in order: its id, the text of its last
    paragraph and that paragraph's paraId."""
    for comment in ElementTree.fromstring(archive.read("word/comments.xml")).iter(W + "comment"):
        last = comment.findall(W + "p")[-1]
        yield (comment.get(W + "id"), "".join(t.text for t in last.iter(W + "t")),
               last.get("{" + w14 + "}paraId"))


class WordTripTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def run_job(self, command, source, target, **flags):
        return program.respond(
            {"doc_type": WORD, "cmd_type": command, "src_path": source, "dst_path": target, **flags}
        )

    def assert_clean(self, response):
        """A job that succeeds logs no error line: an error line means an error."""
        self.assertEqual(response["retCode"], 0, response)
        self.assertEqual(program.error_lines(response), [])

    def round_trip(self, source):
        """`source` through the model file and back, and once through w2w: both outputs."""
        return program.word_round_trips(source, self.folder)

