"""Formula models against Python: number literals read back to the same double, references
rewritten under inserted and deleted rows and columns land where a cell-by-cell shift puts them,
and references to other sheets and runs of sheets follow sheet insertions, deletions and moves and
the rows and columns of the sheets they name."""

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


def sheet_expected(formula, changes):
    """A reference of a formula on Sheet1, after `changes` to the sheets Sheet1 to Sheet5, its run
    read in sheet order: a name
    keeps naming its sheet wherever it moves; a run's deleted end moves one sheet towards its
    other end in the order of the moment; a deleted sheet, or a run left empty, is "#REF!"."""
    order = ["Sheet1", "Sheet2", "Sheet3", "Sheet4", "Sheet5"]
    prefix, body = formula[1:].split("!")
    parts = body.split(":")
    if len(parts) == 2 and parts[0] == parts[1] and REF.match(parts[0]).group(2) and \
            REF.match(parts[0]).group(4):
        body = parts[0]  # A block of one cell is written as the cell.
    # A run is read in sheet order.
    ends = sorted(prefix.split(":"), key=order.index)
    for change in changes:
        words = change.split(":")
        if words[0] == "move":
            order.remove(words[1])
        if words[0] in ("insert", "move") and len(words) == 3:
            order.insert(int(words[2]), words[1])
        elif words[0] == "delete" and len(words) == 2:
            gone = words[1]
            if gone in ends and ends != ["#REF!"]:
                if len(ends) == 1 or ends[0] == ends[1]:
                    ends = ["#REF!"]
                else:
                    i, j = order.index(ends[0]), order.index(ends[1])
                    step = 1 if j > i else -1
                    ends = [order[i + step] if ends[0] == gone else ends[0],
                            order[j - step] if ends[1] == gone else ends[1]]
                    # A run of one sheet is a reference to that sheet.
                    ends = ends[:1] if ends[0] == ends[1] else ends
            order.remove(gone)
        elif len(words) == 5 and ends == [words[2]] and body != "#REF!":
            shifted = expected("=" + body, words[0] == "insert", words[1] == "rows",
                               int(words[3]), int(words[4]))
            if shifted == "=#REF!":
                return shifted
            body = shifted[1:]
    if ends == ["#REF!"]:
        return "=#REF!" + body
    return "=" + ":".join(ends) + "!" + body


def random_sheet_case(rng, serial):
    """A reference to another sheet or a run of sheets, and changes that never delete Sheet1 nor
    change its rows or columns."""
    order = ["Sheet1", "Sheet2", "Sheet3", "Sheet4", "Sheet5"]
    ends = rng.sample(order, rng.choice([1, 2]))
    body = random_ref(rng, 0)
    while body.startswith("Sheet2!"):
        body = random_ref(rng, 0)
    changes = []
    for _ in range(rng.randint(1, 6)):
        kind = rng.randint(0, 3)
        others = [name for name in order if name != "Sheet1"]
        if kind == 0:
            name = f"Added{next(serial)}"
            index = rng.randint(0, len(order))
            order.insert(index, name)
            changes.append(f"insert:{name}:{index}")
        elif kind == 1:
            name = rng.choice(order)
            order.remove(name)
            index = rng.randint(0, len(order))
            order.insert(index, name)
            changes.append(f"move:{name}:{index}")
        elif kind == 2 and others:
            name = rng.choice(others)
            order.remove(name)
            changes.append(f"delete:{name}")
        elif others:
            axis = rng.choice(["rows", "cols"])
            changes.append(f"{rng.choice(['insert', 'delete'])}:{axis}:{rng.choice(others)}:"
                           f"{rng.randint(0, 22)}:{rng.randint(1, 5)}")
    return "=" + ":".join(ends) + "!" + body, changes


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
    serial = iter(range(1, 10**6))
    sheet_cases = [random_sheet_case(rng, serial) for _ in range(20000)]
    probe = pathlib.Path(os.environ["BREVANE_BINARY_DIR"]) / "formula_model_probe"
    with tempfile.TemporaryDirectory() as folder:
        cases = pathlib.Path(folder, "cases")
        lines = ["number " + struct.pack(">d", v).hex() for v in numbers]
        lines += [f"shift {r} {c} {'insert' if i else 'delete'} {'rows' if w else 'cols'} {x} {n} {f}"
                  for f, r, c, i, w, x, n in shifts]
        lines += [f"sheets {f} {' '.join(changes)}" for f, changes in sheet_cases]
        cases.write_text("\n".join(lines) + "\n")
        answer = subprocess.run([probe, cases], check=True, capture_output=True, text=True)
        out = answer.stdout.split("\n")
    wrong = [(v, t) for v, t in zip(numbers, out) if struct.pack("<d", float(t[1:])) != struct.pack("<d", v)]
    assert not wrong, f"{len(wrong)} numbers changed, first {wrong[0]}"
    shifted = out[len(numbers):len(numbers) + len(shifts)]
    moved = out[len(numbers) + len(shifts):]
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
    bad = [(f, changes, got, sheet_expected(f, changes))
           for (f, changes), got in zip(sheet_cases, moved) if got != sheet_expected(f, changes)]
    assert not bad, f"{len(bad)} references to other sheets disagree, first {bad[:3]}"
    print(f"{len(numbers)} numbers, {len(shifts)} references and {len(sheet_cases)} references "
          "to other sheets agree")


main()
