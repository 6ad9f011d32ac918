"""A CSV file imported whole, beside Python's csv module reading it and openpyxl building the same
workbook (one sheet, a row for each line; openpyxl is not asked to save it).

Prints, for files of 10,000 and 100,000 lines of five fields (counters, repeated names, decimals,
quoted texts with the separator, plain texts), the processor time and peak memory of our import to
a model file and of the Python process, and the ratio between them. A judge that is not installed
is left out. A benchmark, not a test: it fails nothing.

    csv_road.py PROGRAM [--sizes N...]
"""

import csv
import random
import sys

from road_jobs import folders, measure, options

SHEET, IMPORT, BYTES = 1, 1, 2
SIZES = (10_000, 100_000)
PYTHON = """
import csv, openpyxl, sys
sheet = openpyxl.Workbook().active
with open(sys.argv[1], newline="", encoding="utf-8") as source:
    for row in csv.reader(source):
        sheet.append(row)
"""


def write_csv(path, lines):
    rng = random.Random(1)
    with open(path, "w", newline="", encoding="utf-8") as out:
        writer = csv.writer(out)
        for i in range(lines):
            writer.writerow([i, f"name {i % 1000}", round(rng.random() * 1000, 3),
                             f"city, {i % 37}", "note text here"])
    return path


def ours(program, source, folder):
    return measure([str(program), f"--doc_type={SHEET}", f"--cmd_type={IMPORT}",
                    f"--out_type={BYTES}", f"--src_path={source}",
                    f"--dst_path={folder / 'model.pb'}", f"--tmp_path={folder / 'tmp'}"])


def python(source):
    try:
        return measure(["/usr/bin/python3", "-c", PYTHON, str(source)])
    except RuntimeError:
        return None


def main():
    arguments = options(__doc__.splitlines()[0], SIZES)
    print(f"{'lines':>7} {'ours s':>7} {'ours MB':>7} {'python s':>8} {'python MB':>9} "
          f"{'of python':>9}")
    for size, folder in folders(arguments.sizes):
        source = write_csv(folder / "in.csv", size)
        seconds, peak = ours(arguments.program, source, folder)
        theirs = python(source)
        line = f"{size:>7} {seconds:>7.2f} {peak / 2**20:>7.0f}"
        if theirs:
            line += f" {theirs[0]:>8.2f} {theirs[1] / 2**20:>9.0f} {seconds / theirs[0]:>9.3f}"
        print(line)


if __name__ == "__main__":
    sys.exit(main())
