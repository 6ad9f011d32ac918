"""Every legacy word file of the corpus imports and converts through the program, four at a time,
and leaves no file or process behind but the pictures that the import hands over."""

import concurrent.futures
import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[6] / "tests"))
from corpus import manifest, word_job  # noqa: E402
from program import CONVERT_OOXML, IMPORT, JSON, WORD, respond  # noqa: E402

AT_ONCE = 4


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
                response = respond(
                    {
                        "doc_type": WORD,
                        "cmd_type": IMPORT,
                        "out_type": JSON,
                        "src_path": source,
                        "dst_path": work / "model.json",
                        "tmp_path": work,
                    }
                )
                mappings = response.get("data", {}).get("imageMappings", [])
                pictures = [mapping["from"] for mapping in mappings]
                converted = word_job(CONVERT_OOXML, source, work / "converted.docx", work)
                return source.name, response["retCode"], converted, pictures

            with concurrent.futures.ThreadPoolExecutor(AT_ONCE) as pool:
                results = list(pool.map(job, enumerate(files)))
            handed_over = {"model.json", "converted.docx"}
            for name, imported, converted, pictures in results:
                self.assertEqual((imported, converted), (0, 0), name)
                handed_over.update(str(pathlib.Path(path).relative_to(root)) for path in pictures)
            left = sorted(
                str(path.relative_to(root))
                for path in root.rglob("*")
                if path.name not in handed_over
                and str(path.relative_to(root)) not in handed_over
                and not path.is_dir()
            )
            self.assertEqual(left, [])
            self.assertEqual(processes_naming(scratch), 0)


if __name__ == "__main__":
    unittest.main()
