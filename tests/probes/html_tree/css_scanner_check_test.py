"""The hand-written scanners of CSS values, conditional comments and style sheets against the
regular expressions they replace, over random short texts. Where a scanner mends a fault of its
expression (comments, nested blocks, quotes, empty blocks and selectors, at-rules without a block,
declarations without a name), the texts
leave that case out."""

import os
import pathlib
import random
import re
import subprocess
import tempfile

PROBE = pathlib.Path(os.environ["BREVANE_BINARY_DIR"]) / "html_tree_probe"

# ASCII classes, as ECMAScript's \w, \s and \b are on bytes.
VALUE = re.compile(rb"(?:\"[^\"]*\")|(?:'[^']*')|(?:-?\b\w+\([^\)]*\))|(?:\S+)", re.ASCII)
CONDITION = re.compile(rb"\[if +(!)?(support\w+)\]", re.ASCII)
RULE = re.compile(rb"([^\{]+)\{([^\}]+)\}", re.ASCII)
BLANKS = b" \t\n\v\f\r"


def probe(mode, lines):
    with tempfile.TemporaryDirectory() as folder:
        path = pathlib.Path(folder, "input")
        path.write_bytes(b"\n".join(lines))
        answer = subprocess.run([PROBE, mode, path], check=True, capture_output=True)
    return answer.stdout.split(b"\n")[:len(lines)]


def random_text(rng, alphabet, length):
    return bytes(rng.choice(alphabet) for _ in range(rng.randint(0, length)))


def check_values(rng):
    alphabet = b"ab1-_(), \t'\"/#%.!"
    lines = [random_text(rng, alphabet, 24) for _ in range(20000)]
    for line, answer in zip(lines, probe("split", lines)):
        expected = b"\x1f".join(m.group(0) for m in VALUE.finditer(line) if m.group(0))
        assert answer == expected, (line, answer, expected)


def check_conditions(rng):
    pieces = [b"[if", b" ", b"!", b"support", b"Lists", b"X", b"]", b"[endif]", b"[ENDIF]", b"a",
              b"_", b"[IF"]
    lines = [b"".join(rng.choice(pieces) for _ in range(rng.randint(0, 8))) for _ in range(20000)]
    for line, answer in zip(lines, probe("condition", lines)):
        if len(line) > 6 and line[-7:].lower() == b"[endif]":
            expected = b"keep"
        else:
            match = CONDITION.search(line)
            if match is None:
                expected = b"none"
            else:
                holds = match.group(2) == b"supportLists"
                expected = b"keep" if holds != bool(match.group(1)) else b"skip"
        assert answer == expected, (line, answer, expected)


def reference_rules(line):
    rules = {}
    for match in RULE.finditer(line):
        selector = match.group(1).strip(BLANKS)
        body = match.group(2).strip(BLANKS)
        declarations = {}
        for declaration in body.split(b";"):
            # Mended: the name is what stands before the first colon and the value all after it;
            # a declaration without a name is dropped.
            name, _, value = declaration.partition(b":")
            name, value = name.strip(BLANKS), value.strip(BLANKS)
            if not name:
                continue
            if value.endswith(b"!important"):
                value = value[:-10].strip(BLANKS)
            declarations[name] = value
        for piece in selector.split(b",") if selector else []:
            piece = piece.strip(BLANKS)
            if piece != b"@font-face" and not piece.startswith(b"@list"):
                rules[piece] = declarations
    return b"".join(selector + b"{" + b"".join(n + b":" + v + b";" for n, v in sorted(d.items()))
                    + b"}" for selector, d in sorted(rules.items()))


def check_rules(rng):
    def rule():
        selector = b"a" + random_text(rng, b"ab.#, >", 6)
        declarations = b";".join(random_text(rng, b"ab :-!", 6) + b":" + random_text(rng, b"cd 1", 5)
                                 for _ in range(rng.randint(1, 3)))
        return selector + b"{" + declarations + b"x}"
    lines = [b" ".join(rule() for _ in range(rng.randint(0, 4))) for _ in range(5000)]
    for line, answer in zip(lines, probe("rules", lines)):
        assert answer == reference_rules(line), (line, answer, reference_rules(line))


def main():
    rng = random.Random(54)
    check_values(rng)
    check_conditions(rng)
    check_rules(rng)
    print("values, conditions and rules agree with their expressions")


main()
