"""Deleting 1,000 rows of a sheet of a million cells and putting them back, by the sheet model
(the deletion with undo recorded, then its undo) and by openpyxl (delete_rows, then insert_rows).

Prints the processor time of each, without filling the sheet, and their ratio: the model should be
at least 10 times faster. Then the time of each command over whole rows or whole columns of a
sheet of nearly the largest size, with its undo, against the line of one second. A benchmark, not a
test.

    sheet_undo.py BENCHMARK_PROGRAM
"""

import json
import subprocess
import sys

OPENPYXL = """
import time
import openpyxl
workbook = openpyxl.Workbook()
sheet = workbook.active
i = 0
for row in range(1, 2001):
    for col in range(1, 501):
        sheet.cell(row=row, column=col, value=i * 0.5 if i % 2 == 0 else "text %d" % (i % 10000))
        i += 1
start = time.process_time()
sheet.delete_rows(501, 1000)
sheet.insert_rows(501, 1000)
print(time.process_time() - start)
"""


# The commands of BM_WholeLinesAndUndo, by its argument.
WHOLE_LINE_KINDS = [
    "bold over columns B:D",
    "borders over rows 2:4",
    "clear of columns A:Z",
    "bold over the whole sheet",
    "reorder of columns B:D",
    "reorder of rows 2:4",
    "paste of columns A:B onto C:D",
    "paste of rows 1:2 onto 3:4",
    "insertion of 3 columns",
    "deletion of 3 columns",
    "insertion of 3 rows",
    "deletion of 3 rows",
]


def main():
    output = subprocess.run(
        [sys.argv[1], "--benchmark_filter=BM_DeleteThousandRowsAndUndo", "--benchmark_format=json"],
        check=True, capture_output=True, text=True).stdout
    run = json.loads(output)["benchmarks"][0]
    model = run["cpu_time"] / 1000  # Milliseconds.
    python = float(subprocess.run(["/usr/bin/python3", "-c", OPENPYXL], check=True,
                                  capture_output=True, text=True).stdout)
    print(f"model    {model:8.3f} s")
    print(f"openpyxl {python:8.3f} s")
    print(f"ratio    {python / model:8.1f} x faster")
    lines = subprocess.run(
        [sys.argv[1], "--benchmark_filter=BM_WholeLinesAndUndo", "--benchmark_format=json"],
        check=True, capture_output=True, text=True).stdout
    for kind, run in zip(WHOLE_LINE_KINDS, json.loads(lines)["benchmarks"]):
        seconds = run["cpu_time"] / 1000
        verdict = "within a second" if seconds < 1 else "OVER A SECOND"
        print(f"{kind:34} {seconds:8.3f} s  {verdict}")


if __name__ == "__main__":
    main()
