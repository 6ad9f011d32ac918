"""A million cells filled and read back in memory, by the sheet model and by openpyxl.

Prints the processor time and peak memory of each process and their ratios: the model should be
at least 20 times faster with a third of openpyxl's memory or less. A benchmark, not a test.

    sheet_cells.py BENCHMARK_PROGRAM
"""

import os
import subprocess
import sys

OPENPYXL = """
import openpyxl
rows = cols = 1000
workbook = openpyxl.Workbook()
sheet = workbook.active
formats = ["0.00_%d" % i for i in range(1000)]
i = 0
for row in range(1, rows + 1):
    for col in range(1, cols + 1):
        value = i * 0.5 if i % 2 == 0 else "text %d" % (i % 10000)
        cell = sheet.cell(row=row, column=col, value=value)
        cell.number_format = formats[i % 1000]
        i += 1
checksum = 0
for row in sheet.iter_rows():
    for cell in row:
        value = cell.value
        checksum += int(value) if isinstance(value, float) else len(value)
        checksum += len(cell.number_format)
print(checksum)
"""


def measure(command):
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        raise RuntimeError(f"{command[0]} failed")
    return usage.ru_utime + usage.ru_stime, usage.ru_maxrss * 1024


def main():
    model = measure([sys.argv[1], "--benchmark_filter=BM_FillAndReadMillionCells"])
    python = measure(["/usr/bin/python3", "-c", OPENPYXL])
    print(f"model    {model[0]:8.2f} s {model[1] / 2**20:8.0f} MiB")
    print(f"openpyxl {python[0]:8.2f} s {python[1] / 2**20:8.0f} MiB")
    print(f"ratio    {python[0] / model[0]:8.1f} x faster, {model[1] / python[1]:.2f} of the memory")


if __name__ == "__main__":
    main()
