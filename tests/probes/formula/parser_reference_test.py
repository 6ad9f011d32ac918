"""The parser against a reference parser of its own: random expressions are written with as few
parentheses as their precedence and associativity allow, read back by a small precedence-climbing
parser here, and both prefix trees must equal the tree that was generated."""

import os
import pathlib
import random
import re
import subprocess

from openpyxl.utils.cell import column_index_from_string, get_column_letter

COUNT = 100_000

# Binary operators: text, level (higher binds tighter) and node text. All are left-associative.
BINARY = {
    "=": 1, "<": 1, ">": 1, ">=": 1, "<=": 1, "<>": 1,
    "&": 2, "+": 3, "-": 3, "*": 4, "/": 4, "^": 5, ":": 8,
}
PERCENT_LEVEL = 6
PREFIX_LEVEL = 7
PREFIX_NODE = {"-": "--", "+": "++", "@": "@"}
ERRORS = {"#NULL!": 6, "#DIV/0!": 2, "#VALUE!": 4, "#REF!": 5, "#NAME?": 7, "#NUM!": 1, "#N/A": 3}
FUNCTIONS = ["SUM", "ABS", "IF", "MAX", "CONCAT", "INDEX", "MYFN", "PI", "XLOOKUP", "T.DIST.2T"]
ATOM_LEVEL = 100


def col_name(c):
    return get_column_letter(c + 1)


def col_index(letters):
    return column_index_from_string(letters) - 1


# Trees are tuples: (kind, ...). The node texts follow the parser's own debug form.
def node_texts(tree, out):
    kind = tree[0]
    if kind == "leaf":
        out.append(tree[1])
    elif kind == "call":
        out.append(f"f:{tree[1]}|{len(tree[2])}")
        for arg in tree[2]:
            node_texts(arg, out)
    elif kind == "empty":
        out.append("empty:")
    else:  # an operator: ("op", node text, operands...)
        out.append(f"o:{tree[1]}|{len(tree) - 2}")
        for operand in tree[2:]:
            node_texts(operand, out)
    return out


# --- The generator -------------------------------------------------------------------------------

def random_number(rng):
    form = rng.randrange(3)
    if form == 0:
        text = str(rng.randrange(1000))
    elif form == 1:
        text = f"{rng.randrange(100)}.{rng.randrange(1, 100)}"
    else:
        text = f"{rng.randrange(1, 10)}E{rng.choice(['+', '-', ''])}{rng.randrange(4)}"
    return text, f"num:{float(text):f}"


def random_reference(rng):
    sheet = rng.choice(["", "", "Sheet2!", "'Sheet2'!"])
    sheet_id = "id-Sheet2" if sheet else "id-Sheet1"
    dollar = lambda: rng.choice(["", "$"])
    r0, c0 = rng.randrange(200), rng.randrange(60)
    first = f"{dollar()}{col_name(c0)}{dollar()}{r0 + 1}"
    if rng.random() < 0.5:
        return sheet + first, f"cell:{sheet_id}-{r0}-{c0}"
    r1, c1 = r0 + rng.randrange(20), c0 + rng.randrange(5)
    last = f"{dollar()}{col_name(c1)}{dollar()}{r1 + 1}"
    return sheet + first + ":" + last, f"range:{sheet_id}-{r0}-{c0}:{sheet_id}-{r1}-{c1}"


def random_leaf(rng):
    pick = rng.randrange(8)
    if pick <= 1:
        return random_number(rng)
    if pick == 2:
        value = "".join(rng.choice('ab c"1') for _ in range(rng.randrange(6)))
        return '"' + value.replace('"', '""') + '"', "str:" + value
    if pick == 3:
        value = rng.choice(["TRUE", "FALSE"])
        return value, "bool:1" if value == "TRUE" else "bool:0"
    if pick == 4:
        text = rng.choice(list(ERRORS))
        return text, f"err:{ERRORS[text]}"
    if pick == 5:
        name = rng.choice(["rate", "foo", "my_name", "x.5"])
        return name, "var:" + name
    return random_reference(rng)


def generate(rng, depth):
    """A random tree and its text, written with the fewest parentheses."""
    if depth <= 0 or rng.random() < 0.25:
        if rng.random() < 0.1:
            # Spaces between references intersect them, grouped from the right.
            refs = [random_reference(rng) for _ in range(rng.randrange(2, 4))]
            tree = ("leaf", refs[-1][1])
            for text, node in reversed(refs[:-1]):
                tree = ("op", " ", ("leaf", node), tree)
            return tree
        text, node = random_leaf(rng)
        return ("leaf", node, text)
    pick = rng.random()
    if pick < 0.45:
        op = rng.choice([o for o in BINARY if o != ":"])
        return ("op", op, generate(rng, depth - 1), generate(rng, depth - 1))
    if pick < 0.55:
        return ("op", PREFIX_NODE[rng.choice("-+@")], generate(rng, depth - 1))
    if pick < 0.62:
        return ("op", "%", generate(rng, depth - 1))
    if pick < 0.66:
        calls = [("call", "INDEX", [generate(rng, depth - 1), ("leaf", "num:1.000000", "1")])
                 for _ in range(2)]
        return ("op", ":", *calls)
    name = rng.choice(FUNCTIONS)
    args = []
    for _ in range(0 if name == "PI" else rng.randrange(1, 4)):
        args.append(("empty",) if rng.random() < 0.05 else generate(rng, depth - 1))
    if args and all(a[0] == "empty" for a in args):
        args[0] = generate(rng, 0)
    return ("call", name, args)


def level(tree):
    if tree[0] == "op":
        op = tree[1]
        if op in BINARY:
            return BINARY[op]
        if op == "%":
            return PERCENT_LEVEL
        if op in ("--", "++", "@"):
            return PREFIX_LEVEL
    return ATOM_LEVEL


SPACING = random.Random(7)


def spaced(op):
    """The operator, now and then with spaces around it, which belong to the operator's token."""
    if op == ":" or SPACING.random() < 0.8:
        return op
    return SPACING.choice([" ", ""]) + op + SPACING.choice([" ", "  "])


def write(tree):
    """The text of a tree, and the tree with the parentheses that the text needs."""
    kind = tree[0]
    if kind == "leaf":
        return tree[2], ("leaf", tree[1])
    if kind == "empty":
        return "", tree
    if kind == "call":
        parts = [write(a) for a in tree[2]]
        return (tree[1] + "(" + ",".join(p[0] for p in parts) + ")",
                ("call", tree[1], [p[1] for p in parts]))
    op = tree[1]

    def wrap(child, needs):
        text, shaped = write(child)
        return ("(" + text + ")", ("op", "()", shaped)) if needs else (text, shaped)

    if op == " ":
        left, right = write(tree[2]), write(tree[3])
        return left[0] + " " + right[0], ("op", " ", left[1], right[1])
    if op in BINARY:
        lv = BINARY[op]
        left = wrap(tree[2], level(tree[2]) < lv)
        right = wrap(tree[3], level(tree[3]) <= lv)
        return left[0] + spaced(op) + right[0], ("op", op, left[1], right[1])
    if op == "%":
        inner = wrap(tree[2], level(tree[2]) < PERCENT_LEVEL)
        return inner[0] + "%", ("op", "%", inner[1])
    # A prefix operator reads a primary (another prefix operator among them), then any operator
    # that binds tighter than itself.
    nested = tree[2][0] == "op" and tree[2][1] in ("--", "++", "@")
    inner = wrap(tree[2], not nested and level(tree[2]) <= PREFIX_LEVEL)
    text = {"--": "-", "++": "+", "@": "@"}[op] + inner[0]
    return text, ("op", op, inner[1])


# --- The reference parser ------------------------------------------------------------------------

TOKEN = re.compile(r"""
    (?P<string>"(?:[^"]|"")*")
  | (?P<error>\#NULL!|\#DIV/0!|\#VALUE!|\#REF!|\#NAME\?|\#NUM!|\#N/A)
  | (?P<ref>(?:(?:'[^']+'|[A-Za-z0-9]+)!)?\$?[A-Z]+\$?[0-9]+(?::\$?[A-Z]+\$?[0-9]+)?(?![A-Za-z0-9_.(]))
  | (?P<number>[0-9]+(?:\.[0-9]+)?(?:E[+-]?[0-9]+)?)
  | (?P<call>[A-Za-z_][A-Za-z0-9_.]*\()
  | (?P<bool>(?:TRUE|FALSE)(?![A-Za-z0-9_.(]))
  | (?P<name>[A-Za-z_][A-Za-z0-9_.]*)
  | (?P<op>>=|<=|<>|[-+*/^&=<>%:@(),])
  | (?P<space>\ +)
""", re.X)
CELL = re.compile(r"\$?([A-Z]+)\$?([0-9]+)")


def reference_node(text):
    sheet_id = "id-Sheet1"
    if "!" in text:
        sheet, text = text.split("!")
        sheet_id = "id-" + sheet.strip("'")
    corners = [CELL.fullmatch(part).groups() for part in text.split(":")]
    (c0, r0), *rest = [(col_index(c), int(r) - 1) for c, r in corners]
    if not rest:
        return f"cell:{sheet_id}-{r0}-{c0}"
    c1, r1 = rest[0]
    return f"range:{sheet_id}-{r0}-{c0}:{sheet_id}-{r1}-{c1}"


def tokenize(text):
    tokens, at = [], 0
    while at < len(text):
        m = TOKEN.match(text, at)
        assert m, (text, at)
        tokens.append((m.lastgroup, m.group()))
        at = m.end()
    # Spaces intersect only between two references; elsewhere they belong to a neighbour.
    return [t for i, t in enumerate(tokens)
            if t[0] != "space" or (0 < i < len(tokens) - 1 and tokens[i - 1][0] == "ref" == tokens[i + 1][0])]


class Reference:
    def __init__(self, text):
        self.tokens = tokenize(text)
        self.at = 0

    def peek(self):
        return self.tokens[self.at] if self.at < len(self.tokens) else ("end", "")

    def take(self):
        token = self.peek()
        self.at += 1
        return token

    def expression(self, min_level):
        value = self.primary()
        while True:
            kind, text = self.peek()
            if kind != "op":
                break
            if text == "%":
                if PERCENT_LEVEL <= min_level:
                    break
                self.take()
                value = ("op", "%", value)
                continue
            if text not in BINARY or BINARY[text] <= min_level:
                break
            self.take()
            value = ("op", text, value, self.expression(BINARY[text]))
        return value

    def primary(self):
        kind, text = self.take()
        if kind == "op" and text in "-+@":
            return ("op", PREFIX_NODE[text], self.expression(PREFIX_LEVEL))
        if kind == "op" and text == "(":
            inner = self.expression(0)
            assert self.take() == ("op", ")")
            return ("op", "()", inner)
        if kind == "call":
            args = []
            if self.peek() == ("op", ")"):
                self.take()
            else:
                while True:
                    if self.peek() in (("op", ","), ("op", ")")):
                        args.append(("empty",))
                    else:
                        args.append(self.expression(0))
                    separator = self.take()
                    if separator == ("op", ")"):
                        break
                    assert separator == ("op", ","), separator
            return ("call", text[:-1].upper(), args)
        if kind == "ref":
            refs = [reference_node(text)]
            while self.peek()[0] == "space":
                self.take()
                refs.append(reference_node(self.take()[1]))
            tree = ("leaf", refs[-1])
            for node in reversed(refs[:-1]):
                tree = ("op", " ", ("leaf", node), tree)
            return tree
        if kind == "number":
            return ("leaf", f"num:{float(text):f}")
        if kind == "string":
            return ("leaf", "str:" + text[1:-1].replace('""', '"'))
        if kind == "bool":
            return ("leaf", "bool:1" if text == "TRUE" else "bool:0")
        if kind == "error":
            return ("leaf", f"err:{ERRORS[text]}")
        if kind == "name":
            return ("leaf", "var:" + text)
        raise AssertionError((kind, text))


def attach_texts(tree):
    """Intersection operands carry only their node; recover a text for each from the node."""
    if tree[0] == "leaf" and len(tree) == 2:
        node = tree[1]
        m = re.fullmatch(r"(cell|range):id-(\w+)-(\d+)-(\d+)(?::id-\w+-(\d+)-(\d+))?", node)
        kind, sheet, r0, c0, r1, c1 = m.groups()
        prefix = "" if sheet == "Sheet1" else sheet + "!"
        text = prefix + col_name(int(c0)) + str(int(r0) + 1)
        if kind == "range":
            text += ":" + col_name(int(c1)) + str(int(r1) + 1)
        return ("leaf", node, text)
    if tree[0] == "op":
        return tree[:2] + tuple(attach_texts(t) for t in tree[2:])
    if tree[0] == "call":
        return ("call", tree[1], [attach_texts(a) for a in tree[2]])
    return tree


def main():
    rng = random.Random(20261229)
    cases = []
    while len(cases) < COUNT:
        tree = attach_texts(generate(rng, rng.randrange(1, 6)))
        text, shaped = write(tree)
        if len(text) > 2000:
            continue
        cases.append((text, "\t".join(node_texts(shaped, []))))
    mine = [("\t".join(node_texts(Reference(text).expression(0), [])), text) for text, _ in cases]
    wrong = [(text, want, got) for (text, want), (got, _) in zip(cases, mine) if got != want]
    assert not wrong, f"the reference parser disagrees with the generator on {len(wrong)}: {wrong[:3]}"
    probe = pathlib.Path(os.environ["BREVANE_BINARY_DIR"]) / "formula_probe"
    lines = "".join(f"tree {text}\n" for text, _ in cases)
    out = subprocess.run([probe], input=lines, check=True, capture_output=True, text=True)
    got = out.stdout.split("\n")[:len(cases)]
    wrong = [(text, want, tree) for (text, want), tree in zip(cases, got) if tree != want]
    assert not wrong, f"{len(wrong)} of {len(cases)} trees differ, first {wrong[:3]}"
    print(f"{len(cases)} formulas give the same prefix tree")


main()
