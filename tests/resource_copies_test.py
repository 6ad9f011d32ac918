"""The copies that an import makes of a package's resources, through the program: two documents
whose pictures lie at the same place in their packages, imported into one folder, keep their own
pictures, in the list of copies and through the URL patterns to the export, a copy that cannot
be written fails the import, and an import with nothing to copy makes no folder for copies."""

import json
import pathlib
import shutil
import tempfile
import unittest

import docx
import openpyxl
import pptx
import program
from pictured import KINDS, SHEET, SLIDE, WORD, entries
from program import BYTES, EXPORT, IMPORT

# Two pictures of the same size, so that only their bytes tell them apart.
FIRST = docx.PICTURE_BYTES
SECOND = FIRST[:-12] + bytes(reversed(FIRST[-12:]))
PATTERNS = {"img_uri_pattern": "https://store/img", "att_uri_pattern": "https://store/att"}
# Writers of a source of each kind that holds nothing to copy, by its name.
NOTHING_TO_COPY = {
    "letter.docx": (WORD, lambda path: docx.write(path, docx.paragraphs("Dear reader"))),
    "book.xlsx": (SHEET, lambda path: openpyxl.Workbook().save(path)),
    "deck.pptx": (SLIDE, lambda path: pptx.write(path, [[pptx.text_box([["A slide"]])]])),
    "page.html": (WORD, lambda path: path.write_bytes(b"<p>Words</p>")),
    "words.txt": (WORD, lambda path: path.write_bytes(b"Words\n")),
    "book.csv": (SHEET, lambda path: path.write_bytes(b"a,1\nb,2\n")),
}


class ResourceCopiesTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def import_job(self, kind, source, **flags):
        return program.respond({"doc_type": kind.doc_type, "cmd_type": IMPORT, "out_type": BYTES,
                                "src_path": source, "dst_path": source.with_suffix(".pb"),
                                **flags})

    def test_the_copies_of_two_documents_in_one_folder_keep_apart(self):
        for kind in KINDS:
            with self.subTest(kind=kind.extension):
                store = self.folder / f"store-{kind.extension}"
                sources = [kind.write(self.folder / f"{name}.{kind.extension}", picture)
                           for name, picture in (("first", FIRST), ("second", SECOND))]
                for source in sources:
                    answer = self.import_job(kind, source, tmp_path=store, **PATTERNS)
                    self.assertEqual(answer["retCode"], 0, answer)
                self.assertEqual(sorted(p.read_bytes() for p in store.iterdir()),
                                 sorted([FIRST, SECOND]))
                for source, picture in zip(sources, (FIRST, SECOND)):
                    target = source.with_name(source.stem + "-again." + kind.extension)
                    answer = program.respond(
                        {"doc_type": kind.doc_type, "cmd_type": EXPORT,
                         "src_path": source.with_suffix(".pb"), "dst_path": target,
                         "tmp_path": store, **PATTERNS})
                    self.assertEqual(answer["retCode"], 0, answer)
                    self.assertIn(picture, entries(target))
                    self.assertNotIn(({FIRST, SECOND} - {picture}).pop(), entries(target))

    def test_listed_copies_of_two_documents_in_one_folder_keep_apart(self):
        kind = KINDS[0]
        store = self.folder / "store"
        listed = []
        for name, picture in (("first", FIRST), ("second", SECOND)):
            source = kind.write(self.folder / f"{name}.docx", picture)
            answer = self.import_job(kind, source, tmp_path=store)
            self.assertEqual(answer["retCode"], 0, answer)
            (mapping,) = answer["data"]["imageMappings"]
            listed.append(pathlib.Path(mapping["from"]))
            # The caller maps the listed copy and imports again: the model names the picture.
            mappings = self.folder / f"{name}.json"
            mappings.write_text(json.dumps({"imageMappings": [
                {"from": mapping["from"], "to": f"https://store/{name}.png"}]}))
            answer = self.import_job(kind, source, tmp_path=store, res_path=mappings)
            self.assertEqual(answer["retCode"], 0, answer)
            self.assertNotIn("data", answer)
            self.assertIn(f"https://store/{name}.png".encode(),
                          source.with_suffix(".pb").read_bytes())
        self.assertEqual([path.read_bytes() for path in listed], [FIRST, SECOND])

    def listed_copy(self, kind, source, store):
        """The first import's one listed copy, in `store`."""
        answer = self.import_job(kind, source, tmp_path=store)
        self.assertEqual(answer["retCode"], 0, answer)
        (mapping,) = answer["data"]["imageMappings"]
        return pathlib.Path(mapping["from"])

    def test_a_second_import_finds_its_copies_whatever_its_folder(self):
        # The copies' names come from their bytes: a second import with another folder, or none,
        # maps them, and the model exports with the picture.
        url = "https://store/picture.png"
        for kind in KINDS:
            for second in ("other", None, "store"):
                with self.subTest(kind=kind.extension, second_tmp_path=second):
                    folder = self.folder / f"{kind.extension}-{second}"
                    folder.mkdir()
                    source = kind.write(folder / f"pictured.{kind.extension}")
                    copy = self.listed_copy(kind, source, folder / "store")
                    mappings = folder / "mappings.json"
                    mappings.write_text(json.dumps(
                        {"imageMappings": [{"from": str(copy), "to": url}]}))
                    flags = {"tmp_path": folder / second} if second else {}
                    answer = self.import_job(kind, source, res_path=mappings, **flags)
                    self.assertEqual(answer["retCode"], 0, answer)
                    self.assertNotIn("data", answer)
                    model = source.with_suffix(".pb")
                    self.assertIn(url.encode(), model.read_bytes())
                    files = folder / "files.json"
                    files.write_text(json.dumps(
                        {"imageMappings": [{"from": url, "to": str(copy)}]}))
                    target = folder / f"again.{kind.extension}"
                    answer = program.respond(
                        {"doc_type": kind.doc_type, "cmd_type": EXPORT, "src_path": model,
                         "dst_path": target, "res_path": files})
                    self.assertEqual(answer["retCode"], 0, answer)
                    self.assertIn(FIRST, entries(target))

    def test_a_second_import_lists_what_its_mappings_leave_unmapped(self):
        # Mappings that lead nowhere for a resource leave it its name in the package: the model is
        # written, and the answer warns and lists its copy, as the first import did.
        for kind in KINDS:
            for case, to in (("another copy", "https://store/other.png"), ("no to", None)):
                with self.subTest(kind=kind.extension, case=case):
                    folder = self.folder / f"{kind.extension}-{len(to or '')}"
                    folder.mkdir()
                    source = kind.write(folder / f"pictured.{kind.extension}")
                    copy = self.listed_copy(kind, source, folder / "store")
                    mapping = {"from": str(copy.with_name("0" * 40 + ".png"))}
                    if to is None:
                        mapping = {"from": str(copy)}
                    else:
                        mapping["to"] = to
                    mappings = folder / "mappings.json"
                    mappings.write_text(json.dumps({"imageMappings": [mapping]}))
                    answer = self.import_job(kind, source, res_path=mappings,
                                             tmp_path=folder / "second")
                    self.assertEqual(answer["retCode"], 0, answer)
                    self.assertTrue(source.with_suffix(".pb").exists())
                    (listed,) = answer["data"]["imageMappings"]
                    again = pathlib.Path(listed["from"])
                    self.assertEqual((again.parent, again.name), (folder / "second", copy.name))
                    self.assertEqual(again.read_bytes(), FIRST)
                    self.assertIn("1 picture and 0 attachments of the package are not mapped: "
                                  "res_path has no mapping from their copies",
                                  program.printed(answer))
                    self.assertIn(f"the first being {again}", program.printed(answer))

    def test_an_import_whose_copies_cannot_be_written_fails_naming_the_folder(self):
        # Not even the super-user writes a file there.
        unwritable = "/proc/self"
        for kind in KINDS:
            for flags in ({}, PATTERNS):
                with self.subTest(kind=kind.extension, patterns=bool(flags)):
                    source = kind.write(self.folder / f"pictured.{kind.extension}")
                    answer = self.import_job(kind, source, tmp_path=unwritable, **flags)
                    self.assertEqual(answer["retCode"], 1070, answer)
                    self.assertNotIn("data", answer)
                    self.assertIn(f"Error:[the folder {unwritable} cannot be written: ",
                                  answer["retMsg"])
                    self.assertIn(f"the copy of /{kind.entry} goes there", answer["retMsg"])
                    self.assertFalse(source.with_suffix(".pb").exists())

    def test_the_folder_for_copies_is_made_by_the_first_copy(self):
        # Nobody makes a folder in /proc; the other one can be made, and only a copy makes it.
        unmade = self.folder / "made" / "copies"
        for folder in (pathlib.Path("/proc/no/copies"), unmade):
            for flags, streamed in (({}, False), (PATTERNS, False), (PATTERNS, True)):
                for name, (doc_type, write) in NOTHING_TO_COPY.items():
                    # Workbooks and decks stream; pages, texts and tables do not.
                    if streamed and (doc_type == WORD or not name.endswith("x")):
                        continue
                    with self.subTest(folder=folder, source=name, patterns=bool(flags),
                                      streamed=streamed):
                        source = self.folder / name
                        write(source)
                        answers = self.answers(doc_type, source, streamed, tmp_path=folder,
                                               **flags)
                        self.assertEqual([a["retCode"] for a in answers], [0] * len(answers))
                        self.assertFalse((self.folder / "made").exists())
                for kind in KINDS:
                    if streamed and kind.doc_type == WORD:
                        continue
                    with self.subTest(folder=folder, pictured=kind.extension,
                                      patterns=bool(flags), streamed=streamed):
                        source = kind.write(self.folder / f"pictured.{kind.extension}")
                        last = self.answers(kind.doc_type, source, streamed, tmp_path=folder,
                                            **flags)[-1]
                        if folder == unmade:
                            self.assertEqual(last["retCode"], 0, last)
                            self.assertTrue(any(folder.iterdir()))
                            shutil.rmtree(self.folder / "made")
                        else:
                            self.assertEqual(last["retCode"], 1070, last)
                            self.assertIn(f"the folder {folder} cannot be made", last["retMsg"])

    def answers(self, doc_type, source, streamed, **flags):
        """The answer of an import of `source`, or each frame of its stream."""
        flags = {"doc_type": doc_type, "cmd_type": IMPORT, "src_path": source, **flags}
        if not streamed:
            return [program.respond({"out_type": BYTES, "dst_path": source.with_suffix(".pb"),
                                     **flags})]
        process = program.run({"async_switch": 1, "dst_path": self.folder / "unused", **flags})
        return [program.answer(body) for body in program.frames(process.stdout)[0]]

if __name__ == "__main__":
    unittest.main()
