"""Watermarks, user names, embedded fonts and passwords, given through the program's flags."""

import io
import json
import pathlib
import shutil
import tempfile
import unittest
import zipfile

import msoffcrypto

import docx
import program
from program import CONVERT_OOXML, EXPORT, IMPORT, JSON, QUERY, WORD


class OptionsTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def file(self, name, content):
        path = self.folder / name
        path.write_text(content if isinstance(content, str) else json.dumps(content, ensure_ascii=False))
        return path

    def job(self, command, **flags):
        response = program.respond({"doc_type": WORD, "cmd_type": command, **flags})
        self.assertEqual(response["retCode"], 0, response)
        return response

    def model_of(self, body):
        source = docx.write(self.folder / "in.docx", body)
        model = self.folder / "model.json"
        self.job(IMPORT, out_type=JSON, src_path=source, dst_path=model)
        return model

    def test_watermark(self):
        model = self.model_of(docx.paragraphs("text"))
        target = self.folder / "out.docx"
        watermark = self.file("wm.json", {"text": "机密", "show": 1, "selfHide": 0})
        self.job(EXPORT, src_path=model, dst_path=target, wm_path=watermark)
        with zipfile.ZipFile(target) as package:
            headers = [name for name in package.namelist() if name.startswith("word/header")]
            self.assertTrue(headers)
            self.assertIn('string="机密"', package.read(headers[0]).decode())

    def test_authors_of_tracked_changes_get_their_names(self):
        model = self.model_of(
            '<w:p><w:ins w:id="1" w:author="u1" w:date="2024-01-01T00:00:00Z">'
            "<w:r><w:t>added</w:t></w:r></w:ins></w:p>"
        )
        users = self.folder / "users.txt"
        self.job(QUERY, src_path=model, uid_path=users)
        self.assertEqual(users.read_text(), "u1\n")
        target = self.folder / "out.docx"
        names = self.file("uids.json", {"uidMaps": {"u1": "Ann"}})
        self.job(EXPORT, src_path=model, dst_path=target, uid_path=names)
        with zipfile.ZipFile(target) as package:
            self.assertIn('w:author="Ann"', package.read("word/document.xml").decode())

    def test_used_fonts_are_embedded(self):
        model = self.model_of(
            '<w:p><w:r><w:rPr><w:rFonts w:eastAsia="方正仿宋_GBK"/></w:rPr><w:t>x</w:t></w:r></w:p>'
        )
        font = self.folder / "fs.ttf"
        font.write_bytes(b"\x00\x01\x00\x00" + bytes(60))
        config = self.file(
            "font.cfg",
            {"fonts": [{"fontFamily": "方正仿宋_GBK", "fileName": str(font), "fontType": "regular"}]},
        )
        switches = self.file("switches.json", {"embedFonts": True})
        target = self.folder / "out.docx"
        self.job(EXPORT, src_path=model, dst_path=target, switch_path=switches, font_config_path=config)
        with zipfile.ZipFile(target) as package:
            self.assertTrue(any(name.startswith("word/fonts/") for name in package.namelist()))
            self.assertIn("embedRegular", package.read("word/fontTable.xml").decode())

    def test_passwords(self):
        model = self.model_of(docx.paragraphs("secret text"))
        locked = self.folder / "locked.docx"
        self.job(EXPORT, src_path=model, dst_path=locked, passwd="s3cret")
        office_file = msoffcrypto.OfficeFile(locked.open("rb"))
        office_file.load_key(password="s3cret")
        plain = io.BytesIO()
        office_file.decrypt(plain)
        with zipfile.ZipFile(plain) as package:
            self.assertIn("secret text", package.read("word/document.xml").decode())
        cases = [("s3cret", 0), ("", 14014), ("wrong", 14015)]
        for password, code in cases:
            with self.subTest(password=password):
                model_again = self.folder / f"again {code}.json"
                response = program.respond(
                    {"doc_type": WORD, "cmd_type": IMPORT, "out_type": JSON, "src_path": locked,
                     "dst_path": model_again, "passwd": password}
                )
                self.assertEqual(response["retCode"], code)
                self.assertEqual(model_again.exists(), code == 0)
                if password:
                    self.assertNotIn(password, response["retMsg"])
        unlocked = self.folder / "unlocked.docx"
        self.job(CONVERT_OOXML, src_path=locked, dst_path=unlocked, passwd="s3cret")
        with zipfile.ZipFile(unlocked) as package:
            self.assertIn("secret text", package.read("word/document.xml").decode())
        response = program.respond(
            {"doc_type": WORD, "cmd_type": CONVERT_OOXML, "src_path": locked,
             "dst_path": self.folder / "wrong.docx", "passwd": "wrong"}
        )
        self.assertNotEqual(response["retCode"], 0)
        self.assertNotIn("wrong", response["retMsg"].replace("wrong.docx", ""))

    def test_an_option_file_past_its_bound_is_refused_naming_it(self):
        # Sparse, so that a file past the bound costs no disk; one that was read would cost its
        # size in memory several times over.
        model = self.model_of(docx.paragraphs("text"))
        book = self.folder / "book.xlsx"
        program.judge("import openpyxl, sys\nopenpyxl.Workbook().save(sys.argv[1])", book)
        sheet = {"doc_type": 1, "cmd_type": IMPORT, "out_type": JSON, "src_path": book}
        word = {"doc_type": WORD, "cmd_type": EXPORT, "src_path": model}
        cases = [(word, "res_path"), (word, "wm_path"), (word, "uid_path"), (word, "switch_path"),
                 (word, "obj_path"), (word, "font_config_path"), (sheet, "meta_path"),
                 (sheet, "comment_path"), ({**sheet, "cmd_type": EXPORT, "src_path": model},
                                           "comment_path")]
        huge = self.folder / "huge.json"
        with huge.open("wb") as written:
            written.truncate((64 << 20) + 1)
        for job, flag in cases:
            with self.subTest(doc_type=job["doc_type"], cmd_type=job["cmd_type"], flag=flag):
                target = self.folder / "out"
                response = program.respond({**job, "dst_path": target, flag: huge})
                self.assertEqual(response["retCode"], 1005, response)
                self.assertIn(f"{huge} cannot be read: it is longer than 67108864 bytes (64 MiB), "
                              f"which no option file needs; {flag} must name another file",
                              response["retMsg"])
                self.assertFalse(target.exists())


if __name__ == "__main__":
    unittest.main()
