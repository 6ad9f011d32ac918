"""The streamed import of a presentation beside the plain one.

Prints, for decks of 100 and 500 busy slides (those of slide_road.py), the clock time of the plain
import to a model file, of the streamed import (a frame for each slide) and of its first frame, the
median of several runs of each, with the share of the job that the first frame waited for and the
ratio of the streamed import to the plain one. Clock time, since a frame is a moment that a
consumer sees. A benchmark, not a test: it fails nothing.

    slide_stream.py PROGRAM [--sizes N...]
"""

import os
import statistics
import subprocess
import sys
import time
import pathlib

from road_jobs import folders, options
from slide_road import PICTURE, busy_slide

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "tests"))
import pptx  # noqa: E402
from program import FRAME_MARKER  # noqa: E402

SLIDE, IMPORT, BYTES, JSON = 4, 1, 2, 1
SIZES = (100, 500)
TIMES = int(os.environ.get("SLIDE_STREAM_TIMES", 5))


def clocked(command):
    """(seconds to the first frame or None, seconds to the end) of one process."""
    start = time.perf_counter()
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    first, seen = None, b""
    while chunk := process.stdout.read1(1 << 16):
        if first is None:
            seen = seen[-len(FRAME_MARKER):] + chunk
            if FRAME_MARKER in seen:
                first = time.perf_counter() - start
    if process.wait() != 0:
        raise RuntimeError(f"{command[0]} failed ({process.returncode})")
    return first, time.perf_counter() - start


def main():
    arguments = options(__doc__.splitlines()[0], SIZES)
    print(f"{'slides':>7} {'plain s':>8} {'stream s':>9} {'first s':>8} {'first share':>11} "
          f"{'stream/plain':>12}")
    for size, folder in folders(arguments.sizes):
        source = pptx.write(folder / "deck.pptx", [busy_slide(i) for i in range(size)],
                            media=[("image1.png", PICTURE)])
        job = [str(arguments.program), f"--doc_type={SLIDE}", f"--cmd_type={IMPORT}",
               f"--src_path={source}", f"--tmp_path={folder / 'tmp'}",
               f"--img_uri_pattern={folder / 'img'}", f"--att_uri_pattern={folder / 'att'}"]
        plain = [clocked(job + [f"--out_type={BYTES}", f"--dst_path={folder / 'model.pb'}"])[1]
                 for _ in range(TIMES)]
        streamed = [clocked(job + [f"--out_type={JSON}", "--async_switch=1", "--chunk_size=1",
                                   f"--dst_path={folder / 'unused'}"]) for _ in range(TIMES)]
        whole = statistics.median(plain)
        stream = statistics.median(total for _, total in streamed)
        first = statistics.median(first for first, _ in streamed)
        share = statistics.median(first / total for first, total in streamed)
        print(f"{size:>7} {whole:>8.3f} {stream:>9.3f} {first:>8.3f} {share:>10.1%} "
              f"{stream / whole:>12.2f}")


if __name__ == "__main__":
    main()
