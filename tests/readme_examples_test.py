"""Runs every command of the README's console examples as written, from the README's folder, and
compares each answer with the one the README shows."""

import json
import pathlib
import re
import shlex
import subprocess
import sys
import tempfile
import unittest

import program

ROOT = pathlib.Path(__file__).resolve().parent.parent
README = ROOT / "README.md"
# Where the README's commands find the program and `make example` leaves their inputs.
README_PROGRAM = "build/release/doc_convert"
EXAMPLES = "build/example"
COLOUR = re.compile(r"\x1b\[\d+m")


def examples(text):
    """The (command, shown answer) pairs of the text's console blocks, in order."""
    pairs = []
    for block in re.findall(r"^```console\n(.*?)^```$", text, re.M | re.S):
        for entry in block.split("$ ")[1:]:
            command, _, answer = entry.partition("\n")
            pairs.append((command, answer.strip("\n")))
    return pairs


def message_pattern(shown):
    """A shown `retMsg` as a pattern: "…" stands for the start of a log line, its colour and its
    time, and the figures of the timing lines may differ."""
    pattern = re.escape(shown).replace("…", "[^\n]*")
    pattern = re.sub(r"\d+ms;", r"\\d+ms;", pattern)
    return re.sub(r"@TimePointBegin\d+\\\|\d+@", r"@TimePointBegin\\d+\\|\\d+@", pattern)


class ReadmeExamplesTest(unittest.TestCase):
    def test_every_example_answers_what_the_readme_shows(self):
        pairs = examples(README.read_text())
        self.assertGreater(len(pairs), 10)
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder)
            (root / README_PROGRAM).parent.mkdir(parents=True)
            (root / README_PROGRAM).symlink_to(program.PROGRAM.resolve())
            subprocess.run([sys.executable, "-B", ROOT / "examples" / "inputs.py", README_PROGRAM,
                            EXAMPLES], cwd=root, check=True, capture_output=True)
            for command, shown in pairs:
                with self.subTest(command=command):
                    arguments = shlex.split(command)
                    self.assertEqual(arguments[0], README_PROGRAM)
                    process = subprocess.run(arguments, cwd=root, capture_output=True, timeout=300)
                    self.assertEqual(process.returncode, 0)
                    answer = program.answer(process.stdout)
                    expected = json.loads(shown)
                    self.assertEqual(list(answer), list(expected))
                    self.assertEqual(answer["retCode"], expected["retCode"])
                    self.assertEqual(answer.get("data"), expected.get("data"))
                    self.assertRegex(COLOUR.sub("", answer["retMsg"]),
                                     f"^{message_pattern(expected['retMsg'])}\\Z")


if __name__ == "__main__":
    unittest.main()
