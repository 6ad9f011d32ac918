"""What the tests of edits applied through the real program share: the documents, the edits
of the model's text, and a folder of its own for each import, whose package must read back as
the model that apply wrote beside it."""

import json
import pathlib
import shutil
import tempfile
import unittest

import docx
import read_back

COMMENTS = [docx.comments("rId3", ("7", "A", "0A1B2C3D", "said"))]
CELL_CONTROLLED = ('<w:tbl><w:tblGrid><w:gridCol w:w="3000"/><w:gridCol w:w="3000"/></w:tblGrid>'
                   "<w:tr><w:tc>" + docx.paragraphs("Name") + "</w:tc><w:sdt><w:sdtPr/>"
                   "<w:sdtContent><w:tc>" + docx.paragraphs("[Manager]") + "</w:tc>"
                   "</w:sdtContent></w:sdt></w:tr></w:tbl>" + docx.paragraphs("after"))
ROW_CONTROLLED = ('<w:tbl><w:tblGrid><w:gridCol w:w="3000"/><w:gridCol w:w="3000"/></w:tblGrid>'
                  "<w:sdt><w:sdtPr/><w:sdtContent><w:tr><w:tc>" + docx.paragraphs("r1")
                  + "</w:tc><w:tc>" + docx.paragraphs("r2") + "</w:tc></w:tr></w:sdtContent>"
                  "</w:sdt></w:tbl>" + docx.paragraphs("after"))
BLOCK_CONTROLLED = (docx.paragraphs("before") + "<w:sdt><w:sdtPr/><w:sdtContent>"
                    + docx.paragraphs("one", "two") + "</w:sdtContent></w:sdt>"
                    + docx.paragraphs("after"))


def insert(at, s):
    return {"ty": "is", "bi": at, "s": s}


def delete(start, end):
    return {"ty": "ds", "bi": start, "ei": end}


def bookmark(start, end=None):
    """A bookmark over [start, end), or empty at `start`."""
    return {"ty": "ir", "rt": "bookmarkRange", "bi": start, "ei": start if end is None else end,
            "id": "b1", "pr": {"bookmarkRange": {"id": "b1", "name": "b1"}}}


def tracked(start, end, kind="runIns"):
    """A tracked insertion, or change of another `kind`, of the text [start, end)."""
    return {"ty": "ir", "rt": "revisionRange", "bi": start, "ei": end, "id": "50",
            "pr": {"revisionRange": {"id": "50", "author": "B", "date": "1798761600000",
                                     "type": "STRevisionType_" + kind}}}


def behind(text, letters):
    return text.index(letters) + len(letters)


class KeptEditsCase(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def imported(self, name, body):
        """A folder of its own for `name`, the folder of its resources, and `body` imported."""
        folder = self.folder / name
        folder.mkdir()
        copies = folder / "copies"
        source = docx.write(folder / "in.docx", body)
        model, failure = read_back.import_model(source, folder / "in.json", copies)
        self.assertIsNone(failure)
        return folder, copies, model

    def read_back(self, applied, folder, copies, kind=None):
        """The model that apply wrote beside `applied`, once its package reads back as that."""
        written = json.loads(pathlib.Path(str(applied) + ".json").read_text())
        read, failure = read_back.import_model(applied, folder / "again.json", copies)
        self.assertIsNone(failure)
        self.assertEqual(read_back.differences(written, read), [], kind)
        return written
