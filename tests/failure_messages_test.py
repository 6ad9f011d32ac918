"""A failure tells a person what went wrong: its code and the response's form are the service's,
and its message, after them, is not empty and names the file involved."""

import io
import os
import pathlib
import random
import shutil
import subprocess
import tempfile
import unittest
import zipfile

import docx
import pptx
import program
from program import (APPLY, B2J, BYTES, CONVERT_OOXML, EXPORT, IMPORT, J2B, JSON, QUERY, W2W,
                     WORD)

SHEET, SLIDE = 1, 4
Z2J = 13

NOT_A_PACKAGE = b"plain words, not a package"
# The start of a package whose end, with its directory, is cut off.
TRUNCATED = b"PK\x03\x04" + bytes(26) + b"word/document.xml" + bytes(64)
PAGE = b"<p>Words</p>"
TABLE = b"a,1\nb,2\n"
PICTURE = b"\x89PNG\r\n\x1a\n" + bytes(32)
# Random bytes, which no encoding reads as text (every byte value in order reads in KOI8-R as the
# letters of its alphabet in order, which is text of a kind).
NOISE = random.Random(1).randbytes(1024)


def _archive_of_no_office_part():
    data = io.BytesIO()
    with zipfile.ZipFile(data, "w") as archive:
        archive.writestr("readme.txt", "nothing of an office document")
    return data.getvalue()


NO_OFFICE_PART = _archive_of_no_office_part()


def _part_twice(write, part):
    """Writes a package with `write(path)` and then its `part` once more, in capitals: two files
    of one name in a package, whose case does not count."""
    def make(path):
        write(path)
        with zipfile.ZipFile(path, "a") as archive:
            archive.writestr(part.upper(), archive.read(part))
    return make
def _pictured_letter(path):
    docx.write(path, "<w:p>" + docx.inline_picture("rId7") + "</w:p>", picture=True)


# A folder in which nothing can be made, not even by the super-user.
UNWRITABLE = pathlib.Path("/proc")

# Each job: its kind, command, source (a name the test writes with those bytes; with ..., a file
# that setUp makes: the word document "letter.docx", the same cut short in "cut-part.docx" and
# encrypted in "locked.docx", the word model "model.pb" or "model.json", the presentation model
# "deck.pb", the spreadsheet model "book.pb"; a missing file when the bytes are None, the device itself for a path of /dev; a
# function that makes it in place of the bytes), its destination ("no/..." lies in a folder
# that does not exist), further flags (FOLDER standing for the folder of the option files that
# setUp writes: "empty.json", "blank.json" of white space only, "odd.json" of an unknown member
# and "embed.json" that asks for fonts to be embedded), the code, the path that the message must
# name ("src" or "dst"; None: the words name it) and the words it must hold, SOURCE standing for
# the source and FOLDER as in the flags.
CASES = [
    (WORD, IMPORT, "missing.docx", None, "m.json", {}, 14002, "src", "does not exist"),
    (WORD, IMPORT, "words.docx", NOT_A_PACKAGE, "m.json", {}, 10019, "src", "no ZIP package"),
    (WORD, IMPORT, "cut.docx", TRUNCATED, "m.json", {}, 10019, "src", "truncated"),
    # Readers differ on which of two files of one name they read.
    (WORD, IMPORT, "twice.docx",
     _part_twice(lambda path: docx.write(path, docx.paragraphs("a")), "word/document.xml"),
     "m.json", {}, 10021, "src", "cannot be opened: two of its files are named WORD/DOCUMENT.XML"),
    (SLIDE, W2W, "twice.pptx",
     _part_twice(lambda path: pptx.write(path, [[pptx.text_box([["a"]])]]),
                 "ppt/slides/slide1.xml"),
     "o.pptx", {}, 1088, "src", "two of its files are named PPT/SLIDES/SLIDE1.XML"),
    (SHEET, IMPORT, "missing.xlsx", None, "m.json", {}, 14002, "src", "does not exist"),
    # Nothing of the name matters when there is no file.
    (SHEET, IMPORT, "missing.docx", None, "m.json", {}, 14002, "src", "does not exist"),
    (SLIDE, IMPORT, "missing.html", None, "m.json", {}, 14002, "src", "does not exist"),
    (WORD, IMPORT, "missing", None, "m.json", {}, 14002, "src", "does not exist"),
    # The importers of single files and of legacy files have codes of their own.
    # A source that is no file is refused before it is opened: no job waits on a pipe that nobody
    # writes, or reads a device without end.
    (WORD, IMPORT, "folder.docx", os.mkdir, "m.json", {}, 1075, "src",
     "cannot be read: it is a folder; src_path must name a file"),
    (SLIDE, IMPORT, "pipe.pptx", os.mkfifo, "m.json", {}, 1075, "src", "it is a pipe"),
    (SHEET, W2W, "pipe.xlsx", os.mkfifo, "o.xlsx", {}, 1086, "src", "it is a pipe"),
    (WORD, CONVERT_OOXML, "pipe.doc", os.mkfifo, "o.docx", {}, 1075, "src", "it is a pipe"),
    (SHEET, EXPORT, "pipe.pb", os.mkfifo, "o.xlsx", {}, 1007, "src", "it is a pipe"),
    (SLIDE, QUERY, "/dev/zero", None, "", {}, 1007, "src", "it is a device"),
    (WORD, B2J, "/dev/urandom", None, "m.json", {}, 1007, "src", "it is a device"),
    (WORD, APPLY, "/dev/zero", None, "o.docx", {}, 1005, "src", "it is a device"),
    (SHEET, Z2J, "folder.z", os.mkdir, "m.json", {}, 1005, "src", "it is a folder"),
    (WORD, EXPORT, "model.pb", ..., "o.docx", {"res_path": "/dev/zero"}, 1005, None,
     "/dev/zero cannot be read: it is a device; res_path must name a file"),
    (SHEET, IMPORT, "table.csv", TABLE, "m.json", {"comment_path": "/dev/urandom"}, 1005, None,
     "/dev/urandom cannot be read: it is a device; comment_path must name a file"),
    (WORD, IMPORT, "missing.txt", None, "m.json", {}, 31001, "src", "Txt File Not Exist."),
    (WORD, IMPORT, "missing.html", None, "m.json", {}, 30001, "src", "file not found"),
    (SHEET, IMPORT, "missing.csv", None, "m.json", {}, 32001, "src", "Csv File Not Exist."),
    (WORD, IMPORT, "noise.txt", NOISE, "m.json", {}, 31003, "src",
     "Txt File Not Text. SOURCE: its bytes are no text in any encoding"),
    (SHEET, IMPORT, "noise.csv", NOISE, "m.json", {}, 32003, "src",
     "Csv File Not Text. SOURCE: its bytes are no text in any encoding"),
    (SLIDE, IMPORT, "missing.ppt", None, "m.json", {}, 19014, "src", "File is not exist"),
    (SHEET, IMPORT, "letter.docx", ..., "m.json", {}, 14020, "src", "which doc_type 0 imports"),
    # The name alone makes no word document.
    (SHEET, IMPORT, "picture.docx", PICTURE, "m.json", {}, 14020, "src",
     "SOURCE is no office document, whatever its name says"),
    (SLIDE, IMPORT, "empty.docx", b"", "m.json", {}, 14020, "src", "SOURCE is empty"),
    (SLIDE, IMPORT, "letter.docx", ..., "m.json", {}, 14020, "src", "a word document"),
    (WORD, IMPORT, "table.csv", TABLE, "m.json", {}, 14020, "src", "is CSV, which doc_type 1"),
    (SLIDE, IMPORT, "page.html", PAGE, "m.json", {}, 14020, "src", "is HTML, which doc_type 0"),
    (WORD, IMPORT, "notes.odt", b"# notes", "m.json", {}, 1075, "src", "unknown file type: 0"),
    (WORD, IMPORT, "archive.docx", NO_OFFICE_PART, "m.json", {}, 14003, "src",
     "not an office file: SOURCE cannot be imported: it is a ZIP file that leads to no office "
     "document"),
    (SHEET, Z2J, "words.z", NOT_A_PACKAGE, "m.json", {}, 1003, "src",
     "not a compressed revision: SOURCE cannot be used: it is not the Base64 of a compressed "
     "revision"),
    (SHEET, Z2J, "empty.z", b"", "m.json", {}, 1003, "src", "SOURCE cannot be used: it is empty"),
    (WORD, APPLY, "empty.txt", b"", "o.docx", {}, 1006, "src",
     "no revision to apply: SOURCE cannot be applied: it holds no line of a revision"),
    (WORD, IMPORT, "cut-part.docx", ..., "m.json", {}, 14005, "src",
     "location: /word/document.xml: SOURCE cannot be imported: that part cannot be read: "),
    (SHEET, IMPORT, "wide.csv", b",".join([b"1"] * 2001), "m.json", {}, 14031, "src",
     "col size (2001) limited: a sheet holds at most 2000 columns: SOURCE cannot be imported"),
    (SHEET, IMPORT, "square.csv", (b"x" + b"," * 1999 + b"\n") * 1000, "m.json", {}, 14031, "src",
     "cell(2000000). A sheet holds at most 1500000 cells: SOURCE cannot be imported"),
    (WORD, IMPORT, "page.html", PAGE, "no/m.json", {}, 1009, "dst", "No such file"),
    (SHEET, IMPORT, "table.csv", TABLE, "no/m.pb", {"out_type": BYTES}, 1008, "dst",
     "No such file"),
    (WORD, W2W, "page.html", PAGE, "o.docx", {}, 1030, "src", "doc_type 0 imports with cmd_type 1"),
    (SHEET, W2W, "table.csv", TABLE, "o.xlsx", {}, 1086, "src", "doc_type 1 imports"),
    (SHEET, W2W, "cut.xlsx", TRUNCATED, "o.xlsx", {}, 1086, "src", "cannot be imported"),
    # A round trip that takes the source for another kind by its name says what it is instead.
    (SLIDE, W2W, "empty.xlsx", b"", "o.pptx", {}, 1088, "src",
     "SOURCE is empty; the round trip takes a presentation (.pptx)"),
    (WORD, W2W, "picture.pptx", PICTURE, "o.docx", {}, 1030, "src",
     "SOURCE is no office document, whatever its name says"),
    (WORD, EXPORT, "model.pb", ..., "no/o.docx", {}, 10009, "dst", "does not exist"),
    # Not the plain copy that is encrypted into it.
    (WORD, EXPORT, "model.pb", ..., "no/o.docx", {"passwd": "secret"}, 10009, "dst",
     "cannot be saved"),
    (WORD, EXPORT, "model.pb", ..., UNWRITABLE / "o.docx", {}, 10012, "dst", "temporary file"),
    (WORD, EXPORT, "model.pb", ..., UNWRITABLE / "o.docx", {"passwd": "secret"}, 10012, "dst",
     "its work folder beside it cannot be made"),
    (WORD, EXPORT, "model.pb", ..., "letter.docx/o.docx", {"passwd": "secret"}, 10005, "dst",
     "its work folder beside it cannot be made: Not a directory"),
    (WORD, EXPORT, "model.pb", ..., "", {}, 10028, "dst", "a folder"),
    (WORD, EXPORT, "gone.pb", None, "o.docx", {}, 1007, "src", "does not exist"),
    (WORD, EXPORT, "model.pb", ..., "o.docx", {"wm_path": "/no/mark.json"}, 1005, None,
     "/no/mark.json cannot be used: it does not exist"),
    # w2w reads the option files of an export as an export does.
    (WORD, W2W, "letter.docx", ..., "o.docx", {"wm_path": "/no/mark.json"}, 1005, None,
     "/no/mark.json cannot be used: it does not exist"),
    (WORD, W2W, "letter.docx", ..., "o.docx", {"uid_path": "FOLDER/odd.json"}, 1001, None,
     "FOLDER/odd.json cannot be used"),
    # The folder of the copies is made by the first copy.
    (WORD, IMPORT, "pictured.docx", _pictured_letter, "m.json", {"tmp_path": "/proc/no"}, 1070,
     None, "the folder /proc/no cannot be made"),
    (SHEET, EXPORT, "words.pb", NOT_A_PACKAGE, "o.xlsx", {}, 1003, "src", "neither JSON nor"),
    (SLIDE, EXPORT, "empty.pb", b"", "o.pptx", {}, 1085, "src", "is empty"),
    (WORD, J2B, "gone.json", None, "m.pb", {}, 1005, "src", "read pb json fail"),
    (WORD, J2B, "empty.json", b"", "m.pb", {}, 1085, "src", "cannot be used: it is empty"),
    (WORD, B2J, "empty.pb", b"", "m.json", {}, 1085, "src", "cannot be used: it is empty"),
    # JSON that is not the model: the parser's reason follows the file's name.
    (WORD, J2B, "odd.json", b'{"commands": 5}', "m.pb", {}, 1001, "src",
     "cannot be used: it does not read as Revision JSON: "),
    (SHEET, EXPORT, "odd.json", b'{"workbook": []}', "o.xlsx", {}, 1001, "src",
     "does not read as FileData JSON"),
    # convert_ooxml takes what is a package or a compound file by its content, not by its name.
    (WORD, CONVERT_OOXML, "picture.docx", PICTURE, "o.docx", {}, 14034, "src",
     "it is neither a compound file, as a legacy .doc, .xls or .ppt is, nor an Office Open XML"),
    (SHEET, CONVERT_OOXML, "picture.xlsx", PICTURE, "o.xlsx", {}, 14034, "src", "nor an Office"),
    (WORD, CONVERT_OOXML, "archive.docx", NO_OFFICE_PART, "o.docx", {}, 14034, "src",
     "nor an Office Open XML package"),
    # A package or legacy file of another kind is not copied or converted as one of the job's.
    (SHEET, CONVERT_OOXML, "letter.docx", ..., "o.xlsx", {}, 14034, "src",
     "is a word document (.docx), which doc_type 0 imports"),
    (WORD, CONVERT_OOXML, "notes.txt", b"words", "o.docx", {}, 1075, "src",
     "is plain text; convert_ooxml takes a legacy Office file"),
    (WORD, CONVERT_OOXML, "empty.doc", b"", "o.docx", {}, 14034, "src",
     "cannot be converted: it is empty"),
    (WORD, IMPORT, "empty.doc", b"", "m.json", {}, 14034, "src", "it is empty"),
    (WORD, CONVERT_OOXML, "words.doc", NOT_A_PACKAGE, "o.docx", {"tmp_path": "/proc/no"}, 14034,
     None, "a folder inside /proc/no cannot be made"),
    (WORD, CONVERT_OOXML, "locked.docx", ..., "no/o.docx", {"passwd": "s3cret"}, 2, "dst",
     "cannot be written: No such file or directory"),
    (WORD, CONVERT_OOXML, "locked.docx", ..., "o.docx", {}, 14014, "src",
     "is password-protected: give its password with --passwd"),
    (WORD, IMPORT, "locked.docx", ..., "m.json", {"passwd": "wrong"}, 14015, "src",
     "the password that --passwd gives is not its password"),
    # A model of another kind: the presentation export refuses it as the word export does.
    (SLIDE, EXPORT, "model.pb", ..., "o.pptx", {}, 1003, "src",
     "cannot be used: it holds no slide master, which every presentation has: it is a model of "
     "another kind, or a damaged one"),
    (SLIDE, EXPORT, "model.json", ..., "o.pptx", {}, 1001, "src", "a model of another kind"),
    (WORD, EXPORT, "deck.pb", ..., "o.docx", {}, 1003, "src",
     "cannot be used: it holds fields that no Revision has: it is a model of another kind"),
    (WORD, EXPORT, "nothing.json", b"{}", "o.docx", {}, 22, "src",
     "DocumentNode should have least one child!: SOURCE cannot be used: it holds no story"),
    (SHEET, EXPORT, "model.pb", ..., "o.xlsx", {}, 15014, "src",
     "sheets invalid.: SOURCE cannot be used: it holds no sheet, which every workbook has"),
    (SHEET, EXPORT, "model.json", ..., "o.xlsx", {}, 15014, "src", "a model of another kind"),
    (SHEET, EXPORT, "deck.pb", ..., "o.xlsx", {}, -2, "src",
     "it is no spreadsheet model, or a damaged one"),
    # The commands that read a model without exporting it refuse one of another kind alike.
    (SHEET, QUERY, "model.json", ..., "", {}, 15014, "src", "it holds no sheet"),
    (SLIDE, QUERY, "model.pb", ..., "", {}, 1003, "src", "it holds no slide master"),
    (WORD, B2J, "deck.pb", ..., "m.json", {}, 1003, "src",
     "cannot be used: it holds fields that no Revision has: it is a model of another kind"),
    (WORD, B2J, "model.json", ..., "m.json", {}, 1003, "src",
     "cannot be used: it is JSON, which j2b reads; b2j takes protobuf bytes"),
    (SHEET, B2J, "model.json", ..., "m.txt", {}, 1001, "src",
     "cannot be used: it holds no workbook revision, which every model of its kind has: it is a "
     "model of another kind"),
    (SLIDE, B2J, "model.pb", ..., "m.txt", {}, 1003, "src", "a revision of SOURCE does not parse"),
    # An option file that is empty or not its message keeps the code of its reader, and says so.
    (WORD, EXPORT, "model.pb", ..., "o.docx", {"res_path": "FOLDER/empty.json"}, 1001, None,
     "FOLDER/empty.json cannot be used: it is empty"),
    (WORD, EXPORT, "model.pb", ..., "o.docx", {"wm_path": "FOLDER/blank.json"}, 1001, None,
     "JsonToPb fail: FOLDER/blank.json cannot be used: it is empty"),
    (WORD, EXPORT, "model.pb", ..., "o.docx", {"obj_path": "FOLDER/odd.json"}, 1001, None,
     "ParseObjectMapping fail: FOLDER/odd.json cannot be used: it does not read as ObjectMapping "
     "JSON: "),
    (WORD, EXPORT, "model.pb", ..., "o.docx", {"obj_path": "FOLDER/no.json"}, 1001, None,
     "ParseObjectMapping fail: FOLDER/no.json cannot be used: it does not exist"),
    (WORD, EXPORT, "model.pb", ..., "o.docx", {"switch_path": "FOLDER/empty.json"}, 1085, None,
     "FOLDER/empty.json cannot be used: it is empty"),
    (WORD, EXPORT, "model.pb", ..., "o.docx",
     {"switch_path": "FOLDER/embed.json", "font_config_path": "FOLDER/no.cfg"}, 1005, None,
     "read font config file error: FOLDER/no.cfg: FOLDER/no.cfg cannot be used: it does not exist"),
    (WORD, EXPORT, "model.pb", ..., "o.docx",
     {"switch_path": "FOLDER/embed.json", "font_config_path": "FOLDER/empty.json"}, 1005, None,
     "JsonToPb error: FOLDER/empty.json: FOLDER/empty.json cannot be used: it is empty"),
    (WORD, EXPORT, "model.pb", ..., "o.docx",
     {"switch_path": "FOLDER/embed.json", "font_config_path": "FOLDER/odd.json"}, 1005, None,
     "JsonToPb error: FOLDER/odd.json: FOLDER/odd.json cannot be used: it does not read as "
     "ExportFontConfig JSON: "),
    (SHEET, QUERY, "book.pb", ..., "", {"comment_path": "/no/ids.txt"}, 1076, None,
     "/no/ids.txt cannot be written: No such file"),
    (WORD, B2J, "model.pb", ..., "no/m.json", {}, 1009, "dst", "write pb json fail"),
    (WORD, J2B, "model.json", ..., "no/m.pb", {}, 1008, "dst", "write pb bytes fail"),
]


class FailureMessageTest(unittest.TestCase):
    def setUp(self):
        self._folder = tempfile.TemporaryDirectory()
        self.folder = pathlib.Path(self._folder.name)
        docx.write(self.folder / "letter.docx", docx.paragraphs("Dear reader"))
        for model, out_type in (("model.pb", BYTES), ("model.json", JSON)):
            answer = program.respond({
                "doc_type": WORD, "cmd_type": IMPORT, "out_type": out_type,
                "src_path": self.folder / "letter.docx", "dst_path": self.folder / model})
            self.assertEqual(answer["retCode"], 0, answer)
        # A package whose document part ends halfway.
        with zipfile.ZipFile(self.folder / "letter.docx") as whole, \
                zipfile.ZipFile(self.folder / "cut-part.docx", "w") as cut:
            for name in whole.namelist():
                content = whole.read(name)
                cut.writestr(name, content[:len(content) // 2]
                             if name == "word/document.xml" else content)
        pptx.write(self.folder / "deck.pptx", [[pptx.text_box([["A slide"]])]])
        answer = program.respond({
            "doc_type": SLIDE, "cmd_type": IMPORT, "out_type": BYTES,
            "src_path": self.folder / "deck.pptx", "dst_path": self.folder / "deck.pb"})
        self.assertEqual(answer["retCode"], 0, answer)
        (self.folder / "book.csv").write_bytes(TABLE)
        answer = program.respond({
            "doc_type": SHEET, "cmd_type": IMPORT, "out_type": BYTES,
            "src_path": self.folder / "book.csv", "dst_path": self.folder / "book.pb"})
        self.assertEqual(answer["retCode"], 0, answer)
        answer = program.respond({
            "doc_type": WORD, "cmd_type": EXPORT, "src_path": self.folder / "model.pb",
            "dst_path": self.folder / "locked.docx", "passwd": "s3cret"})
        for name, content in (("empty.json", b""), ("blank.json", b" \n\t\n"),
                              ("odd.json", b'{"unknown": 1}'),
                              ("embed.json", b'{"embedFonts": true}')):
            (self.folder / name).write_bytes(content)
        self.assertEqual(answer["retCode"], 0, answer)

    def tearDown(self):
        self._folder.cleanup()

    def test_each_failure_says_what_went_wrong(self):
        for doc_type, cmd_type, name, content, target, flags, code, named, words in CASES:
            with self.subTest(doc_type=doc_type, cmd_type=cmd_type, source=name, target=target):
                source = self.folder / name
                if callable(content):
                    content(source)
                elif content is not None and content is not ...:
                    source.write_bytes(content)
                destination = self.folder / target
                flags = {flag: value.replace("FOLDER", str(self.folder))
                         if isinstance(value, str) else value for flag, value in flags.items()}
                response = program.respond({
                    "doc_type": doc_type, "cmd_type": cmd_type, "out_type": JSON,
                    "src_path": source, "dst_path": destination, "tmp_path": self.folder / "tmp",
                    **flags})
                self.assertEqual(list(response), ["retCode", "retMsg"])
                self.assertEqual(response["retCode"], code, response)
                message = response["retMsg"].rpartition("Error:[")[2].rstrip("]")
                if named is not None:
                    self.assertIn(str(source if named == "src" else destination), message)
                self.assertIn(words.replace("SOURCE", str(source))
                              .replace("FOLDER", str(self.folder)), message)
                if target:
                    self.assertFalse(destination.exists())

    def test_an_encrypted_export_that_cannot_make_its_work_folder_writes_nothing(self):
        # Files could still be made beside the result, but the package is never written plain
        # where it could outlive the job: the save fails as one that can make no file there.
        preload = program.BINARY_DIR.resolve() / "bin" / "failing_folders.so"
        for doc_type, model, name in ((WORD, "model.pb", "o.docx"), (SHEET, "book.pb", "o.xlsx"),
                                      (SLIDE, "deck.pb", "o.pptx")):
            with self.subTest(doc_type=doc_type):
                results = self.folder / f"results{doc_type}"
                results.mkdir()
                response = program.respond(
                    {"doc_type": doc_type, "cmd_type": EXPORT, "src_path": self.folder / model,
                     "dst_path": results / name, "passwd": "secret"},
                    env={"LD_PRELOAD": str(preload), "FAILING_FOLDERS_UNDER": str(results),
                         "ASAN_OPTIONS": ":".join(filter(None, (
                             os.environ.get("ASAN_OPTIONS"), "verify_asan_link_order=0")))})
                self.assertEqual(response["retCode"], 10012, response)
                self.assertIn(f"Error:[{results / name} cannot be saved: its work folder beside it "
                              "cannot be made: Too many links]", response["retMsg"])
                self.assertEqual(list(results.iterdir()), [])

    def test_a_job_that_fails_on_its_flags_reads_nothing(self):
        letter, model = self.folder / "letter.docx", self.folder / "model.pb"
        # A spreadsheet import would refuse the word document, and the others import it, but the
        # missing out_type fails each of them first; an export that is to find its resources in
        # tmp_path fails without one before it reads its model.
        patterns = {"img_uri_pattern": "https://store/i", "att_uri_pattern": "https://store/a"}
        missing = "unknown out type: --out_type is missing; --out_type takes 1 (JSON) or 2"
        jobs = [(kind, IMPORT, letter, {}, 1052, missing) for kind in (WORD, SHEET, SLIDE)]
        jobs += [(WORD, IMPORT, letter, {"out_type": 7}, 1052, "unknown out type: 7; --out_type")]
        jobs += [(kind, EXPORT, model, patterns, 1081, "tmp_path empty")
                 for kind in (WORD, SHEET, SLIDE)]
        for doc_type, cmd_type, source, flags, code, message in jobs:
            with self.subTest(doc_type=doc_type, cmd_type=cmd_type):
                target = self.folder / "unwritten"
                response = program.respond({
                    "doc_type": doc_type, "cmd_type": cmd_type, "src_path": source,
                    "dst_path": target, **flags})
                self.assertEqual(response["retCode"], code, response)
                self.assertIn(f"Error:[{message}", response["retMsg"])
                # Reading a source or a model logs its timing.
                self.assertNotIn("ms;", response["retMsg"])
                self.assertFalse(target.exists())
    def test_a_source_that_the_job_may_not_read_is_named(self):
        # The super-user reads every file, so the jobs run as nobody where they can.
        prefix = []
        if os.geteuid() == 0:
            if shutil.which("setpriv") is None:
                self.skipTest("no setpriv to run a job as a user who may not read the source")
            prefix = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]
        work = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, work)
        work.chmod(0o777)
        cases = [
            (WORD, IMPORT, "letter.docx", 10011,
             "SOURCE cannot be opened: Can't open file: Permission denied"),
            (SHEET, EXPORT, "model.pb", 1007, "SOURCE cannot be used: it cannot be read"),
            (WORD, CONVERT_OOXML, "letter.docx", 14034,
             "SOURCE cannot be converted: it cannot be read: Permission denied"),
        ]
        for doc_type, cmd_type, name, code, words in cases:
            with self.subTest(doc_type=doc_type, cmd_type=cmd_type):
                source = work / f"{cmd_type}-{name}"
                shutil.copy(self.folder / name, source)
                source.chmod(0)
                flags = {"doc_type": doc_type, "cmd_type": cmd_type, "out_type": JSON,
                         "src_path": source, "dst_path": work / "out", "tmp_path": work / "tmp"}
                process = subprocess.run(
                    prefix + [str(program.PROGRAM.resolve())] +
                    [f"--{flag}={value}" for flag, value in flags.items()],
                    capture_output=True, timeout=300)
                response = program.answer(process.stdout)
                self.assertEqual(response["retCode"], code, response)
                self.assertIn(words.replace("SOURCE", str(source)), response["retMsg"])
                self.assertFalse((work / "out").exists())


if __name__ == "__main__":
    unittest.main()
