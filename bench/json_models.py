"""The peak memory and time of an import that writes its model as JSON beside the same import
writing it as protobuf bytes, for the big files of each kind and a 20 MB text: the JSON is written
as it is made, so it should cost no more than a quarter above the bytes.

Prints, for each file, the processor time and peak memory of both forms and their ratio, and with
--against, the same of another build of the program, run in turn with this one. A benchmark, not a
test: it fails nothing.

    json_models.py PROGRAM [--against OTHER] [--bin FOLDER]

Figures, the best of three runs, processor seconds and peak MB, bytes then JSON:
- the JSON written as it is made, in pieces through one writer for every road, a word model
  mutation by mutation as its bytes are, long bytes fields encoded a piece at a time: before, a
  document of 50,000 paragraphs 0.78 s 337 MB and 1.48 s 787 MB (2.34), a workbook of 100,000
  rows 1.63 s 501 MB and 1.76 s 609 MB (1.21), 3,000 slides 0.65 s 213 MB and 0.65 s 211 MB,
  a 20 MB text 0.80 s 560 MB and 1.99 s 1,461 MB (2.61); after, 0.79 s 337 MB and 1.01 s 366 MB
  (1.08), 1.64 s 502 MB and 1.53 s 500 MB (1.00), 0.65 s 213 MB and 0.66 s 211 MB, 0.81 s 559 MB
  and 1.13 s 619 MB (1.11).
"""

import argparse
import os
import pathlib
import subprocess
import sys
import tempfile

from road_jobs import measure
from text_road import text_file

WORD, SHEET, SLIDE = 0, 1, 4
IMPORT, JSON, BYTES = 1, 1, 2
PYTHON = "/usr/bin/python3"
TIMES = int(os.environ.get("JSON_MODELS_TIMES", 3))  # the best of this many runs of each process
GOAL = 1.25  # JSON's peak over that of bytes
# The file of each kind: the script that makes it and its size, or None for the text.
FILES = (("word", WORD, "big-docx", 50_000, "docx"), ("sheet", SHEET, "big-xlsx", 100_000, "xlsx"),
         ("slide", SLIDE, "big-pptx", 3_000, "pptx"), ("text", WORD, None, 20 * 2**20, "txt"))


def best(command):
    runs = [measure(command) for _ in range(TIMES)]
    return min(r[0] for r in runs), max(r[1] for r in runs)


def job(program, doc_type, out_type, source, folder):
    model = folder / f"model.{out_type}"
    try:
        return best([str(program), f"--doc_type={doc_type}", f"--cmd_type={IMPORT}",
                     f"--out_type={out_type}", f"--src_path={source}", f"--dst_path={model}",
                     f"--tmp_path={folder / 'tmp'}"])
    finally:
        model.unlink(missing_ok=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program", type=pathlib.Path)
    parser.add_argument("--against", type=pathlib.Path, help="another build, measured in turn")
    parser.add_argument("--bin", type=pathlib.Path,
                        default=pathlib.Path(__file__).resolve().parents[2] / "shared/bin",
                        help="where big-docx, big-xlsx and big-pptx are")
    arguments = parser.parse_args()
    programs = [("this", arguments.program)] + (
        [("other", arguments.against)] if arguments.against else [])
    print(f"{'file':<6} {'program':<7} {'bytes s':>8} {'bytes MB':>9} {'JSON s':>8} {'JSON MB':>8} "
          f"{'memory ratio':>12}")
    with tempfile.TemporaryDirectory() as temporary:
        folder = pathlib.Path(temporary)
        for name, doc_type, script, size, extension in FILES:
            source = folder / f"big.{extension}"
            if script is None:
                text_file(source, size)
            elif (arguments.bin / script).exists():
                subprocess.run([PYTHON, str(arguments.bin / script), str(size), str(source)],
                               check=True, stdout=subprocess.DEVNULL)
            else:
                print(f"{arguments.bin / script} is missing: no {name} file")
                continue
            for label, program in programs:
                (bytes_seconds, bytes_peak), (json_seconds, json_peak) = (
                    job(program, doc_type, out_type, source, folder) for out_type in (BYTES, JSON))
                ratio = json_peak / bytes_peak
                print(f"{name:<6} {label:<7} {bytes_seconds:>8.2f} {bytes_peak / 1e6:>9.0f} "
                      f"{json_seconds:>8.2f} {json_peak / 1e6:>8.0f} {ratio:>12.2f}"
                      + ("" if ratio <= GOAL else f"  above the goal of {GOAL}"), flush=True)
            source.unlink()


if __name__ == "__main__":
    sys.exit(main())
