"""A million cells serialised into a model file by the sheet model, and written to an .xlsx by openpyxl.

The cells are those of bench/sheet_apply_bench.cc: 200,000 rows by 5 columns, texts in the even
columns, numbers in the odd ones, the first column bold. Prints the time of each and their ratio;
the model file should be written at least 5 times faster. Then the time of the set-range commands
of those cells with the executor's rollback off and on, which should cost at most 1.2 times as
much. A benchmark, not a test.

    sheet_apply.py BENCHMARK_PROGRAM
"""

import os
import sys
import tempfile
import time

from benchmark_runs import runs, seconds

ROWS, COLS, DISTINCT_TEXTS = 200_000, 5, 10_000


def openpyxl_seconds():
    import openpyxl
    from openpyxl.styles import Font

    bold = Font(bold=True)
    start = time.perf_counter()
    workbook = openpyxl.Workbook()
    sheet = workbook.active
    for row in range(ROWS):
        text = "text %d" % (row % DISTINCT_TEXTS)
        number = row + 0.5
        values = [text if col % 2 == 0 else number for col in range(COLS)]
        sheet.append(values)
        sheet.cell(row=row + 1, column=1).font = bold
    with tempfile.TemporaryDirectory() as folder:
        workbook.save(os.path.join(folder, "cells.xlsx"))
    return time.perf_counter() - start


def main():
    measured = runs(sys.argv[1])
    model = seconds(measured["BM_SerializeModelFile"])
    python = openpyxl_seconds()
    print(f"model file {model:8.2f} s")
    print(f"openpyxl   {python:8.2f} s")
    print(f"ratio      {python / model:8.1f} x faster")
    off = seconds(measured["BM_ApplySetRanges/rollback:0"])
    on = seconds(measured["BM_ApplySetRanges/rollback:1"])
    print(f"commands, rollback off {off:8.2f} s")
    print(f"commands, rollback on  {on:8.2f} s ({on / off:.2f} times; at most 1.2 is the aim)")


if __name__ == "__main__":
    main()
