"""Random edits of a worksheet, its merges, conditional formats, tables, drawings, comments and row
and column properties, under inserted and deleted rows and columns, agree with a dense model of the sheet."""

import os
import pathlib
import random
import subprocess
import unittest

PROBE = pathlib.Path(os.environ["BREVANE_BINARY_DIR"]) / "sheet_probe"
SPAN = 60  # Edits fall within the first rows and columns.


def shift(value, insert, index, count):
    """Where a row (or column) goes: None when deleted."""
    if value < index:
        return value
    if insert:
        return value + count
    return None if value < index + count else value - count


def shift_span(first, last, insert, index, count):
    """A block's bounds on one axis, as a grid range moves them; first > last when deleted."""
    if insert:
        if last >= index:
            last += count
        if first >= index:
            first += count
        return first, last
    if first >= index:
        return max(first - count, index), last - count
    if last >= index:
        return first, max(last - count, index - 1)
    return first, last


class Sheet:
    """The dense model: what every edit leaves, computed the plain way."""

    def __init__(self):
        self.cells, self.links = {}, set()
        self.merges, self.cfs, self.tables = [], {}, {}
        self.drawings, self.comments = {}, {}
        # Row heights and column styles, one value per index; 0 is no property.
        self.props = {"row": [], "col": []}

    @staticmethod
    def meets(a, b):
        return a[0] <= b[2] and b[0] <= a[2] and a[1] <= b[3] and b[1] <= a[3]

    def merge(self, box):
        hits = [m for m in self.merges if self.meets(m, box)]
        if len(hits) >= 2:
            return
        if hits:
            self.merges.remove(hits[0])
        self.merges.append(box)

    def set_property(self, axis, first, last, value):
        props = self.props[axis]
        if len(props) <= last:
            props += [0] * (last + 1 - len(props))
        props[first:last + 1] = [value] * (last - first + 1)

    def shift(self, axis, insert, index, count):
        rows = axis == "row"
        moved_cells = {}
        for (r, c), value in self.cells.items():
            at = shift(r if rows else c, insert, index, count)
            if at is not None:
                moved_cells[(at, c) if rows else (r, at)] = value
        self.cells = moved_cells
        links = set()
        for r, c in self.links:
            at = shift(r if rows else c, insert, index, count)
            if at is not None:
                links.add((at, c) if rows else (r, at))
        self.links = links

        def box_shift(box):
            r1, c1, r2, c2 = box
            if rows:
                r1, r2 = shift_span(r1, r2, insert, index, count)
            else:
                c1, c2 = shift_span(c1, c2, insert, index, count)
            return (r1, c1, r2, c2)

        def valid(box):
            return box[0] <= box[2] and box[1] <= box[3]

        self.merges = [b for b in map(box_shift, self.merges)
                       if valid(b) and (insert or (b[0], b[1]) != (b[2], b[3]))]
        for key in list(self.cfs):
            ranges = [b for b in map(box_shift, self.cfs[key][1]) if insert or valid(b)]
            if ranges:
                self.cfs[key] = (self.cfs[key][0], sorted(ranges))
            else:
                del self.cfs[key]
        self.tables = {k: b for k, b in ((k, box_shift(b)) for k, b in self.tables.items())
                       if insert or valid(b)}
        for key, (fr, fc, tr, tc) in list(self.drawings.items()):
            f, t = (fr, tr) if rows else (fc, tc)
            if insert:
                if f >= index:
                    f, t = f + count, t + count
                elif t >= index:
                    t += count
            else:
                moved_from = f >= index
                if moved_from:
                    f = max(f - count, index)
                if moved_from or t >= index:
                    t = max(t - count, index)
            self.drawings[key] = (f, fc, t, tc) if rows else (fr, f, tr, t)
        for key, (r, c) in list(self.comments.items()):
            at = shift(r if rows else c, insert, index, count)
            if at is None:
                del self.comments[key]
            else:
                self.comments[key] = (at, c) if rows else (r, at)
        props = self.props["row" if rows else "col"]
        if index < len(props):
            if insert:
                props[index:index] = [0] * count
            else:
                del props[index:index + count]

    def dump(self):
        lines = [f"cell {r} {c} {v}" for (r, c), v in sorted(self.cells.items())]
        lines += [f"link {r} {c}" for r, c in sorted(self.links)]
        lines += ["merge - {} {} {} {}".format(*b) for b in self.merges]
        for key, (_, ranges) in sorted(self.cfs.items(), key=lambda item: item[1][0]):
            lines += ["cf {} {} {} {} {}".format(key, *b) for b in ranges]
        lines += ["table {} {} {} {} {}".format(k, *b) for k, b in sorted(self.tables.items())]
        lines += ["drawing {} {} {} {} {}".format(k, *d) for k, d in sorted(self.drawings.items())]
        lines += ["comment {} {} {}".format(k, *a) for k, a in sorted(self.comments.items())]
        for axis, props in self.props.items():
            first = 0
            while first < len(props):
                end = first
                while end + 1 < len(props) and props[end + 1] == props[first]:
                    end += 1
                if props[first]:
                    lines.append(f"{axis}prop {first} {end} {props[first]}")
                first = end + 1
        return lines


def box(rng):
    r, c = rng.randrange(SPAN), rng.randrange(SPAN)
    return (r, c, r + rng.randrange(6), c + rng.randrange(6))


class WorksheetEditsTest(unittest.TestCase):
    def test_random_edits_agree_with_a_dense_model(self):
        rng = random.Random(4)
        for round_number in range(60):
            sheet, commands, expected = Sheet(), [], []
            order = 0
            for step in range(120):
                kind = rng.choice(["set", "set", "clear", "link", "merge", "cf", "table",
                                   "drawing", "comment", "rowprop", "colprop", "shift", "shift",
                                   "shift"])
                r, c = rng.randrange(SPAN), rng.randrange(SPAN)
                name = f"{kind}{step}"
                if kind == "set":
                    sheet.cells[(r, c)] = name
                    commands.append(f"set {r} {c} {name}")
                elif kind == "clear" and sheet.cells:
                    r, c = rng.choice(sorted(sheet.cells))
                    del sheet.cells[(r, c)]
                    commands.append(f"clear {r} {c}")
                elif kind == "link":
                    sheet.links.add((r, c))
                    commands.append(f"link {r} {c}")
                elif kind in ("merge", "cf", "table"):
                    b = box(rng)
                    if kind == "merge":
                        sheet.merge(b)
                        commands.append("merge {} {} {} {}".format(*b))
                    elif kind == "cf":
                        sheet.cfs[name] = (order, [b])
                        order += 1
                        commands.append("cf {} {} {} {} {}".format(name, *b))
                    else:
                        sheet.tables[name] = b
                        commands.append("table {} {} {} {} {}".format(name, *b))
                elif kind == "drawing":
                    b = box(rng)
                    sheet.drawings[name] = b
                    commands.append("drawing {} {} {} {} {}".format(name, *b))
                elif kind == "comment":
                    sheet.comments[name] = (r, c)
                    commands.append(f"comment {name} {r} {c}")
                elif kind in ("rowprop", "colprop"):
                    first = r if kind == "rowprop" else c
                    last, value = first + rng.randrange(8), rng.randrange(4)
                    sheet.set_property(kind[:3], first, last, value)
                    commands.append(f"{kind} {first} {last} {value}")
                else:
                    axis, insert = rng.choice(["row", "col"]), rng.random() < 0.5
                    index, count = rng.randrange(SPAN), 1 + rng.randrange(10)
                    sheet.shift(axis, insert, index, count)
                    commands.append(f"{'ins' if insert else 'del'} {axis} {index} {count}")
                if step % 20 == 19:
                    commands.append("dump")
                    expected.append(sheet.dump())
            output = subprocess.run([PROBE], input="\n".join(commands) + "\n", text=True,
                                    capture_output=True, check=True).stdout.split("\n")
            dumps, current = [], []
            for line in output[:-1]:
                if line == "end":
                    dumps.append(current)
                    current = []
                else:
                    current.append(line)
            for number, (got, want) in enumerate(zip(dumps, expected)):
                self.assertEqual(got, want, f"round {round_number}, dump {number}")
            self.assertEqual(len(dumps), len(expected))


if __name__ == "__main__":
    unittest.main()
