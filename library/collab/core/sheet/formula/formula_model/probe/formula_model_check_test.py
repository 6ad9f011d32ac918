"""Formula models against Python: number literals read back to the same double, and references
rewritten under inserted and deleted rows and columns land where a cell-by-cell shift puts them."""

import os
import pathlib
import random
import re
import struct
import subprocess
import tempfile

ROWS, COLS = 1048576, 16384
REF = re.compile(r"^(\$?)([A-Z]*)(\$?)([0-9]*)$")


def col_name(c):
    name = ""
    c += 1
    while c:
        c, r = divmod(c - 1, 26)
        name = chr(65 + r) + name
    return name


def col_index(name):
    n = 0
    for ch in name:
        n = n * 26 + ord(ch) - 64
    return n - 1


def corner(text):
    d1, letters, d2, digits = REF.match(text).groups()
    if not letters:
        d1, d2 = "", d1 or d2
    return [d1, col_index(letters) if letters else None, d2, int(digits) - 1 if digits else None]


def corner_text(c):
    d1, col, d2, row = c
    return (d1 + col_name(col) if col is not None else "") + (d2 + str(row + 1) if row is not None else "")


def shift_span(a, b, insert, index, count, limit):
    """The span a..b after the change, or None when it is lost."""
    if insert:
        a2, b2 = (a + count if a >= index else a), (b + count if b >= index else b)
        return None if b2 >= limit else (a2, b2)
    kept = [x if x < index else x - count for x in range(a, b + 1) if not index <= x < index + count]
    return (min(kept), max(kept)) if kept else None


def expected(formula, insert, rows, index, count):
    body = formula[1:]
    other = body.startswith("Sheet2!")
    if other:
        return formula
    parts = body.split(":")
    corners = [corner(p) for p in parts]
    if len(corners) == 1:
        corners = [corners[0], list(corners[0])]
    axis = 3 if rows else 1
    if corners[0][axis] is not None:
        span = shift_span(corners[0][axis], corners[1][axis], insert, index, count, ROWS if rows else COLS)
        if span is None:
            return "=#REF!"
        corners[0][axis], corners[1][axis] = span
    if len(parts) == 1 or (corners[0] == corners[1] and corners[0][1] is not None and corners[0][3] is not None):
        return "=" + corner_text(corners[0])
    return "=" + corner_text(corners[0]) + ":" + corner_text(corners[1])


def random_ref(rng, near):
    def cell():
        return (rng.choice(["", "$"]) + col_name(rng.randint(0, 20)) + rng.choice(["", "$"])
                + str(rng.randint(near, near + 20) + 1))
    shape = rng.randint(0, 5)
    if shape == 0:
        a, b = sorted(rng.randint(near, near + 20) for _ in range(2))
        return rng.choice(["", "$"]) + str(a + 1) + ":" + rng.choice(["", "$"]) + str(b + 1)
    if shape == 1:
        a, b = sorted(rng.randint(0, 20) for _ in range(2))
        return rng.choice(["", "$"]) + col_name(a) + ":" + rng.choice(["", "$"]) + col_name(b)
    if shape == 2:
        return "Sheet2!" + cell()
    if shape == 3:
        return cell()
    first, second = corner(cell()), corner(cell())
    lo = [first[0], min(first[1], second[1]), first[2], min(first[3], second[3])]
    hi = [second[0], max(first[1], second[1]), second[2], max(first[3], second[3])]
    return corner_text(lo) + ":" + corner_text(hi)


def main():
    rng = random.Random(28)
    numbers = []
    for _ in range(100000):
        bits = rng.getrandbits(64)
        value = struct.unpack("<d", struct.pack("<Q", bits))[0]
        if value != value or value in (float("inf"), float("-inf")):
            continue
        numbers.append(abs(value))
    shifts = []
    for _ in range(20000):
        near = rng.choice([0, 0, 0, ROWS - 25])
        formula = "=" + random_ref(rng, near)
        row, col = rng.randint(near, near + 20), rng.randint(0, 20)
        insert, rows = rng.random() < 0.5, rng.random() < 0.5
        index, count = rng.randint(near if rows else 0, (near if rows else 0) + 22), rng.randint(1, 5)
        shifts.append((formula, row, col, insert, rows, index, count))
    probe = pathlib.Path(os.environ["BREVANE_BINARY_DIR"]) / "formula_model_probe"
    with tempfile.TemporaryDirectory() as folder:
        cases = pathlib.Path(folder, "cases")
        lines = ["number " + struct.pack(">d", v).hex() for v in numbers]
        lines += [f"shift {r} {c} {'insert' if i else 'delete'} {'rows' if w else 'cols'} {x} {n} {f}"
                  for f, r, c, i, w, x, n in shifts]
        cases.write_text("\n".join(lines) + "\n")
        answer = subprocess.run([probe, cases], check=True, capture_output=True, text=True)
        out = answer.stdout.split("\n")
    wrong = [(v, t) for v, t in zip(numbers, out) if struct.pack("<d", float(t[1:])) != struct.pack("<d", v)]
    assert not wrong, f"{len(wrong)} numbers changed, first {wrong[0]}"
    shifted = out[len(numbers):]
    bad = []
    for (f, r, c, i, w, x, n), got in zip(shifts, shifted):
        position = r if w else c
        if not i and x <= position < x + n:
            if got != "gone":
                bad.append((f, r, c, i, w, x, n, got, "gone"))
            continue
        want = expected(f, i, w, x, n)
        if got != want:
            bad.append((f, r, c, i, w, x, n, got, want))
    assert not bad, f"{len(bad)} references disagree, first {bad[:3]}"
    print(f"{len(numbers)} numbers and {len(shifts)} references agree")


main()
