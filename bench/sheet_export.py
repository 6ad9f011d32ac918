"""A workbook of 100,000 rows by 10 columns written as an .xlsx, by the exporter and by openpyxl.

Prints the time of each and their ratio; the exporter should be at least 10 times faster. A
benchmark, not a test.

    sheet_export.py BENCHMARK_PROGRAM
"""

import os
import subprocess
import sys
import tempfile
import time

OPENPYXL = """
import openpyxl, sys
workbook = openpyxl.Workbook()
sheet = workbook.active
for row in range(100000):
    sheet.append([row * 0.25 + col if col % 2 == 0 else "text %d" % ((row * 10 + col) % 1000)
                  for col in range(10)])
import time
start = time.perf_counter()
workbook.save(sys.argv[1])
print(time.perf_counter() - start)
"""


def main(program):
    out = subprocess.run([program, "--benchmark_format=csv"], capture_output=True, text=True,
                         check=True).stdout
    row = next(line for line in out.splitlines() if line.startswith('"BM_ExportMillionCells'))
    ours = float(row.split(",")[3]) / 1000
    with tempfile.TemporaryDirectory() as folder:
        theirs = float(subprocess.run(["/usr/bin/python3", "-c", OPENPYXL,
                                       os.path.join(folder, "out.xlsx")],
                                      capture_output=True, text=True, check=True).stdout)
    print(f"exporter {ours:.2f} s, openpyxl save {theirs:.2f} s, ratio {theirs / ours:.1f}")


if __name__ == "__main__":
    main(sys.argv[1])
