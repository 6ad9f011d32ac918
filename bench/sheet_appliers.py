"""A million cells applied by the sheet model's cell appliers, and set by openpyxl in memory.

The cells are those of bench/sheet_appliers_bench.cc: 200,000 rows by 5 columns, texts in columns A
and C, numbers in B and D, A bold, and the formula =B+D of its row in E. Prints the time of each and
their ratio (the appliers should be at least 5 times faster), then the time of one set-cell on a
sheet that no formula reads in a workbook of 1 and of 100 sheets, which should be the same. A
benchmark, not a test.

    sheet_appliers.py BENCHMARK_PROGRAM
"""

import sys
import time

from benchmark_runs import runs, seconds

ROWS, DISTINCT_TEXTS = 200_000, 10_000


def openpyxl_seconds():
    import openpyxl
    from openpyxl.styles import Font

    bold = Font(bold=True)
    start = time.perf_counter()
    workbook = openpyxl.Workbook()
    sheet = workbook.active
    for row in range(1, ROWS + 1):
        text = "text %d" % ((row - 1) % DISTINCT_TEXTS)
        number = row - 1 + 0.5
        sheet.append([text, number, text, number, "=B%d+D%d" % (row, row)])
        sheet.cell(row=row, column=1).font = bold
    return time.perf_counter() - start


def main():
    measured = runs(sys.argv[1])
    model = seconds(measured["BM_ApplyMillionCells"])
    python = openpyxl_seconds()
    print(f"appliers   {model:8.2f} s")
    print(f"openpyxl   {python:8.2f} s")
    print(f"ratio      {python / model:8.1f} x faster")
    one = seconds(measured["BM_SetCellAmongSheets/sheets:1"]) * 1e6
    hundred = seconds(measured["BM_SetCellAmongSheets/sheets:100"]) * 1e6
    print(f"set-cell, 1 sheet     {one:8.2f} us")
    print(f"set-cell, 100 sheets  {hundred:8.2f} us ({hundred / one:.2f} times; the same is the aim)")


if __name__ == "__main__":
    main()
