"""The one-step round trip (command 4) of every kind through the program: whatever form the source's
path takes, it keeps the pictures, reads an encrypted source under its password and a legacy file
as an import does, and writes nothing but its result and what lies in its temporary folder."""

import pathlib
import shutil
import subprocess
import tempfile
import unittest
import zipfile

import docx
import pptx
import program
from pictured import KINDS, SHEET, SLIDE, entries
from program import BYTES, EXPORT, IMPORT, W2W, WORD


def files_below(folder):
    return sorted(str(p.relative_to(folder)) for p in pathlib.Path(folder).rglob("*"))


class OneStepTripTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def trip(self, doc_type, cwd=None, **flags):
        return program.respond({"doc_type": doc_type, "cmd_type": W2W, **flags}, cwd=cwd)

    def test_every_form_of_the_source_path_keeps_the_pictures_and_writes_only_the_result(self):
        for kind in KINDS:
            doc_type, extension, picture = kind.doc_type, kind.extension, docx.PICTURE_BYTES
            for form in ("bare", "dot", "sub", "absolute"):
                for temporary in (False, True):
                    with self.subTest(kind=extension, form=form, tmp_path=temporary):
                        root = self.folder / f"{extension}-{form}-{temporary}"
                        (root / "sub").mkdir(parents=True)
                        kind.write(root / "sub" / f"pic.{extension}")
                        source = {"bare": f"pic.{extension}", "dot": f"./pic.{extension}",
                                  "sub": f"sub/pic.{extension}",
                                  "absolute": root / "sub" / f"pic.{extension}"}[form]
                        cwd = root if form == "sub" else root / "sub"
                        flags = {"src_path": source, "dst_path": f"out.{extension}"}
                        if temporary:
                            flags["tmp_path"] = root / "tmp"
                        answer = self.trip(doc_type, cwd=cwd, **flags)
                        self.assertEqual(answer["retCode"], 0, answer)
                        self.assertIn(picture, entries(cwd / f"out.{extension}"))
                        outside = [f for f in files_below(root) if not f.startswith("tmp")]
                        expected = ["sub", f"sub/pic.{extension}", f"out.{extension}"]
                        if form != "sub":
                            expected[-1] = f"sub/out.{extension}"
                        self.assertEqual(outside, sorted(expected))

    def test_an_encrypted_source_is_read_under_its_password(self):
        for kind in KINDS:
            doc_type, extension, picture = kind.doc_type, kind.extension, docx.PICTURE_BYTES
            with self.subTest(kind=extension):
                store = self.folder / f"store-{extension}"
                patterns = {"tmp_path": store, "img_uri_pattern": "https://store/img",
                            "att_uri_pattern": "https://store/att"}
                model = self.folder / f"{extension}.pb"
                answer = program.respond({
                    "doc_type": doc_type, "cmd_type": IMPORT, "out_type": BYTES,
                    "src_path": kind.write(self.folder / f"plain.{extension}"), "dst_path": model,
                    **patterns})
                self.assertEqual(answer["retCode"], 0, answer)
                locked = self.folder / f"locked.{extension}"
                answer = program.respond({"doc_type": doc_type, "cmd_type": EXPORT,
                                          "src_path": model, "dst_path": locked,
                                          "passwd": "s3cret", **patterns})
                self.assertEqual(answer["retCode"], 0, answer)
                self.assertFalse(zipfile.is_zipfile(locked))
                target = self.folder / f"unlocked.{extension}"
                answer = self.trip(doc_type, src_path=locked, dst_path=target, passwd="s3cret")
                self.assertEqual(answer["retCode"], 0, answer)
                self.assertNotIn("s3cret", answer["retMsg"])
                self.assertIn(picture, entries(target))
                for password in ("", "wrong"):
                    wrong = self.folder / f"wrong.{extension}"
                    answer = self.trip(doc_type, src_path=locked, dst_path=wrong, passwd=password)
                    self.assertNotEqual(answer["retCode"], 0, password)
                    self.assertFalse(wrong.exists())


@unittest.skipUnless(shutil.which("soffice"), "LibreOffice is not installed")
class LegacyTripTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def test_a_legacy_file_goes_through_as_its_import_would(self):
        sources = [
            (WORD, docx.write(self.folder / "text.docx", docx.paragraphs("Legacy words")), "doc",
             "docx", "word/document.xml", "Legacy words"),
            (SLIDE, pptx.write(self.folder / "deck.pptx", [[pptx.text_box([["Legacy slide"]])]]),
             "ppt", "pptx", "ppt/slides/slide1.xml", "Legacy slide"),
        ]
        book = self.folder / "book.xlsx"
        program.judge("import openpyxl, sys\nw = openpyxl.Workbook()\nw.active['A1'] = 'Legacy cell'"
                      "\nw.save(sys.argv[1])", book)
        sources.append((SHEET, book, "xls", "xlsx", "xl/sharedStrings.xml", "Legacy cell"))
        for doc_type, package, legacy, extension, part, text in sources:
            with self.subTest(legacy=legacy):
                subprocess.run(
                    ["soffice", f"-env:UserInstallation=file://{self.folder}/profile",
                     "--headless", "--convert-to", legacy, "--outdir", self.folder, package],
                    capture_output=True, timeout=240, check=True)
                work = self.folder / f"work-{legacy}"
                target = self.folder / f"again.{extension}"
                answer = program.respond({"doc_type": doc_type, "cmd_type": W2W,
                                          "src_path": package.with_suffix("." + legacy),
                                          "dst_path": target, "tmp_path": work})
                self.assertEqual(answer["retCode"], 0, answer)
                with zipfile.ZipFile(target) as archive:
                    self.assertIn(text, archive.read(part).decode())
                # Its private folder went, and so did tmp_path, which it made and left empty.
                self.assertFalse(work.exists())


if __name__ == "__main__":
    unittest.main()
