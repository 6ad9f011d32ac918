"""Every legacy word file of the corpus imports through the program, four at a time, and leaves no
file or process behind; every encrypted word package imports with its password only."""

import concurrent.futures
import json
import os
import pathlib
import subprocess
import tempfile
import unittest

PROGRAM = pathlib.Path(os.environ["BREVANE_BINARY_DIR"]) / "doc_convert"
CORPUS = pathlib.Path(os.environ["BREVANE_SHARED_DIR"]) / "corpus"
AT_ONCE = 4


def manifest(folder):
    """The rows of the manifest for the files in `folder`: path, password, features."""
    with open(CORPUS / "manifest.tsv", encoding="utf-8") as rows:
        for row in rows:
            fields = row.rstrip("\n").split("\t")
            if fields[0].startswith(folder + "/"):
                yield CORPUS / fields[0], fields[3], fields[4]


def run(command, source, destination, work, password=None):
    """The response of one job."""
    flags = {
        "doc_type": 0,
        "cmd_type": command,
        "out_type": 1,
        "src_path": source,
        "dst_path": destination,
        "tmp_path": work,
    }
    if password is not None:
        flags["passwd"] = password
    arguments = [str(PROGRAM)] + [f"--{name}={value}" for name, value in flags.items()]
    output = subprocess.run(arguments, stdout=subprocess.PIPE, check=True, timeout=600).stdout
    return json.loads(output)["retCode"]


def processes_naming(text):
    count = 0
    for entry in pathlib.Path("/proc").iterdir():
        if entry.name.isdigit():
            try:
                count += text.encode() in (entry / "cmdline").read_bytes()
            except OSError:
                pass
    return count


class LegacyImportTest(unittest.TestCase):
    def test_every_word_file_imports_and_converts(self):
        files = sorted(path for path, _, _ in manifest("legacy") if path.suffix == ".doc")
        self.assertGreater(len(files), 10)
        with tempfile.TemporaryDirectory() as scratch:
            root = pathlib.Path(scratch)

            def job(index_and_file):
                index, source = index_and_file
                work = root / str(index)
                work.mkdir()
                imported = run(1, source, work / "model.json", work)
                converted = run(6, source, work / "converted.docx", work)
                return source.name, imported, converted

            with concurrent.futures.ThreadPoolExecutor(AT_ONCE) as pool:
                results = list(pool.map(job, enumerate(files)))
            for name, imported, converted in results:
                self.assertEqual((imported, converted), (0, 0), name)
            left = sorted(
                str(path.relative_to(root))
                for path in root.rglob("*")
                if path.name not in ("model.json", "converted.docx") and not path.is_dir()
            )
            self.assertEqual(left, [])
            self.assertEqual(processes_naming(scratch), 0)

    def test_encrypted_packages_need_their_password(self):
        checked = 0
        with tempfile.TemporaryDirectory() as scratch:
            work = pathlib.Path(scratch)
            for source, password, features in manifest("encrypted"):
                if source.suffix != ".docx" or features.startswith("rc4"):
                    continue
                with self.subTest(source.name):
                    target = work / "model.json"
                    self.assertEqual(run(1, source, target, work, password), 0)
                    self.assertTrue(target.exists())
                    self.assertEqual(run(1, source, target, work, password + "x"), 14015)
                    self.assertEqual(run(1, source, target, work), 14014)
                    checked += 1
        self.assertGreaterEqual(checked, 6)


if __name__ == "__main__":
    unittest.main()
