"""Every comment of the real workbooks comes back on its cell, with its author and text, after an
import and an export that carry the threads beside the model. Each note is written as a thread of
one comment, under the person of its author; openpyxl, and the threaded comments and persons
parts read with zipfile, are the judges."""

import os
import pathlib
import subprocess
import tempfile
import unittest
import warnings
import zipfile
from xml.etree import ElementTree

import openpyxl

PROBE = pathlib.Path(os.environ["BREVANE_BINARY_DIR"]) / "sheet_trip_probe"
CORPUS = pathlib.Path(os.environ["BREVANE_SHARED_DIR"]) / "corpus" / "xlsx"
THREADS = "{http://schemas.microsoft.com/office/spreadsheetml/2018/threadedcomments}"


def notes(path):
    """(sheet, cell) -> (author, text) of every note."""
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        book = openpyxl.load_workbook(path)
    found = {}
    for sheet in book.worksheets:
        # The stored cells only: a sheet's dimension can name millions of empty ones.
        for cell in sheet._cells.values():
            if cell.comment is not None:
                found[sheet.title, cell.coordinate] = (cell.comment.author, cell.comment.text)
    return found


def threads(path):
    """(cell, author, text) of every threaded comment, over all sheets, sorted."""
    found, persons = [], {}
    with zipfile.ZipFile(path) as package:
        for name in package.namelist():
            if name.startswith("xl/persons/") and name.endswith(".xml"):
                for person in ElementTree.fromstring(package.read(name)).iter(THREADS + "person"):
                    persons[person.get("id", "").upper()] = person.get("displayName", "")
        for name in package.namelist():
            if "threadedComments/" not in name or not name.endswith(".xml"):
                continue
            for comment in ElementTree.fromstring(package.read(name)).iter(THREADS + "threadedComment"):
                text = comment.find(THREADS + "text")
                found.append((comment.get("ref"), persons.get(comment.get("personId", "").upper(), ""),
                              text.text if text is not None else ""))
    return sorted(found)


def words_of(author, text):
    """A note's words without the line of its author that opens it."""
    heading = f"{author}:"
    if author and text.startswith(heading):
        return text[len(heading):].lstrip("\n")
    return text


def with_comments():
    for path in sorted(CORPUS.glob("*.xlsx")):
        try:
            with zipfile.ZipFile(path) as package:
                if any("comments" in name.lower() for name in package.namelist()):
                    yield path
        except zipfile.BadZipFile:
            continue


# A workbook with a comment in XFD1048576, past the rows that a sheet may have: it is refused.
PAST_THE_SHEET_SIZES = {"xlsxwriter-comment03.xlsx"}


class CommentsCorpusTest(unittest.TestCase):
    def test_every_comment_comes_back(self):
        checked = 0
        for source in with_comments():
            with self.subTest(source.name), tempfile.TemporaryDirectory() as folder:
                output = pathlib.Path(folder) / "out.xlsx"
                run = subprocess.run([PROBE, source, output], capture_output=True, text=True)
                if source.name in PAST_THE_SHEET_SIZES:
                    self.assertNotEqual(run.returncode, 0)
                    self.assertIn("[14036]", run.stdout + run.stderr)
                    continue
                self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
                before, after = notes(source), notes(output)
                self.assertEqual(sorted(before), sorted(after))
                # Every comment is a thread once written: a note's author is its thread's person.
                # A note that opens with its author's name and a colon, as spreadsheet programs
                # write one, gives its thread the words after them; the note beside the thread
                # shows the author that way whether the source's did or not.
                expected = threads(source)
                for (sheet, cell), (author, text) in before.items():
                    if not (author or "").startswith("tc="):
                        words = words_of(author or "", text)
                        shown = f"{author}:\n{words}" if author else words
                        self.assertEqual(after[sheet, cell][1], shown, (sheet, cell))
                        expected.append((cell, author or "", words))
                self.assertEqual(sorted(expected), threads(output))
                checked += 1
        self.assertGreater(checked, 0)


if __name__ == "__main__":
    unittest.main()
