"""The scanner against openpyxl's formula tokenizer over the cell formulas of the real workbooks:
both must cut every formula at the same places, and every formula must parse unless it holds what
the parser keeps as written (structured or external references, the newer error literals)."""

import html
import os
import pathlib
import re
import subprocess
import zipfile

from openpyxl.formula.tokenizer import Tokenizer

SHEET_PART = re.compile(r"xl/worksheets/[^/]+\.xml$")
FORMULA = re.compile(r"<(?:\w+:)?f(?:\s[^>]*)?>([^<]*)</(?:\w+:)?f>")
KEPT_AS_WRITTEN = re.compile(r"\[|#SPILL!|#CALC!")
STRING = re.compile(r'"(?:[^"]|"")*"')
T_SHEET = 260


def corpus_formulas(folder):
    workbooks = 0
    for path in sorted(folder.rglob("*.xlsx")):
        try:
            with zipfile.ZipFile(path) as archive:
                found = []
                for name in archive.namelist():
                    if SHEET_PART.search(name):
                        xml = archive.read(name).decode("utf-8", "replace")
                        found += [html.unescape(f) for f in FORMULA.findall(xml) if f.strip()]
        except (zipfile.BadZipFile, RuntimeError, NotImplementedError):
            continue  # encrypted or damaged: not a workbook to read formulas from
        workbooks += bool(found)
        yield from ((path.name, f) for f in found)
    print(f"{workbooks} workbooks with formulas")


def spans(pieces):
    """(start, end) of each piece with its outer white space removed; pieces of white space go."""
    out = []
    for start, end in pieces:
        text = pieces[(start, end)]
        stripped = text.strip(" \t\r\n")
        if not stripped:
            continue
        lead = len(text) - len(text.lstrip(" \t\r\n"))
        out.append((start + lead, start + lead + len(stripped)))
    return out


def judge_spans(formula):
    """openpyxl's cuts, or None where its tokens do not spell the formula again."""
    tokens = Tokenizer("=" + formula).items
    pieces, at = {}, 0
    for token in tokens:
        found = formula.find(token.value, at)
        if found < 0:
            return None
        if formula[at:found].strip():
            return None
        pieces[(found, found + len(token.value))] = token.value
        at = found + len(token.value)
    return spans(pieces)


def our_spans(formula, line):
    pieces = {}
    merged = []
    for item in line.split():
        place, code = item.split(":")
        start, end = map(int, place.split("-"))
        merged.append([start, end, int(code)])
    # A sheet prefix and the reference after it are one operand to openpyxl.
    joined = []
    for start, end, code in merged:
        if joined and joined[-1][2] == T_SHEET:
            joined[-1][1], joined[-1][2] = end, code
        else:
            joined.append([start, end, code])
    # The scanner counts bytes; Python counts characters.
    char_at = {}
    for index, char in enumerate(formula):
        char_at[len(formula[:index].encode())] = index
    char_at[len(formula.encode())] = len(formula)
    for start, end, _ in joined:
        first, last = char_at[start], char_at[end]
        pieces[(first, last)] = formula[first:last]
    return spans(pieces)


def main():
    folder = pathlib.Path(os.environ["BREVANE_SHARED_DIR"]) / "corpus" / "xlsx"
    probe = pathlib.Path(os.environ["BREVANE_BINARY_DIR"]) / "formula_probe"
    formulas = sorted({f for _, f in corpus_formulas(folder) if not re.search(r"[\r\n]", f)})
    lines = "".join(f"tokens {f}\ntree {f}\n" for f in formulas)
    out = subprocess.run([probe], input=lines, check=True, capture_output=True, text=True)
    answers = out.stdout.split("\n")
    judged = differ = kept = 0
    wrong, failed = [], []
    for i, formula in enumerate(formulas):
        tokens, tree = answers[2 * i], answers[2 * i + 1]
        if KEPT_AS_WRITTEN.search(STRING.sub('""', formula)):
            kept += 1
            continue
        if tree == "fail":
            failed.append(formula)
        want = judge_spans(formula)
        if want is None:
            continue
        judged += 1
        got = our_spans(formula, tokens)
        if got != want:
            differ += 1
            wrong.append((formula, sorted(set(want) ^ set(got))[:4]))
    print(f"{len(formulas)} distinct formulas: {judged} judged by openpyxl's tokenizer, "
          f"{kept} kept as written, {len(failed)} fail to parse")
    assert not failed, f"{len(failed)} formulas fail to parse, first {failed[:5]}"
    assert not wrong, f"{differ} formulas are cut differently, first {wrong[:5]}"


main()
