"""The A1 text of cells, rows, columns and references agrees with openpyxl's, which judges it."""

import os
import pathlib
import random
import string
import subprocess
import unittest

from openpyxl.utils import cell

PROBE = pathlib.Path(os.environ["BREVANE_BINARY_DIR"]) / "sheet_probe"
ROWS, COLS = 1048576, 16384
OPEN = 2147483647


def ask(commands):
    """The probe's answer to each command, in order."""
    output = subprocess.run([PROBE], input="\n".join(commands) + "\n", capture_output=True,
                            text=True, check=True).stdout
    answers = output.split("\n")[:-1]
    assert len(answers) == len(commands)
    return answers


def sheet_name(rng):
    alphabet = string.ascii_letters + string.digits + " '!_-.\u00e9\u4e2d"
    name = "".join(rng.choice(alphabet) for _ in range(rng.randint(1, 12)))
    return name.strip("'") or "x"


def corner(rng, kind):
    dollar = lambda: "$" if rng.random() < 0.3 else ""  # noqa: E731
    col = cell.get_column_letter(rng.randint(1, COLS))
    row = str(rng.randint(1, ROWS))
    if rng.random() < 0.5:
        col = col.lower()
    return {"cell": dollar() + col + dollar() + row, "row": dollar() + row,
            "col": dollar() + col}[kind]


class A1Test(unittest.TestCase):
    def test_every_column(self):
        columns = range(1, COLS + 1)
        names = ask([f"name {n}" for n in columns])
        self.assertEqual(names, [cell.get_column_letter(n) for n in columns])
        parsed = ask([f"col {name}" for name in names])
        self.assertEqual(parsed, [str(cell.column_index_from_string(name) - 1) for name in names])

    def test_cells_of_sampled_rows(self):
        rng = random.Random(1)
        texts = [f"{cell.get_column_letter(rng.randint(1, COLS))}{row}"
                 for row in [1, 2, 9, 10, 99, 65536, ROWS] + rng.sample(range(1, ROWS), 2000)]
        for text, answer in zip(texts, ask([f"loc {t}" for t in texts])):
            letters, row = cell.coordinate_from_string(text)
            expected = f"{row - 1} {cell.column_index_from_string(letters) - 1}"
            self.assertEqual(answer, expected, text)

    def test_hostile_texts_fail(self):
        texts = ["A" * 30 + "1", "A" + "9" * 25, "A$B1", "$$A1", "A1$", "A$", "$", "A 1", "1A",
                 "A0", "", "A1:B2", "A!1", "\u00e91"]
        for text, answer in zip(texts, ask([f"loc {t}" for t in texts])):
            self.assertEqual(answer, f"error Invalid location: {text}", text)
        for text, answer in zip(["9" * 25, "3$", "0"], ask(["row " + "9" * 25, "row 3$", "row 0"])):
            self.assertTrue(answer.startswith("error Invalid Row:"), text)

    def test_random_references(self):
        rng = random.Random(2)
        commands, expected = [], []
        for _ in range(100_000):
            name = sheet_name(rng)
            kind = rng.choice(["cell", "cell", "row", "col"])
            first = corner(rng, kind)
            text = first if rng.random() < 0.3 else first + ":" + corner(rng, kind)
            reference = f"{cell.quote_sheetname(name)}!{text}"
            quoted, (min_col, min_row, max_col, max_row) = cell.range_to_tuple(reference)
            # openpyxl keeps a doubled apostrophe doubled; the name has one.
            self.assertEqual(quoted.replace("''", "'"), name)
            if kind == "row":
                min_col, max_col = 1, OPEN + 1
            if kind == "col":
                min_row, max_row = 1, OPEN + 1
            if max_row == ROWS and min_row == 1:
                max_row = OPEN + 1
            if max_col == COLS and min_col == 1:
                max_col = OPEN + 1
            commands.append(f"ref {reference}")
            if min_row > max_row or min_col > max_col:
                expected.append(None)
            else:
                expected.append((name, (min_row - 1, min_col - 1, max_row - 1, max_col - 1)))
        for command, answer, want in zip(commands, ask(commands), expected):
            if want is None:
                self.assertEqual(answer, "no", command)
                continue
            name, box, short, full, long = answer.split("\t")
            self.assertEqual((name, tuple(map(int, box.split()))), want, command)
            for written in (short, full, long):
                quoted, bounds = cell.range_to_tuple(written)
                self.assertEqual(quoted.replace("''", "'"), name, written)
            quoted, (min_col, min_row, max_col, max_row) = cell.range_to_tuple(full)
            r1, c1, r2, c2 = want[1]
            self.assertEqual((min_row - 1, min_col - 1), (r1, c1), full)
            self.assertEqual(max_row - 1, min(r2, ROWS - 1), full)
            self.assertEqual(max_col - 1, min(c2, COLS - 1), full)


if __name__ == "__main__":
    unittest.main()
