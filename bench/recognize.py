"""A million CSV fields recognised as numbers, dates and times, by the recognizers and by Python.

Python reads the fields with its csv module and tries float() and datetime.strptime on each, after
taking off the signs of percentages, currency and thousands. Prints the processor time of each and
their ratio: the recognizers should be at least 5 times as fast. A benchmark, not a test.

    recognize.py BENCHMARK_PROGRAM
"""

import subprocess
import sys
import time

FIELDS = 1_000_000


def fields():
    for i in range(FIELDS):
        n = i % 997
        kind = i % 8
        if kind == 0:
            yield "%d.25" % i
        elif kind == 1:
            yield "%d,234" % (n + 1)
        elif kind == 2:
            yield "%d%%" % n
        elif kind == 3:
            yield "$%d.5" % n
        elif kind == 4:
            yield "2023/%d/%d" % (n % 12 + 1, n % 28 + 1)
        elif kind == 5:
            yield "%d:%d" % (n % 24, n % 60)
        elif kind == 6:
            yield "2023/1/5 %d:30" % (n % 24)
        else:
            yield "item %d" % n


def recognise(text, strptime):
    for strip in ("", "%", "$", ","):
        try:
            return float(text.replace(strip, "") if strip else text)
        except ValueError:
            pass
    for form in ("%Y/%m/%d", "%H:%M", "%Y/%m/%d %H:%M"):
        try:
            return strptime(text, form)
        except ValueError:
            pass
    return None


def python_seconds():
    import csv
    import datetime
    import io

    text = io.StringIO()
    csv.writer(text).writerows([field] for field in fields())
    data = text.getvalue()
    strptime = datetime.datetime.strptime
    start = time.process_time()
    recognised = 0
    for row in csv.reader(io.StringIO(data)):
        for field in row:
            recognised += recognise(field, strptime) is not None
    return time.process_time() - start


def main():
    output = subprocess.run(
        [sys.argv[1], "--benchmark_filter=BM_RecognizeCsvFields", "--benchmark_format=csv"],
        check=True, capture_output=True, text=True).stdout
    row = [line for line in output.splitlines() if line.startswith('"BM_RecognizeCsvFields')][0]
    ours = float(row.split(",")[3]) / 1000  # CPU time in milliseconds.
    theirs = python_seconds()
    print("recognizers %.3f s, Python %.3f s, ratio %.1f" % (ours, theirs, theirs / ours))


if __name__ == "__main__":
    main()
