"""Formula text to tree by our parser against openpyxl's formula tokenizer, which only tokenizes,
over the cell formulas of the real workbooks (a mix of their shapes without them). Prints formulas per second of each and their ratio: the parser should reach at least ten
times the tokenizer's throughput. A benchmark, not a test.

    formula_parse.py BENCHMARK_PROGRAM
"""

import html
import json
import os
import pathlib
import re
import subprocess
import sys
import tempfile
import time
import zipfile

from openpyxl.formula.tokenizer import Tokenizer

FORMULA = re.compile(r"<(?:\w+:)?f(?:\s[^>]*)?>([^<]*)</(?:\w+:)?f>")
CORPUS = pathlib.Path(os.environ.get("BREVANE_SHARED_DIR", "../shared")) / "corpus" / "xlsx"


def corpus_formulas():
    formulas = []
    for path in sorted(CORPUS.rglob("*.xlsx")):
        try:
            with zipfile.ZipFile(path) as archive:
                for name in archive.namelist():
                    if re.search(r"xl/worksheets/[^/]+\.xml$", name):
                        xml = archive.read(name).decode("utf-8", "replace")
                        formulas += [html.unescape(f) for f in FORMULA.findall(xml)]
        except (zipfile.BadZipFile, RuntimeError, NotImplementedError):
            continue
    return [f for f in formulas if f.strip() and "\n" not in f]


def ours(program, formulas):
    with tempfile.NamedTemporaryFile("w", suffix=".txt") as listing:
        listing.write("\n".join(formulas) + "\n")
        listing.flush()
        env = dict(os.environ, FORMULA_BENCH_INPUT=listing.name)
        with tempfile.NamedTemporaryFile(suffix=".json") as report:
            subprocess.run([program, f"--benchmark_out={report.name}", "--benchmark_out_format=json"],
                           env=env, check=True, capture_output=True)
            run = json.load(open(report.name))["benchmarks"][0]
    return run["items_per_second"]


def tokenizer(formulas):
    best = None
    for _ in range(3):
        start = time.perf_counter()
        for formula in formulas:
            Tokenizer("=" + formula)
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    return len(formulas) / best


def main():
    formulas = corpus_formulas()
    if not formulas:
        print("no corpus: a mix of the shapes real workbooks hold")
        formulas = built_in()
    parsed = ours(sys.argv[1], formulas)
    tokenized = tokenizer(formulas)
    print(f"formulas  {len(formulas)}")
    print(f"parser    {parsed:12.0f} formulas/s (text to tree)")
    print(f"openpyxl  {tokenized:12.0f} formulas/s (tokens only)")
    print(f"ratio     {parsed / tokenized:12.1f} x")


def built_in():
    formulas = []
    for row in range(1, 201):
        r = str(row)
        formulas += [
            f"A{r}*2+B{r}",
            f"SUM($A$1:A{r})/COUNT(Sheet2!B1:B{r})",
            f'IF(AND(C{r}>0,D{r}<>""),VLOOKUP(C{r},Sheet2!$A$1:$D$500,3,FALSE),"n/a")',
            f"ROUND(IFERROR(INDEX(Sheet2!$B:$B,MATCH(E{r},Sheet2!$A:$A,0)),0)*1.05%,2)",
            f'SUMIFS(Sheet2!C:C,Sheet2!A:A,A{r},Sheet2!B:B,">="&DATE(2024,1,1))',
        ]
    return formulas


if __name__ == "__main__":
    main()
