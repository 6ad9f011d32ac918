"""A million cells serialised into a model file by the sheet model, and written to an .xlsx by openpyxl.

The cells are those of bench/sheet_apply_bench.cc: 200,000 rows by 5 columns, texts in the even
columns, numbers in the odd ones, the first column bold. Prints the time of each and their ratio;
the model file should be written at least 5 times faster. A benchmark, not a test.

    sheet_apply.py BENCHMARK_PROGRAM
"""

import json
import os
import subprocess
import sys
import tempfile
import time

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


def model_seconds(program):
    # The program's own timing lines go to its standard output, so the figures go to a file.
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "model.json")
        subprocess.run([program, "--benchmark_filter=BM_SerializeModelFile",
                        "--benchmark_out_format=json", f"--benchmark_out={out}"],
                       check=True, capture_output=True)
        with open(out) as file:
            run = json.load(file)["benchmarks"][0]
    return run["real_time"] / 1000 if run["time_unit"] == "ms" else run["real_time"]


def main():
    model = model_seconds(sys.argv[1])
    python = openpyxl_seconds()
    print(f"model file {model:8.2f} s")
    print(f"openpyxl   {python:8.2f} s")
    print(f"ratio      {python / model:8.1f} x faster")


if __name__ == "__main__":
    main()
