"""docs/program.md against the program: its table of the program's own result codes lists every
code that the response's code enum defines, and no other."""

import pathlib
import re
import unittest

ROOT = pathlib.Path(__file__).resolve().parent.parent
CODES = ROOT / "library" / "converter" / "pb" / "convert.proto"
DOC = ROOT / "docs" / "program.md"


def defined_codes():
    enum = re.search(r"enum RetCode \{(.*?)\}", CODES.read_text(), re.S).group(1)
    return {int(value) for value in re.findall(r"=\s*(\d+);", enum)}


def listed_codes():
    section = DOC.read_text().split("## Result codes", 1)[1].split("\n## ", 1)[0]
    own = section.split("The program's own:", 1)[1]
    codes = set()
    for line in own.splitlines():
        if line.startswith("| ") and not line.startswith("| code"):
            codes.update(int(code) for code in re.findall(r"\d+", line.split("|")[1]))
    return codes


class CodeTableTest(unittest.TestCase):
    def test_the_table_lists_every_defined_code(self):
        defined, listed = defined_codes(), listed_codes()
        self.assertGreater(len(defined), 40)
        self.assertEqual(sorted(defined - listed), [], "defined but not in docs/program.md")
        self.assertEqual(sorted(listed - defined), [], "in docs/program.md but not defined")


if __name__ == "__main__":
    unittest.main()
