"""Every encrypted word package of the corpus imports through the program with its password only,
and what the program exports under a password opens in msoffcrypto-tool with that password."""

import pathlib
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[5] / "tests"))
from corpus import CORPUS, manifest, word_job  # noqa: E402
from program import EXPORT, IMPORT  # noqa: E402


class ProtectedPackageTest(unittest.TestCase):
    def test_encrypted_packages_need_their_password(self):
        checked = 0
        with tempfile.TemporaryDirectory() as scratch:
            work = pathlib.Path(scratch)
            for source, password, features in manifest("encrypted"):
                if source.suffix != ".docx" or features.startswith("rc4"):
                    continue
                with self.subTest(source.name):
                    target = work / "model.json"
                    self.assertEqual(word_job(IMPORT, source, target, work, password), 0)
                    self.assertTrue(target.exists())
                    self.assertEqual(word_job(IMPORT, source, target, work, password + "x"), 14015)
                    self.assertEqual(word_job(IMPORT, source, target, work), 14014)
                    checked += 1
        self.assertGreaterEqual(checked, 6)


    def test_exports_open_with_their_password(self):
        source = CORPUS / "encrypted" / "msoffcrypto-tool-example_password.docx"
        with tempfile.TemporaryDirectory() as scratch:
            work = pathlib.Path(scratch)
            model, exported = work / "model.json", work / "exported.docx"
            self.assertEqual(word_job(IMPORT, source, model, work, "Password1234_"), 0)
            self.assertEqual(word_job(EXPORT, model, exported, work, "s\u00e9cret"), 0)
            check = (
                "import io, sys, zipfile, msoffcrypto\n"
                "office = msoffcrypto.OfficeFile(open(sys.argv[1], 'rb'))\n"
                "office.load_key(password=sys.argv[2])\n"
                "plain = io.BytesIO()\n"
                "office.decrypt(plain, verify_integrity=True)\n"
                "assert 'word/document.xml' in zipfile.ZipFile(plain).namelist()\n"
            )
            subprocess.run(["/usr/bin/python3", "-c", check, exported, "s\u00e9cret"], check=True)
            # Nothing but the two results: no plain copy of the package.
            self.assertEqual(sorted(path.name for path in work.iterdir()), ["exported.docx", "model.json"])


if __name__ == "__main__":
    unittest.main()
