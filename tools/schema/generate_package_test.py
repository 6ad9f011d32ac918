"""Tests of generate_package.py."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

TOOLS = Path(__file__).resolve().parent
SOURCE = TOOLS.parents[1] / "library/collab/ooxml/pb"


def generate(source, output, hash_seed=0):
    command = [sys.executable, "-B", TOOLS / "generate_package.py", source, output]
    environment = os.environ | {"PYTHONHASHSEED": str(hash_seed)}
    return subprocess.run(command, env=environment, capture_output=True, text=True, check=False)


class GeneratePackageTest(unittest.TestCase):
    def setUp(self):
        self.folder = Path(self.enterContext(tempfile.TemporaryDirectory()))
        self.output = self.folder / "output"

    def test_second_run_writes_nothing(self):
        self.assertEqual(generate(SOURCE, self.output, hash_seed=1).returncode, 0)
        for path in self.output.iterdir():
            os.utime(path, (0, 0))
        self.assertEqual(generate(SOURCE, self.output, hash_seed=2).returncode, 0)
        self.assertEqual([path.name for path in self.output.iterdir() if path.stat().st_mtime], [])

    def test_word_family_leaves_out_sheets_and_slides(self):
        generate(SOURCE, self.output)
        word = (self.output / "word.proto").read_text()
        self.assertIn("/wml.proto", word)
        for name in ("sml", "pml", "sheet", "slide"):
            self.assertNotIn(f"/{name}.proto", word)

    def test_faulty_tables_are_refused(self):
        source = shutil.copytree(SOURCE, self.folder / "source")
        for table, complaint in (
            ("amend CTP\n  3 no_such_field\n", "CTP has no field no_such_field"),
            ("amend CTNoSuchType\n  3 x bool\n", "no text defines the amended CTNoSuchType"),
            ("amend CTP\n  three x bool\n", "zz.txt:2: malformed field"),
            ("enum STJcWml\n", "STJcWml is defined twice"),
        ):
            with self.subTest(table):
                (source / "tables/zz.txt").write_text(table)
                result = generate(source, self.output)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn(complaint, result.stderr)


if __name__ == "__main__":
    unittest.main()
